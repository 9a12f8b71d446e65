// Every mutable global of the shell back to what a freshly loaded program
// holds: the one reset that each test and fuzz target starts from.
#pragma once

// Layer by layer from the top, so nothing is left pointing into state a
// lower layer has already dropped. The screen is left with no device: a
// caller installs one (UseHeadlessScreen) before anything waits for a key.
void ResetShell();
