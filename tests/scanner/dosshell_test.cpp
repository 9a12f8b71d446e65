/*
 * Runs an interpreter, a viewer and plain programs as real child processes and checks what they
 * receive and what is left on the screen afterwards. The programs are shell scripts that write
 * their environment, arguments, ignored signals and start-up file into "record", and the tests
 * read these back once the program has ended. The screen is a headless one, compared before and
 * after, while the real standard output is diverted to a file. Tests that run several cases must
 * clear or rebuild the recorded files and screen between them, since both outlive a run.
 */
#include "scanner/dosshell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/despatch.h"
#include "dos/fullscreen.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/status.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

// The text after "PROMPT=" has 45 characters: 36 for the bracketed line, 2 for CR LF, 3 for ">> "
// and 4 for "$P$G".
constexpr char kPromptEntry[] = "PROMPT=[Type EXIT to return to Zorvalink !]\r\n>> $P$G";
// The same prompt for a POSIX shell: CR LF becomes a bare line feed, $P becomes $PWD and $G
// becomes ">".
constexpr char kPosixPrompt[] = "[Type EXIT to return to Zorvalink !]\n>> $PWD>";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each part must be ended by a NUL, as in /proc environ files; bytes after the last NUL are
// dropped. "a\0\0" gives "a" and an empty part, and an empty file gives no parts, which is how a
// missing argument list differs from one empty argument.
std::vector<std::string> splitAtNul(const std::string& bytes) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
    parts.push_back(bytes.substr(start, nul - start));
  return parts;
}

