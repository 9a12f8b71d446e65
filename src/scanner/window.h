// Running an outside program inside a rectangle of the screen, its console
// output drawn there with the rectangle's own cursor, wrapping and scrolling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kInvalidWindow = 99;
constexpr size_t kMaxProgramPath = 79;
constexpr size_t kMaxCommandTail = 126;

// An outside program: the name start-up looked for, and where it found it
// ("" when it found none).
struct OutsideProgram {
  std::string_view Name;
  std::string_view Path;
};

// 99 for an invalid rectangle (nothing runs); otherwise 0 when the program
// ran, else the DOS error number of the failed start, named on one line in
// the window.
int RunInWindow(const OutsideProgram& program, std::string_view tail, int left, int top, int right, int bottom,
                uint8_t attr);
// Why a program could not be started, as "SCAN.EXE: not found ..." or
// "C:\BIN\SCAN.EXE: access denied (error 5)".
std::string StartErrorText(const OutsideProgram& program, int error);
// Draws one byte at the window cursor.
void PutWindowChar(uint8_t byte);
// Draws what a program wrote: a well-formed UTF-8 sequence as the character
// it stands for (its CP437 glyph, or a small square where there is none),
// every other byte as PutWindowChar draws it. A sequence cut off at the end
// of `bytes` is finished by the next call.
void PutWindowText(std::string_view bytes);
// Draws an unfinished sequence byte by byte: no more is coming.
void FlushWindowText();
// A line of the shell's own below what the program wrote.
void PutWindowLine(std::string_view text);
// The exit status of the last program run: low byte the exit code, high
// byte 0 for a normal end, 1 when a signal ended it.
uint16_t ChildExitStatus();

// Sets the window up without running anything, as RunInWindow does first;
// false for an invalid rectangle.
bool OpenOutputWindow(int left, int top, int right, int bottom, uint8_t attr);
// No window set up, nothing pending and no program run, for tests.
void ResetOutputWindow();
// A command tail split into words as a DOS C start-up splits it.
std::vector<std::string> TailWords(std::string_view tail);
