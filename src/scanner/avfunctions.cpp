#include "scanner/avfunctions.h"

// Placeholders until outside programs can be run: nothing runs.
void AddAvCodes() {}
void RemoveAvCodes() {}
void SearchWithoutRdAv() {}
void AddRdAvCodes() {}
void RemoveRdAvCodes() {}
