// CLEAN.EXE: moves infected files into the quarantine and back.
#include "outside/clean/cleanrun.h"
#include "outside/engine/version.h"
#include "outside/tail/arguments.h"
#include "outside/tail/switches.h"

namespace {

// The exit statuses named at the end are decided by CleanRun::exitStatus in cleanrun.cpp, and the
// rules for targets, tag and /GENERIC by its begin(), so a change there needs the matching change
// in this text.
const char kUsage[] =
    "Usage: CLEAN.EXE target... [tag] [switches]\n"
    "       CLEAN.EXE /RESTORE        list the quarantine\n"
    "       CLEAN.EXE /RESTORE n      put entry n back where it was\n"
    "Targets: a file, a directory (cleaned with its subdirectories), a drive (C:),\n"
    "\".\\\" for the current directory, in DOS form; at a Linux prompt also a host path\n"
    "(~/Downloads, ./x.com, /srv/x) where it reads as no DOS tail.\n"
    "[tag] names the virus to remove (\"[Kestrel]\"); /GENERIC removes any.\n"
    "Switches: /A all files  /E ext.. extra extensions  /FR /SP French, Spanish\n"
    "  /REPORT file write the report there  /MAINT /MANY accepted\n"
    "Infected files are moved into the quarantine directory: ZORVALIN_QUARANTINE,\n"
    "else $XDG_DATA_HOME/zorvalink/quarantine, else ~/.local/share/zorvalink/quarantine.\n"
    "Exclusions: ZVEXCLUD.LST or ZORVALIN_EXCLUDE, as for SCAN.EXE: never moved.\n"
    "Engine: as for SCAN.EXE (ZORVALIN_CLAMD, ZORVALIN_DATABASES, the system's clamd\n"
    "when it answers unless ZORVALIN_CLAMD_AUTO=0).\n"
    "Exit status: 0 every match quarantined, 1 a match was not, 2 errors.\n";

}  // namespace

// A request for help or the version is answered first and ends with status 0, before the arguments
// are parsed or the quarantine is touched. Otherwise RunCleaner's result becomes the exit status
// of the process. The switches are parsed against CleanSwitches(), the same table
// CleanRun::switches() returns.
int main(int argc, char** argv) {
  if (AnswerHelpOrVersion(argc, argv, "CLEAN.EXE", kUsage)) return 0;
  return RunCleaner(ReadArguments(argc, argv, CleanSwitches()));
}
