#include "dos/child.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

// Never the shell's own group, nor every process, which a group of 0, 1 or
// -1 (getpgid's failure) would name.
void signalChild(pid_t pid, pid_t group, int signal) {
  if (pid > 0) kill(pid, signal);
  if (group > 1 && group != getpgrp()) kill(-group, signal);
}

// The child has ended but is not reaped yet: its zombie keeps its group's
// id from being given to another process. What is left in that group (a
// process started in the background that ignored the hang-up) goes too.
int reapWithItsGroup(pid_t pid, pid_t group) {
  signalChild(pid, group, SIGKILL);
  return WaitForChild(pid, 0);
}

bool hasEnded(pid_t pid) {
  siginfo_t info{};
  int result;
  do {
    result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (result < 0 && errno == EINTR);
  return result == 0 && info.si_pid == pid;
}

}  // namespace

std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  return environment;
}

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Only async-signal-safe calls.
void ResetChildSignals() {
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGHUP, SIGTERM, SIGWINCH})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void ReportExecFailure(int errorPipe) {
  const int error = errno;
  (void)!write(errorPipe, &error, sizeof error);
  _exit(127);
}

int ReadStartError(int errorPipe) {
  int error = 0;
  ssize_t n;
  do {
    n = read(errorPipe, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int WaitForChild(pid_t pid, int flags) {
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, flags);
  } while (done < 0 && errno == EINTR);
  return done == pid ? status : -1;
}

int PollChildEnd(pid_t pid, pid_t group) {
  if (hasEnded(pid)) return reapWithItsGroup(pid, group);
  const int status = WaitForChild(pid, WNOHANG | WUNTRACED);
  if (status < 0 || !WIFSTOPPED(status)) return status;
  signalChild(pid, group, SIGCONT);
  return -1;
}

int EndChild(pid_t pid, pid_t group, int signal, int graceMs) {
  constexpr int kStepMs = 10;
  signalChild(pid, group, signal);
  signalChild(pid, group, SIGCONT);
  for (int waited = 0; waited < graceMs; waited += kStepMs) {
    if (hasEnded(pid)) return reapWithItsGroup(pid, group);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  signalChild(pid, group, SIGKILL);
  return reapWithItsGroup(pid, group);
}

void EndChildOnHangUp(pid_t pid, pid_t group) {
  constexpr int kHangUpGraceMs = 500;
  EndChild(pid, group, SIGHUP, kHangUpGraceMs);
}
