// Bytes from the terminal decoded into keys, as the terminal back end feeds
// them: whatever has arrived so far, and once nothing more comes, the rest.
// Input: a flags byte (bit i: more may follow at the i-th call), then the bytes.
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "screen/keydecode.h"
#include "screen/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::FreshShell();
  const uint8_t flags = data[0];
  std::string_view input = fuzz::AsText(data + 1, size - 1);
  int call = 0;
  while (!input.empty()) {
    DecodedKey key;
    const bool more = (flags >> (call++ % 8)) & 1;
    size_t used = DecodeKey(input, more, key);
    // Waiting is only allowed while more may follow; then the rest is decoded
    // for good, as after the escape timeout.
    if (used == 0) {
      if (!more) std::abort();
      used = DecodeKey(input, false, key);
      if (used == 0) std::abort();
    }
    if (used > input.size()) std::abort();
    if (key.Code < -1 || key.Code >= kKeyCodeCount) std::abort();
    // A special key never takes a typed character's code.
    if (key.Code >= kSpecialKey && key.Code < kSpecialKey + 128) std::abort();
    input.remove_prefix(used);
  }
  return 0;
}
