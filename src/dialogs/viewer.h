// The text file viewer for the reports and the virus list.
#pragma once

#include <cstdint>
#include <string_view>

// Shows a text file read-only in a window as wide as the screen until Esc;
// F1 shows the help topic. A file that cannot be opened shows nothing.
void ViewTextFile(std::string_view fileName, uint16_t helpTopic);

void ViewVirusList();
void ViewScanReport();
void ViewCleanReport();
