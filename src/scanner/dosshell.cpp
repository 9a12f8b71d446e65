#include "scanner/dosshell.h"

// Placeholders until outside programs can be run: nothing runs.
void ShellToDos() {}
void RunVirusInfo() {}
