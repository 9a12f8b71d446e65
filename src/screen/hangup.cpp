/*
 * Splits ending on a signal in two: noting stores its number, and a later EndIfHungUp call runs
 * the chosen action or the default.
 */
#include "screen/hangup.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "screen/backend.h"

namespace {

volatile sig_atomic_t gSignal = 0;
HangUpAction gAction = nullptr;

void giveBackAndEnd(int signal) {
  // Released first, so the message goes to the terminal already given back.
  BackendRelease();
  std::fprintf(stderr, "Zorvalink ended: %s.\n", signal == SIGTERM ? "asked to end" : "the terminal hung up");
  std::exit(128 + signal);
}

}  // namespace

void SetHangUpAction(HangUpAction action) { gAction = action; }

void NoteHangUp(int signal) {
  // The first signal wins; later ones leave it unchanged.
  if (gSignal == 0) gSignal = signal;
}

int HangUpSignal() { return gSignal; }

void EndIfHungUp() {
  const int signal = gSignal;
  if (signal == 0) return;
  (gAction ? gAction : giveBackAndEnd)(signal);
  giveBackAndEnd(signal);  // an action that returned
}

void ResetHangUp() {
  gSignal = 0;
  gAction = nullptr;
}