// What the program writes to the terminal goes to a file, so a test run in
// a terminal does not clear it.
class CapturedStdout {
 public:
  explicit CapturedStdout(const std::string& path) {
    // Text still buffered belongs to the old output and must leave before descriptor 1 is
    // replaced.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The diversion is made at descriptor level, so child processes inherit it too; a change to
    // the stdio stream alone would not reach them.
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  ~CapturedStdout() {
    // Flushed while descriptor 1 is still the file; after the dup2 below the buffered text would
    // go to the real terminal.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

// A desktop with the menus built, the work directory C:\WORK\, and
// interpreters that are scripts recording their arguments, environment and
// start-up file into the directory "record".
class DosShell : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    // The host directory is "Bin" while the tests name C:\BIN\, so finding the interpreter also
    // depends on a lookup that disregards letter case.
    for (const char* dir : {"c/Bin", "record", "tmp", "shells"}) std::filesystem::create_directories(root_ / dir);
    WorkDir = "C:\\WORK\\";
    SetDefaultSetup();
    SetDefaultColours(true);
    UseHeadlessScreen(25);
    MenuInit();
    PickListInit();
    BuildMenuTree(MainDespatcher, MainKeyHook);
    // A patterned background, a text, a status hint, a cursor position and a hidden cursor give
    // the before and after comparisons something to lose. On a blank screen a failed restore could
    // pass unnoticed.
    FillArea(Rect{1, 2, kScreenCols, ScreenRows - 1}, 0, 7, 177);
    WriteAt(10, 5, 14, 1, "the desktop as it was");
    ShowStatus(kSubMenuHint);
    GotoXY(3, 4);
    CursorOff();
    env_.set("TMPDIR", host("tmp"));
    env_.set("PROMPT", "$N$G");
    env_.set("ZORVALINK_TEST_MARK", "kept");
    // The tester's own SHELL could otherwise be started in place of the script, and an inherited
    // ENV would make the script copy a foreign file as its start-up file.
    env_.unset("SHELL");
    env_.unset("ENV");
  }

  // An interpreter at the host path that records what it was given and then
  // runs the extra commands.
  void writeInterpreter(const std::string& relative, const std::string& extra = "") {
    const std::string record = host("record");
    std::ofstream(root_ / relative) << "#!/bin/sh\n"
                                    << "cat /proc/$$/environ > '" << record << "/environ'\n"
                                    << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record << "/args'\n"
                                    << "grep '^SigIgn' /proc/$$/status > '" << record << "/ignored'\n"
                                    << "if [ \"${1-}\" = --rcfile ]; then cp \"$2\" '" << record << "/startup'; fi\n"
                                    << "if [ -n \"${ENV-}\" ]; then cp \"$ENV\" '" << record << "/startup'; fi\n"
                                    << extra << "\n";
    std::filesystem::permissions(root_ / relative, std::filesystem::perms(0755));
  }

  void useComspec(const std::string& value) { env_.set("COMSPEC", value); }

  std::vector<std::string> recordedArgs() const { return splitAtNul(readFile(root_ / "record/args")); }
  std::vector<std::string> recordedEnvironment() const { return splitAtNul(readFile(root_ / "record/environ")); }
  // Tells of any run since "record" was last emptied, not just the latest one.
  bool ran() const { return std::filesystem::exists(root_ / "record/environ"); }
  std::string recordedStartup() const { return readFile(root_ / "record/startup"); }
  std::string terminalOutput() const { return readFile(root_ / "terminal"); }

  // As the menus select it: the despatcher brings the menus in line after.
  void shellToDos() {
    // Must live until the despatcher returns, since the child writes to the descriptor it has
    // replaced.
    CapturedStdout capture(host("terminal"));
    uint16_t code = 13;
    uint8_t action = 0;
    MainDespatcher(code, action);
  }
  void runVirusInfo() {
    CapturedStdout capture(host("terminal"));
    RunVirusInfo();
  }

  // Takes in the status row too, so a comparison also covers the hint line.
  static std::string screen() { return SaveArea(Rect{1, 1, kScreenCols, ScreenRows}); }
  static bool pickActive(uint16_t code) { return PickWithCode(code)->Active; }

  ScopedEnvironment env_;
};

TEST_F(DosShell, InterpreterGetsThePromptAsItsFirstEntry) {
  writeInterpreter("c/Bin/COMMAND.COM");
  useComspec("C:\\BIN\\COMMAND.COM");
  shellToDos();
  ASSERT_TRUE(ran());
  const std::vector<std::string> environment = recordedEnvironment();
  ASSERT_FALSE(environment.empty());
  EXPECT_EQ(environment[0], kPromptEntry);
  EXPECT_EQ(environment[0].size(), std::string("PROMPT=").size() + 45);
  int prompts = 0;
  // Counts every PROMPT entry: putting the new one first without removing the inherited "$N$G"
  // would give 2.
  for (const std::string& entry : environment) prompts += entry.starts_with("PROMPT=");
  EXPECT_EQ(prompts, 1) << "the shell's own PROMPT must not reach the interpreter";
  EXPECT_NE(std::find(environment.begin(), environment.end(), "ZORVALINK_TEST_MARK=kept"), environment.end());
  EXPECT_TRUE(recordedArgs().empty()) << "an interpreter that is no known shell gets an empty tail";
}

TEST_F(DosShell, DesktopComesBackExactly) {
  writeInterpreter("c/Bin/COMMAND.COM");
  // A host path in COMSPEC must work as well as the DOS path used in the test above.
  useComspec(host("c/Bin/COMMAND.COM"));
  const std::string before = screen();
  shellToDos();
  EXPECT_TRUE(ran());
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(Cursor().Shape, CursorShape::Hidden);
  EXPECT_EQ(SuspendCount(), 1);
  EXPECT_EQ(ResumeCount(), 1);
  // ESC [H homes the cursor and ESC [2J clears the screen. The script prints nothing itself, so
  // these bytes must be the whole output.
  EXPECT_EQ(terminalOutput(), "\x1b[H\x1b[2J") << "the real terminal is cleared for the interpreter";
}

TEST_F(DosShell, MissingInterpreterShowsNothing) {
  // A missing file on a drive that exists, a drive letter the tests do not set up, and a missing
  // host path.
  const char* const kCases[] = {"C:\\BIN\\NOTHERE.COM", "Q:\\COMMAND.COM", "/nonexistent/zorvalink/sh"};
  for (const char* comspec : kCases) {
    // A new screen for each case starts the suspend and resume counts again; otherwise the second
    // case would find 2 where 1 is wanted.
    UseHeadlessScreen(25);
    FillArea(Rect{1, 2, kScreenCols, ScreenRows - 1}, 0, 7, 177);
    CursorOff();
    const std::string before = screen();
    useComspec(comspec);
    shellToDos();
    EXPECT_EQ(screen(), before) << comspec;
    EXPECT_EQ(SuspendCount(), 1) << comspec;
    EXPECT_EQ(ResumeCount(), 1) << comspec;
  }
}

TEST_F(DosShell, ReportItemsFollowTheFilesOnReturn) {
  const struct {
    const char* name;
    bool noWrite;
    const char* present;  // report files there before the interpreter runs
    const char* commands;
    bool wantScan, wantClean;
  } kCases[] = {
      {"scan report made", false, "", "touch VIRUSCAN.RPT", true, false},
      {"clean report made", false, "", "touch VIRCLEAN.RPT", false, true},
      {"both deleted", false, "both", "rm VIRUSCAN.RPT VIRCLEAN.RPT", false, false},
      {"left alone", false, "both", "", true, true},
      {"no-write mode", true, "", "touch VIRUSCAN.RPT VIRCLEAN.RPT", false, false},
  };
  for (const auto& c : kCases) {
    for (const char* name : {"VIRUSCAN.RPT", "VIRCLEAN.RPT"}) {
      // Removed first and then made only if wanted, so files touched by the previous case's
      // commands cannot leak into this one.
      std::filesystem::remove(root_ / "c/Work" / name);
      if (*c.present) makeFile(std::string("c/Work/") + name);
    }
    NoWriteMode = c.noWrite;
    // The flags start in agreement with the files, so a changed flag afterwards must come from a
    // fresh look at the directory on return.
    ScanReportExists = CleanReportExists = *c.present != 0;
    writeInterpreter("c/Bin/COMMAND.COM", "cd '" + host("c/Work") + "'\n" + c.commands);
    useComspec("C:\\BIN\\COMMAND.COM");
    shellToDos();
    // In no-write mode both files exist after the run and yet both flags and picks must stay off.
    EXPECT_EQ(ScanReportExists, c.wantScan) << c.name;
    EXPECT_EQ(CleanReportExists, c.wantClean) << c.name;
    EXPECT_EQ(pickActive(42), c.wantScan) << c.name;
    EXPECT_EQ(pickActive(43), c.wantClean) << c.name;
    // Only the active state may change: the picks must keep their places and texts in the menu.
    EXPECT_EQ(MenuPickAt(MiscTopic, 2)->Text, "Last ~Scan results  ") << c.name;
    EXPECT_EQ(MenuPickAt(MiscTopic, 3)->Code, 43) << c.name;
  }
}

// A POSIX shell shows the same prompt and takes "EXIT"; bash still reads
// the user's own start-up file first.
TEST_F(DosShell, ShellsAreToldThePromptByTheirKind) {
  const struct {
    const char* name;
    std::vector<std::string> wantArgs;  // "FILE" stands for the start-up file
    bool viaEnv;
    const char* wantStartupStart;
  } kCases[] = {
      {"bash", {"--rcfile", "FILE", "-i"}, false, "if [ -f \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\nPS1="},
      {"dash", {"-i"}, true, "PS1="},
      {"sh", {"-i"}, true, "PS1="},
      {"COMMAND.COM", {}, true, "PS1="},
  };
  for (const auto& c : kCases) {
    // Emptied for each shell, or a case in which nothing ran would pass on the records of the one
    // before.
    std::filesystem::remove_all(root_ / "record");
    std::filesystem::create_directories(root_ / "record");
    writeInterpreter(std::string("shells/") + c.name);
    useComspec(host(std::string("shells/") + c.name));
    shellToDos();
    ASSERT_TRUE(ran()) << c.name;
    const std::string startup = recordedStartup();
    EXPECT_TRUE(startup.starts_with(c.wantStartupStart)) << c.name << ": " << startup;
    EXPECT_NE(startup.find(std::string("PS1='") + kPosixPrompt + "'\n"), std::string::npos) << c.name;
    EXPECT_NE(startup.find("alias EXIT=exit\n"), std::string::npos) << c.name;
    // The file passed through ENV holds the single "!" line checked above and a doubled form as
    // well, since "!!" prints as one "!" in POSIX mode. The --rcfile given to bash needs the
    // single form alone.
    EXPECT_EQ(startup.find("Zorvalink !!]") != std::string::npos, c.viaEnv)
        << c.name << ": bash read ENV only in POSIX mode, where a lone \"!\" is the history number";

    std::vector<std::string> args = recordedArgs();
    for (std::string& arg : args)
      if (arg.starts_with(host("tmp") + "/")) arg = "FILE";
    EXPECT_EQ(args, c.wantArgs) << c.name;
    const std::vector<std::string> environment = recordedEnvironment();
    const auto envEntry = std::find_if(environment.begin(), environment.end(),
                                       [](const std::string& e) { return e.starts_with("ENV="); });
    EXPECT_EQ(envEntry != environment.end(), c.viaEnv) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(root_ / "tmp")) << c.name << ": the start-up file must be removed";
  }
}

