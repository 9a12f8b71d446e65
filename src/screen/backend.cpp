/*
 * Holds the one table of function pointers through which the screen services reach their device;
 * each Backend call forwards to the matching entry. Installing replaces the whole table, and until
 * then a default one answers with fixed values, except that reading a key aborts.
 */
#include "screen/backend.h"

#include <cstdio>
#include <cstdlib>

#include "screen/video.h"

namespace {

void nothing() {}
void pauseNothing(int) {}
int normalRows() { return kNormalRows; }
ScreenSize normalSize() { return ScreenSize{kScreenCols, kNormalRows}; }
bool colour() { return true; }

// Without a device there is no one to press a key: waiting would hang.
bool noKeyboard(int, DecodedKey&) {
  std::fputs("zorvalink: no keyboard device installed\n", stderr);
  std::abort();
}

int noInput() { return -1; }

// Entries go by position, so their order must match the fields of ScreenBackend; several share a
// signature, and a swap between those would still compile.
constexpr ScreenBackend kNoDevice{nothing, noKeyboard, nothing, pauseNothing, normalRows, colour,
                                  nothing, nothing,    nothing, noInput,      normalSize};

ScreenBackend gBackend = kNoDevice;

}  // namespace

void ResetBackend() { gBackend = kNoDevice; }

void InstallBackend(const ScreenBackend& backend) { gBackend = backend; }

void BackendPresent() { gBackend.Present(); }
bool BackendReadKey(int timeoutMs, DecodedKey& key) { return gBackend.ReadKey(timeoutMs, key); }
void BackendBell() { gBackend.Bell(); }
void BackendPause(int ms) { gBackend.Pause(ms); }
int BackendDeviceRows() { return gBackend.DeviceRows(); }
bool BackendColourDevice() { return gBackend.ColourDevice(); }
void BackendRelease() { gBackend.Release(); }
void BackendSuspend() { gBackend.Suspend(); }
void BackendResume() { gBackend.Resume(); }
int BackendRawInputFd() { return gBackend.RawInputFd(); }
ScreenSize BackendShownSize() { return gBackend.ShownSize(); }
