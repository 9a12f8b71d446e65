/*
 * Puts the drive map, mount source and directory listings back to their starting state.
 */
#include "dos/reset.h"

#include "dos/drives.h"
#include "dos/paths.h"

void ResetDosState() {
  ResetDriveMap();
  ResetMountInfoSource();
  ResetDirectoryListings();
}
