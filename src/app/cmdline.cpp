/*
 * Turns the parameters into shared shell state, and runs a batch scan. ReadCommandLine offers each
 * switch to three readers, which take what is theirs and overwrite what an earlier switch set.
 * ProgramArguments must be filled before that, and the switches read before LoadConfiguration,
 * which uses the palette, work directory and batch name they set. RunBatch in turn expects the
 * batch setup to be loaded already.
 */
#include "app/cmdline.h"

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "scanner/runs.h"
#include "screen/services.h"
#include "screen/status.h"
#include "screen/text.h"
#include "screen/video.h"
#include "setup/ending.h"
#include "setup/state.h"

std::vector<std::string> ProgramArguments;

void ResetCommandLine() { ProgramArguments.clear(); }

namespace {

constexpr size_t kMaxParameter = 255;
// The longest name DOS allows before the extension.
constexpr size_t kMaxBatchName = 8;

constexpr const char* kUsage =
    "Usage: zorvalink [/X] [/C|/M] [/E|/N] [/S] [/Dpath] [/Bname [/R]]\n"
    "A full-screen shell for the SCAN, NETSCAN, CLEAN and VSUM programs.\n"
    "  /X       no memory check at start-up\n"
    "  /C, /M   colour or monochrome palette\n"
    "  /E, /N   50 (or 43) lines when the terminal has them; 25 lines\n"
    "  /S       write no files: no setups, reports, parameter file or index\n"
    "  /Dpath   work directory, a DOS path with its drive: /DC:\\WORK or /D=C:\\WORK\n"
    "  /Bname   batch mode: one scan with the setup name.DTP of the work directory\n"
    "  /R       with /B: end right after the batch scan, saving nothing\n"
    "Switches may be given in either case; only their first two characters count\n"
    "and the last one wins. ZORVALIN_DRIVES maps drive letters to directories\n"
    "(unset: A:FD=/media;C=/;D=$HOME).\n"
    "Exit status: 0 normal end, 1 batch setup missing, 2 cannot start,\n"
    "128+N ended by signal N, 255 fatal error. More in zorvalink(1).\n";

char asciiCapital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool isSwitch(const std::string& s, char letter) { return s.size() >= 2 && s[0] == '/' && asciiCapital(s[1]) == letter; }

void readFlagSwitch(const std::string& s) {
  // Cut to two characters, "/Save" acts as /S, while /D and /B match nothing here and are left to
  // their own readers.
  const std::string t = UpperCaseNational(s.substr(0, 2));
  if (t == "/X") SkipMemoryCheck = true;
  else if (t == "/C") ColourScreen = true;
  else if (t == "/M") ColourScreen = false;
  else if (t == "/E") SetManyLines();
  else if (t == "/N") SetNormalLines();
  else if (t == "/R") RebootAfterBatch = true;
  else if (t == "/S") NoWriteMode = true;
}

// "/DC:\WORK" and "/D=C:\WORK": everything before the drive letter goes.
void readWorkDirSwitch(std::string s) {
  // Without a colon the switch is ignored and WorkDir keeps its value. With one, the loop below is
  // sure to stop: "/D=C:\WORK" loses "/D=", and at least the letter and the colon remain for
  // back() to look at.
  if (!isSwitch(s, 'D') || s.find(':') == std::string::npos) return;
  while (s.size() >= 2 && s[1] != ':') s.erase(0, 1);
  WorkDir = s.substr(0, kMaxDirLength);
  if (WorkDir.back() != '\\') WorkDir += '\\';
}

// "/BWEEKLY", "/B=WEEKLY" and "/BWEEKLY.OLD" all name WEEKLY.DTP; the name
// keeps the case it was typed in.
void readBatchSwitch(std::string s) {
  if (!isSwitch(s, 'B')) return;
  s.erase(0, 2);
  if (!s.empty() && s[0] == '=') s.erase(0, 1);
  // The extension goes before the cut to eight characters: WEEKLYSCAN.OLD becomes WEEKLYSC.DTP. A
  // bare "/B" gives ".DTP" and still starts batch mode.
  s = s.substr(0, s.find('.')).substr(0, kMaxBatchName);
  BatchSetupName = s + ".DTP";
  BatchMode = true;
}

}  // namespace

bool AnswerHelpOrVersion() {
  // Beside any other parameter neither word counts; ReadCommandLine then passes over both, as they
  // do not start with a slash.
  if (ProgramArguments.size() != 1) return false;
  const std::string& only = ProgramArguments.front();
  if (only == "--help") std::fputs(kUsage, stdout);
  else if (only == "--version") std::printf("%s\n", kTitle);
  else return false;
  return true;
}

void ReadCommandLine() {
  for (const std::string& parameter : ProgramArguments) {
    const std::string s = parameter.substr(0, kMaxParameter);
    if (s.empty() || s[0] != '/') continue;
    readFlagSwitch(s);
    readWorkDirSwitch(s);
    readBatchSwitch(s);
  }
  // Settled only after the loop, so that /R may stand before or after /B; without /B it has no
  // effect.
  if (RebootAfterBatch) RebootAfterBatch = BatchMode;
}

bool CommandLineAsksForBatch() {
  // The same test as in readBatchSwitch, so this early answer agrees with the BatchMode set later.
  for (const std::string& parameter : ProgramArguments)
    if (isSwitch(parameter, 'B')) return true;
  return false;
}

void RunBatch() {
  WriteChars(2, 1, "Zorvalink 1.40");
  ShowStatus(" Running in batchmode with setup file " + BatchSetupName);
  RunScan();
  // Does not return. Without /R control goes back to the caller and the shell goes on.
  if (RebootAfterBatch) WarmReboot();
}

// The host is never rebooted: the shell ends as a reboot would end it.
void WarmReboot() {
  // Has to come first, since std::exit does not unwind the stack and so runs no destructor of a
  // local object.
  GiveScreenBack();
  std::exit(kExitNormal);
}
