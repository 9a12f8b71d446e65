// SHA-256, for the validation codes kept in check files, worked out by
// ClamAV's library, which the programs link for their engine already.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

struct Sha256ContextDeleter {
  void operator()(void* context) const;
};

// A digest being worked out: start it, add the bytes in any pieces, finish.
struct Sha256 {
  std::unique_ptr<void, Sha256ContextDeleter> Context;  // the library's; null when not started
};

// False when the library cannot start one.
bool Sha256Start(Sha256& sha);
void Sha256Add(Sha256& sha, const void* bytes, size_t count);
// The digest of everything added; the record must be started again before reuse.
Sha256Digest Sha256Finish(Sha256& sha);

// The digest in 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);
// The hex digest of bytes held in memory.
std::string Sha256HexOf(std::string_view bytes);
