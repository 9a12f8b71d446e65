// The switches each outside program takes, and what follows each.
#pragma once

#include <span>

#include "outside/tail/tail.h"

std::span<const KnownSwitch> ScanSwitches();   // SCAN.EXE and NETSCAN.EXE
std::span<const KnownSwitch> CleanSwitches();  // CLEAN.EXE
