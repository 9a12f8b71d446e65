// The text file viewer for the reports and the virus list.
#pragma once

void ViewVirusList();
void ViewScanReport();
void ViewCleanReport();
