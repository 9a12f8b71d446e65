// Running a program on a pseudo-terminal, its console output handed back
// byte for byte in the order written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// DOS error numbers for a start that failed.
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosNotEnoughMemory = 8;
constexpr int kDosBadFormat = 11;

// The exit status after a start that failed: neither a clean end (0) nor
// a virus found (1).
constexpr uint16_t kExitStatusNotRun = 0xFFFF;

// The high byte of an exit status when a signal ended the child.
constexpr uint16_t kEndedBySignal = 1;

constexpr bool EndedBySignal(uint16_t exitStatus) { return exitStatus >> 8 == kEndedBySignal; }

struct ChildRun {
  int StartResult = 0;         // 0 when the program ran, else a DOS error number
  uint16_t ExitStatus = kExitStatusNotRun;  // low byte the exit code; high byte 0 normal end, 1 ended by a signal
};

struct PtyIo {
  int Columns = 80, Rows = 25;             // the terminal size the child is told
  int InputFd = -1;                        // typed bytes to pass on to the child, or -1
  std::function<void(std::string_view)> Output;  // every byte the child writes to its terminal
  std::function<void()> Frame;             // about 50 times a second while output streams, and at the end
};

// Starts the program (a host path) with the arguments (argv[0] included) in
// its own session on a new pty, with the shell's environment but TERM=dumb,
// and waits for it to end. A grandchild that keeps the pty open does not
// hold the wait, nor does a stop: the child is continued. Ctrl-C typed three
// times within two seconds ends a child that ignores it: SIGTERM to its
// group, SIGKILL a second later.
ChildRun RunOnPty(const std::string& hostProgram, const std::vector<std::string>& argv, const PtyIo& io);

// The DOS error number for an errno of a failed start.
int DosErrorFor(int error);
