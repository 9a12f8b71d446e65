// The terminal going away (end of input, SIGHUP) or a request to end
// (SIGTERM): noted where it happens, acted on where the shell can end cleanly.
#pragma once

// What ends the shell once a hang-up is noted; it does not return. Without
// one the terminal is given back and the shell ends with 128 + the signal.
using HangUpAction = void (*)(int signal);
void SetHangUpAction(HangUpAction action);

// Async-signal-safe: only remembers the signal.
void NoteHangUp(int signal);
// The signal noted, or 0 while none.
int HangUpSignal();
// Runs the action when a hang-up is noted; returns only when none is.
void EndIfHungUp();

// Back to no hang-up and no action, for tests.
void ResetHangUp();
