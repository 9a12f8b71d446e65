// Whether the last scan's and the last clean's reports are there to be
// shown, noted after whatever may have written or removed one. Nothing the
// shell writes counts in no-write mode.
#pragma once

void NoteScanReport();
void NoteCleanReport();
