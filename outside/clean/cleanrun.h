// CLEAN.EXE: finds the files of its target that hold the virus named by a
// tag ("[Kestrel]", or any virus with /GENERIC) and moves them into the
// quarantine, from where /RESTORE puts them back. It never deletes or
// changes a user's file in place.
#pragma once

#include "outside/tail/arguments.h"

// Every match was quarantined (or there was none), a match was not, errors.
constexpr int kCleanDone = 0;
constexpr int kCleanSomeLeft = 1;
constexpr int kCleanErrors = 2;

int RunCleaner(const ProgramArguments& arguments);
