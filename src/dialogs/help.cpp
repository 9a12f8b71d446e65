#include "dialogs/help.h"

HelpColoursRecord HelpColours;

void HelpInit() { HelpColours = HelpColoursRecord{}; }
