// SHA-256, for the validation codes kept in check files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

// A digest being worked out: start it, add the bytes in any pieces, finish.
struct Sha256 {
  std::array<uint32_t, 8> State{};
  std::array<uint8_t, 64> Block{};
  size_t Used = 0;        // bytes waiting in Block
  uint64_t Length = 0;    // bytes added so far
};

void Sha256Start(Sha256& sha);
void Sha256Add(Sha256& sha, const void* bytes, size_t count);
// The digest of everything added; the record must be started again before reuse.
Sha256Digest Sha256Finish(Sha256& sha);

// The digest in 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);
// The hex digest of bytes held in memory.
std::string Sha256HexOf(std::string_view bytes);