TEST_F(DosShell, ShellWithoutComspecIsTheUsersOwn) {
  writeInterpreter("shells/COMMAND.COM");
  env_.unset("COMSPEC");
  // With COMSPEC unset, SHELL decides. The prompt entry must still come first, just as for an
  // interpreter named by COMSPEC.
  env_.set("SHELL", host("shells/COMMAND.COM"));
  shellToDos();
  ASSERT_TRUE(ran());
  EXPECT_EQ(recordedEnvironment().at(0), kPromptEntry);
}

TEST_F(DosShell, PosixPromptWorksOutThePromptCodes) {
  // Codes count in either case. $L, $B, $Q and $_ give "<", "|", "=" and a line feed; an unknown
  // code such as $X vanishes with its letter, and a "$" at the very end stays as it is.
  const struct {
    const char* dos;
    const char* want;
  } kCases[] = {
      {"[Type EXIT to return to Zorvalink !]\r\n>> $P$G", kPosixPrompt},
      {"$p$g", "$PWD>"},
      {"$L$B$Q$_x", "<|=\nx"},
      {"a$Xb", "ab"},
      {"cost $", "cost $"},
  };
  for (const auto& c : kCases) EXPECT_EQ(PosixPrompt(c.dos), c.want) << c.dos;
}

TEST_F(DosShell, VirusInfoGetsAnEmptyTailAndLeavesTheReportsAlone) {
  writeInterpreter("c/Bin/VSUM.EXE");
  VsumProgram = "C:\\BIN\\VSUM.EXE";
  makeFile("c/Work/VIRCLEAN.RPT");
  ScanReportExists = true;  // opposite to the files, so a recomputation shows
  CleanReportExists = false;
  const bool scanPickBefore = pickActive(42), cleanPickBefore = pickActive(43);
  // The bottom row is left out because the hint there is expected to change, from the submenu's to
  // the main menu's.
  const std::string before = SaveArea(Rect{1, 1, kScreenCols, ScreenRows - 1});
  runVirusInfo();
  ASSERT_TRUE(ran());
  EXPECT_TRUE(recordedArgs().empty());
  const std::vector<std::string> environment = recordedEnvironment();
  EXPECT_NE(std::find(environment.begin(), environment.end(), "PROMPT=$N$G"), environment.end())
      << "the viewer gets the shell's own environment";
  // A recomputation would turn both flags round: there is a clean report but no scan report on the
  // disk.
  EXPECT_TRUE(ScanReportExists);
  EXPECT_FALSE(CleanReportExists);
  EXPECT_EQ(pickActive(42), scanPickBefore);
  EXPECT_EQ(pickActive(43), cleanPickBefore);
  EXPECT_EQ(SaveArea(Rect{1, 1, kScreenCols, ScreenRows - 1}), before);
  EXPECT_NE(RowText(ScreenRows).find("Enter - Select"), std::string::npos);
  EXPECT_EQ(RowText(ScreenRows).find("Last menu"), std::string::npos) << "the main menu's hint is back";
  EXPECT_EQ(SuspendCount(), 1);
  EXPECT_EQ(ResumeCount(), 1);
}

