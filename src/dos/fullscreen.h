// Programs that get the whole terminal while they run: the virus
// information viewer and the command interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Starts the program (a host path) with the arguments (argv[0] included) and
// the environment on the shell's own terminal, and waits for it to end.
// 0 when it ran, else the DOS error number of the failed start. Ctrl-C and
// Ctrl-\ reach the program only, never the shell.
int RunFullScreen(const std::string& hostProgram, const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment);

// The DOS program with an empty command tail and the shell's environment.
int ExecShrunk(std::string_view dosProgram);

// The command interpreter: COMSPEC (a DOS path or an absolute host path)
// when set, else SHELL, else /bin/sh. Its environment starts with "PROMPT="
// and the prompt text, followed by the shell's own without its PROMPT. A
// POSIX shell shows the same prompt (CR LF, $P and $G worked out) and takes
// "EXIT" for "exit", set up by a start-up file that lives for the run.
int ExecCommandShell(std::string_view promptText);

// The prompt text as a POSIX shell's PS1 that follows the current directory.
std::string PosixPrompt(std::string_view promptText);

// Clears the real terminal, once it has been handed over, so the program
// starts on an empty screen.
void ClearTerminal();
