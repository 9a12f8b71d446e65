#include "scanner/contact.h"

const char* const kContactBlock[kContactLines] = {
    "your system administrator or the virus help desk of your site.",
    "Telephone: see the help desk notice next to this computer.",
    "Fax: see the same notice.",
};
