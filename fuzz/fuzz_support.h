// What the fuzz targets share: a scratch drive C: on a tmpfs directory of
// their own, the shell's state as a fresh start leaves it, and cutting one
// input into parts.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/reset.h"
#include "dos/drives.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace fuzz {

// Files a reader must open are written here for every input, so nothing
// builds up on disk; tmpfs keeps it off the disk altogether. It goes when
// the run ends.
class Scratch {
 public:
  Scratch() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    path_ = base / ("zorvalink-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "c");
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& ScratchDir() {
  static const Scratch scratch;
  return scratch.path();
}

// Drive C: is the scratch directory and also the current directory.
inline void UseScratchDrive() {
  const std::string c = (ScratchDir() / "c").string();
  std::string problem;
  if (!LoadDriveMap("Zorvalink", "C=" + c, problem)) std::abort();
  std::filesystem::current_path(c);
}

inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream(ScratchDir() / "c" / name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveScratchFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(ScratchDir() / "c" / name, ignored);
}

// The state a freshly started shell has, so that one input cannot steer the
// next; the screen is the headless one with no keys queued. Every target
// calls it first: it drops the drive map a target sets up after it.
inline void FreshShell(int rows = 25) {
  ResetShell();
  SetDefaultSetup();
  UseHeadlessScreen(rows);
}

// The input cut at every NUL byte, as many parts as it holds.
inline std::vector<std::string_view> SplitAtNul(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (;;) {
    const size_t end = all.find('\0', start);
    parts.push_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}


// The keys a user moves through a dialog with; each input byte picks one.
inline constexpr KeyCode kDialogKeys[] = {
    kKeyEnter, kKeyEsc,  kKeyUp,    kKeyDown,      kKeyLeft,      kKeyRight,    kKeyHome,
    kKeyEnd,   kKeyPgUp, kKeyPgDn,  kKeyF1,        kKeyF2,        kKeyF3,       kKeyTab,
    kKeySpace, 'a',      'Z',       kKeyMouseUp,   kKeyMouseDown, kKeyMouseLeft, kKeyMouseRight,
    kKeyMouseLeftButton, kKeyBackspace, kKeyDel, kKeyIns, kKeyShiftTab, kKeyMouseRightButton,
    // National letters share their byte with a special key's low byte.
    0x80, 0x82, 0x84, 0xAD,
};

// Input: a count byte, that many key bytes, then the rest. Queues the keys
// and returns the rest; a script that runs out ends the dialog by throwing.
inline std::string_view QueueKeysFromInput(std::string_view input, size_t maxKeys = 32) {
  if (input.empty()) return input;
  const size_t count = std::min<size_t>(static_cast<uint8_t>(input[0]) % (maxKeys + 1), input.size() - 1);
  for (size_t i = 1; i <= count; ++i) {
    const uint8_t pick = static_cast<uint8_t>(input[i]);
    const KeyCode key = kDialogKeys[pick % std::size(kDialogKeys)];
    // The mouse keys carry a cell; the high bits of the byte choose one.
    if (key == kKeyMouseLeftButton || key == kKeyMouseRightButton)
      PushClick(1 + pick % kScreenCols, 1 + pick / 8, key);
    else
      PushKey(key);
  }
  return input.substr(1 + count);
}

}  // namespace fuzz
