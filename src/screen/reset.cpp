#include "screen/reset.h"

#include "screen/backend.h"
#include "screen/colours.h"
#include "screen/hangup.h"
#include "screen/headless.h"
#include "screen/services.h"
#include "screen/terminal.h"

// A terminal still held is given back before the device is forgotten.
void ResetScreenState() {
  ResetTerminalScreen();
  ResetHeadlessDevice();
  ResetBackend();
  ResetScreenServices();
  ResetColours();
  ResetHangUp();
}
