/*
 * Supplies the fixed text lines that the warning boxes end with.
 */
#include "scanner/contact.h"

const char* const kContactBlock[kContactLines] = {
    "your system administrator or your site's virus help desk.",
    "Telephone: see the help desk notice next to this computer.",
    "Fax: see the same notice.",
};
