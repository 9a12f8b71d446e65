// The dialogs that tick the drives to scan and the drives to clean.
#pragma once

void PickScanDrives();
void PickCleanDrives();
