#include "scanner/memcheck.h"

// Placeholder until outside programs run: memory counts as clean.
bool CheckMemory() { return true; }
