#include "dialogs/help.h"

HelpColoursRecord HelpColours;

void HelpInit() { HelpColours = HelpColoursRecord{}; }

// Placeholder until the help viewer exists: F1 shows nothing.
void ShowHelp(int) {}
