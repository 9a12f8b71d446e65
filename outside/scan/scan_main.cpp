// SCAN.EXE and NETSCAN.EXE: the same program; the name it is started under
// gives its banner.
#include <cstring>
#include <string>

#include "outside/engine/version.h"
#include "outside/scan/scanrun.h"
#include "outside/tail/arguments.h"
#include "outside/tail/switches.h"

namespace {

// Kept by hand, apart from ScanSwitches(), which the arguments are read with: a new switch has to
// be entered in both.
const char kUsage[] =
    "Usage: SCAN.EXE target... [switches]   or   SCAN.EXE @parameter-file\n"
    "Targets: a directory or file in DOS form (C:\\WORK), a drive (C:), \".\" for the\n"
    "current directory, NUL for the running programs only; at a Linux prompt also a\n"
    "host path (~/Downloads, Downloads/x.com, /srv/x) where it reads as no DOS tail.\n"
    "Switches (case-insensitive, may run together: /SUB/A):\n"
    "  /SUB subdirectories   /A all files, not only program files   /E ext.. extra extensions\n"
    "  /NOMEM skip memory    /M complete memory (libraries too)   /CHKHI accepted\n"
    "  /D quarantine infected files   /EXT file extra signature database\n"
    "  /FAST no progress line   /BELL ring on a virus   /FR /SP French, Spanish\n"
    "  /REPORT file also write the report there   /NOPAUSE /NLZ /NPKL /MAINT /MANY accepted\n"
    "  /CV /CG /CF file check validation codes   /AV [file] /RV /AG [file] /RG\n"
    "  /AF file /RF file add or remove them   /CERTIFY list files without them\n"
    "Exclusions: ZVEXCLUD.LST beside the report or here, or the file ZORVALIN_EXCLUDE\n"
    "names: one DOS or host path or wildcard a line; see man zorvalink-scan.\n"
    "Exit status: 0 no virus, 1 virus found, 2 errors or files not scanned completely.\n"
    "Engine: ZORVALIN_CLAMD=socket or host:port uses a clamd daemon (several, separated\n"
    "by \",\", share the files); ZORVALIN_DATABASES=path:path names the signature\n"
    "databases. With neither, the system's clamd (from /etc/clamav/clamd.conf) scans\n"
    "when it answers, our own VIRSIG.NDB beside it; ZORVALIN_CLAMD_AUTO=0 turns that off.\n"
    "ZORVALIN_MAX_FILESIZE, ZORVALIN_MAX_SCANSIZE, ZORVALIN_MAX_RECURSION,\n"
    "ZORVALIN_MAX_FILES set the scan limits.\n";

// Takes what follows the last slash, in capitals. "/usr/bin/netscan.exe" gives NETSCAN.EXE; any
// other name, "netscan" without its extension included, gives SCAN.EXE. The scanner therefore sees
// one of two names and can compare them exactly.
std::string programName(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  std::string name = slash ? slash + 1 : argv0;
  // Only a to z are changed, by hand, so the result does not depend on the locale.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name == "NETSCAN.EXE" ? name : "SCAN.EXE";
}

}  // namespace

int main(int argc, char** argv) {
  // A program can be started with no arguments at all, and argv[0] is then null, which strrchr
  // must not be given.
  const std::string name = programName(argc > 0 ? argv[0] : "SCAN.EXE");
  // Answered before the arguments are read, so help needs neither a target nor a valid tail, and
  // ends with status 0.
  if (AnswerHelpOrVersion(argc, argv, name.c_str(), kUsage)) return 0;
  return RunScanner(name, ReadArguments(argc, argv, ScanSwitches()));
}
