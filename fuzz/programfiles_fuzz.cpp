// The first bytes of a file the walk meets, which decide whether it is a
// program file.
#include <string_view>

#include "fuzz_support.h"
#include "outside/walk/programfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)HoldsCode(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
