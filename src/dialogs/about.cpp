#include "dialogs/about.h"

// Placeholder until the About box exists: nothing is shown.
void ShowAbout() {}
