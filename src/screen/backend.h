// What the screen services need from a device: the terminal in the program,
// a scripted headless screen in tests.
#pragma once

#include "screen/keydecode.h"

struct ScreenSize {
  int Cols = 0;
  int Rows = 0;
};

struct ScreenBackend {
  void (*Present)();  // show what changed
  // False on time-out, and when the device changed size while it waited;
  // a time-out < 0 waits for ever.
  bool (*ReadKey)(int timeoutMs, DecodedKey& key);
  void (*Bell)();
  void (*Pause)(int ms);
  int (*DeviceRows)();      // rows the device can show
  bool (*ColourDevice)();   // the device shows colours
  void (*Release)();        // give the device back as it was found
  void (*Suspend)();        // hand the whole terminal to another program for a while
  void (*Resume)();         // take it back and repaint everything
  int (*RawInputFd)();      // where typed bytes can be read raw for a child, or -1
  ScreenSize (*ShownSize)();  // what the device shows now, which the screen fills
};

void InstallBackend(const ScreenBackend& backend);
// Back to no device, as at start, for tests.
void ResetBackend();

void BackendPresent();
bool BackendReadKey(int timeoutMs, DecodedKey& key);
void BackendBell();
void BackendPause(int ms);
int BackendDeviceRows();
bool BackendColourDevice();
void BackendRelease();
void BackendSuspend();
void BackendResume();
int BackendRawInputFd();
ScreenSize BackendShownSize();