// Gives these tests a suite name of their own with the same fixture.
class DosFullScreen : public DosShell {};

TEST_F(DosFullScreen, StartResultsAreDosErrorNumbers) {
  writeInterpreter("shells/runs");
  // Never made executable, so starting it is refused with 5, access denied. "garbage" does get the
  // permission but has no format the system can run, which is 11. The empty name leaves the
  // directory itself, again 5, and a missing file is 2.
  std::ofstream(root_ / "shells/plain") << "#!/bin/sh\n";
  std::ofstream(root_ / "shells/garbage") << "\x01\x02 not a program\n";
  std::filesystem::permissions(root_ / "shells/garbage", std::filesystem::perms(0755));
  const struct {
    const char* name;
    int want;
  } kCases[] = {{"runs", 0}, {"missing", 2}, {"plain", 5}, {"garbage", 11}, {"", 5}};
  for (const auto& c : kCases) {
    const std::string program = host("shells/") + c.name;
    EXPECT_EQ(RunFullScreen(program, {program}, {}), c.want) << c.name;
    // waitpid gives -1 when there is no child at all; 0 would mean one still running, and a
    // process number one that was never collected.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.name << ": no child may be left";
  }
}

// Ctrl-C typed at the program reaches the whole process group.
TEST_F(DosFullScreen, InterruptsEndTheProgramOnly) {
  // The script signals its parent, which is the test process. If RunFullScreen did not hold off
  // SIGINT and SIGQUIT while waiting, the whole test run would die here.
  writeInterpreter("shells/prog", "kill -INT $PPID; kill -QUIT $PPID");
  struct sigaction pipeIgnored {}, oldPipe {};
  // An ignored signal stays ignored across exec, so ignoring SIGPIPE first shows that the child
  // really gets its default handling back.
  pipeIgnored.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &pipeIgnored, &oldPipe);
  struct sigaction beforeInt {};
  sigaction(SIGINT, nullptr, &beforeInt);
  const std::string program = host("shells/prog");
  EXPECT_EQ(RunFullScreen(program, {program}, {}), 0);
  struct sigaction afterInt {};
  sigaction(SIGINT, nullptr, &afterInt);
  // Put back before the ASSERT below, which may leave the test early.
  sigaction(SIGPIPE, &oldPipe, nullptr);
  EXPECT_EQ(afterInt.sa_handler, beforeInt.sa_handler) << "the shell's own handling comes back";

  const std::string ignored = readFile(root_ / "record/ignored");
  ASSERT_TRUE(ignored.starts_with("SigIgn:")) << ignored;
  // "SigIgn:" is 7 characters long and a hexadecimal mask follows, in which signal n is bit n - 1:
  // SIGINT, number 2, is 0x2.
  const unsigned long long mask = std::stoull(ignored.substr(7), nullptr, 16);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGCHLD})
    EXPECT_EQ(mask & (1ULL << (sig - 1)), 0u) << "signal " << sig << " ignored in the program";
}

}  // namespace
