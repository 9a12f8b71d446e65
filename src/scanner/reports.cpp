/*
 * Refreshes two shared flags from the disk; in no-write mode both turn false without a look.
 */
#include "scanner/reports.h"

#include "dos/find.h"
#include "setup/state.h"

namespace {

bool reportShown(const char* name) { return !NoWriteMode && FileExists(WorkDir + name); }

}  // namespace

void NoteScanReport() { ScanReportExists = reportShown("VIRUSCAN.RPT"); }

void NoteCleanReport() { CleanReportExists = reportShown("VIRCLEAN.RPT"); }
