#include "scanner/runs.h"

// Placeholders until outside programs can be run: nothing runs.
void RunScan() {}
void RunNetScan() {}
void RunClean() {}
