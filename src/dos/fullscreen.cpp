#include "dos/fullscreen.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "dos/child.h"
#include "dos/descriptor.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/paths.h"
#include "dos/pty.h"
#include "screen/hangup.h"

namespace {

constexpr char kFallbackShell[] = "/bin/sh";
constexpr char kClearSequence[] = "\x1b[H\x1b[2J";
constexpr std::string_view kPromptEntry = "PROMPT=";
constexpr std::string_view kStartupEntry = "ENV=";
// Shells that read the file named by ENV when interactive and know -i.
constexpr std::string_view kPosixShells[] = {"sh", "dash", "ash", "ksh", "mksh", "posh", "yash"};

enum class ShellKind { Bash, Posix, Other };

// Between fork and exec only async-signal-safe calls. The shell's own
// handlers are gone after exec, but what it ignores would stay ignored.
[[noreturn]] void becomeChild(int errorPipe, const char* program, char** argv, char** envp) {
  ResetChildSignals();
  execve(program, argv, envp);
  ReportExecFailure(errorPipe);
}

bool ownsTerminal() { return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// A job-control shell moves the terminal to its own process group and puts
// it back when it leaves; one that was killed cannot.
void takeTerminalBack() {
  if (tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// While the program runs, the keys that interrupt it must not end the shell.
struct InterruptActions {
  struct sigaction Int {}, Quit {};
};

InterruptActions ignoreInterrupts() {
  InterruptActions saved;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved.Int);
  sigaction(SIGQUIT, &ignore, &saved.Quit);
  return saved;
}

void restoreInterrupts(const InterruptActions& saved) {
  sigaction(SIGINT, &saved.Int, nullptr);
  sigaction(SIGQUIT, &saved.Quit, nullptr);
}

// Polled rather than blocked in waitpid, so a hang-up that arrives just
// before the wait is still seen.
void waitOrHangUp(pid_t pid) {
  constexpr timespec kStep{0, 20 * 1000 * 1000};
  for (;;) {
    if (HangUpSignal() != 0) {
      // A job-control interpreter has a group of its own by now.
      EndChildOnHangUp(pid, getpgid(pid));
      return;
    }
    if (WaitForChild(pid, WNOHANG) >= 0) return;
    nanosleep(&kStep, nullptr);
  }
}

// COMSPEC names the interpreter as on DOS; without it the user's own shell
// stands in. False when COMSPEC names no host file.
bool interpreterPath(std::string& hostPath) {
  const std::string comspec = EnvironmentValue("COMSPEC");
  if (!comspec.empty()) {
    if (comspec[0] != '/') return DosToHost(comspec, hostPath);
    hostPath = comspec;
    return true;
  }
  const std::string shell = EnvironmentValue("SHELL");
  hostPath = shell.empty() ? kFallbackShell : shell;
  return true;
}

ShellKind shellKindOf(std::string_view hostPath) {
  const std::string_view name = hostPath.substr(hostPath.rfind('/') + 1);
  if (name == "bash") return ShellKind::Bash;
  if (std::find(std::begin(kPosixShells), std::end(kPosixShells), name) != std::end(kPosixShells))
    return ShellKind::Posix;
  return ShellKind::Other;
}

std::string singleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// Bash in POSIX mode shows a lone "!" of PS1 as the history number.
std::string historySafe(std::string_view prompt) {
  std::string safe;
  for (char ch : prompt) safe += ch == '!' ? std::string("!!") : std::string(1, ch);
  return safe;
}

// Bash reads ENV only in POSIX mode, so a bash that finds this file as ENV
// is one; bash given the file with --rcfile still reads the user's own.
std::string startupScript(ShellKind kind, std::string_view prompt) {
  std::string script;
  if (kind == ShellKind::Bash) script += "if [ -f \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\n";
  script += "PS1=" + singleQuoted(prompt) + "\n";
  if (kind != ShellKind::Bash)
    script += "if [ -n \"${BASH_VERSION-}\" ]; then PS1=" + singleQuoted(historySafe(prompt)) + "; fi\n";
  script += "alias EXIT=exit\n";
  return script;
}

// A private file in TMPDIR (or /tmp); "" when none can be written.
std::string writeStartupFile(const std::string& script) {
  std::string name = TemporaryDirectory() + "/zorvalink-shell.XXXXXX";
  const Descriptor fd(mkstemp(name.data()));
  if (!fd.Valid()) return {};
  WriteAll(fd.Get(), script);
  return name;
}

std::vector<std::string> interpreterArguments(const std::string& program, ShellKind kind,
                                              const std::string& startupFile) {
  std::vector<std::string> argv{program};
  if (kind == ShellKind::Bash && !startupFile.empty()) argv.insert(argv.end(), {"--rcfile", startupFile});
  if (kind != ShellKind::Other) argv.push_back("-i");
  return argv;
}

// The new PROMPT comes first and is the only one, so it wins whichever
// entry the interpreter looks at.
std::vector<std::string> interpreterEnvironment(std::string_view promptText, ShellKind kind,
                                                const std::string& startupFile) {
  const bool giveStartup = kind != ShellKind::Bash && !startupFile.empty();
  std::vector<std::string> environment{std::string(kPromptEntry) + std::string(promptText)};
  for (const std::string& entry : OwnEnvironment()) {
    if (entry.starts_with(kPromptEntry)) continue;
    if (giveStartup && entry.starts_with(kStartupEntry)) continue;
    environment.push_back(entry);
  }
  if (giveStartup) environment.push_back(std::string(kStartupEntry) + startupFile);
  return environment;
}

}  // namespace

int RunFullScreen(const std::string& hostProgram, const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment) {
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return kDosNotEnoughMemory;
  Descriptor errorRead(errorPipe[0]), errorWrite(errorPipe[1]);
  std::vector<std::string> args = argv, envs = environment;
  std::vector<char*> argPointers = PointersTo(args), envPointers = PointersTo(envs);
  const bool foreground = ownsTerminal();
  const InterruptActions saved = ignoreInterrupts();
  const pid_t pid = fork();
  if (pid == 0) becomeChild(errorWrite.Get(), hostProgram.c_str(), argPointers.data(), envPointers.data());
  // Only the child writes there: its end closing tells that exec happened.
  errorWrite.Reset();
  int result = kDosNotEnoughMemory;
  if (pid > 0) {
    const int error = ReadStartError(errorRead.Get());
    waitOrHangUp(pid);
    result = error == 0 ? 0 : DosErrorFor(error);
  }
  errorRead.Reset();
  if (foreground) takeTerminalBack();
  restoreInterrupts(saved);
  EndIfHungUp();
  return result;
}

int ExecShrunk(std::string_view dosProgram) {
  std::string hostProgram;
  if (!DosToHost(dosProgram, hostProgram)) return kDosFileNotFound;
  return RunFullScreen(hostProgram, {hostProgram}, OwnEnvironment());
}

int ExecCommandShell(std::string_view promptText) {
  std::string program;
  if (!interpreterPath(program)) return kDosFileNotFound;
  const ShellKind kind = shellKindOf(program);
  const std::string startupFile = writeStartupFile(startupScript(kind, PosixPrompt(promptText)));
  const int result = RunFullScreen(program, interpreterArguments(program, kind, startupFile),
                                   interpreterEnvironment(promptText, kind, startupFile));
  if (!startupFile.empty()) unlink(startupFile.c_str());
  return result;
}

// Prompt codes the shells have no form of show nothing, as on DOS.
std::string PosixPrompt(std::string_view promptText) {
  std::string prompt;
  for (size_t i = 0; i < promptText.size(); ++i) {
    const char ch = promptText[i];
    if (ch == '\r') continue;
    if (ch != '$' || i + 1 == promptText.size()) {
      prompt += ch;
      continue;
    }
    switch (promptText[++i]) {
      case 'P': case 'p': prompt += "$PWD"; break;
      case 'G': case 'g': prompt += '>'; break;
      case 'L': case 'l': prompt += '<'; break;
      case 'B': case 'b': prompt += '|'; break;
      case 'Q': case 'q': prompt += '='; break;
      case '_': prompt += '\n'; break;
      default: break;
    }
  }
  return prompt;
}

void ClearTerminal() { WriteAll(STDOUT_FILENO, kClearSequence); }
