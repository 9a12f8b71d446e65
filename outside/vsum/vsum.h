// VSUM: the virus list on a full screen, a list of names on the left and
// the description of the one selected on the right.
#pragma once

#include <string>
#include <string_view>

#include "outside/virlist/virlist.h"

constexpr int kVsumExitNormal = 0;
constexpr int kVsumExitNoList = 2;  // no list, no drive map, or no terminal


// VIRLIST.TXT beside the program (a DOS path), else in the current
// directory or along PATH; "" when none is found.
std::string FindVirusList(std::string_view programDosPath);

// The viewer on screen services already installed (the terminal, or the
// headless screen in tests), at the first name that starts with
// `startName`; returns when the user leaves with Esc.
void BrowseVirusList(const VirusList& list, std::string_view startName = "");

// The whole program: arguments, the list, the terminal. Returns the exit code.
int VsumMain(int argc, char** argv);
