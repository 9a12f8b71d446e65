// Who to call when a virus is found: one setting for every warning box.
// Each line fits the narrowest box, 60 columns wide.
#pragma once

constexpr int kContactLines = 3;
extern const char* const kContactBlock[kContactLines];
