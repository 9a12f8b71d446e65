#include "dialogs/virusindex.h"

// Placeholder until the virus list is indexed: nothing is built.
void BuildVirusIndex() {}
