/*
 * Wraps ClamAV's hash calls so that a digest runs as one start, any number of adds and one finish,
 * with the context held by a smart pointer that destroys it if the run is dropped early.
 */
#include "outside/validation/sha256.h"

#include <clamav.h>

void Sha256ContextDeleter::operator()(void* context) const { cl_hash_destroy(context); }

bool Sha256Start(Sha256& sha) {
  sha.Context.reset(cl_hash_init("sha256"));
  return sha.Context != nullptr;
}

void Sha256Add(Sha256& sha, const void* bytes, size_t count) {
  if (sha.Context && count > 0) cl_update_hash(sha.Context.get(), bytes, count);
}

Sha256Digest Sha256Finish(Sha256& sha) {
  // Stays all zeros when no context was started, since there is then nothing to finish.
  Sha256Digest digest{};
  // The library frees the context as it finishes.
  if (void* context = sha.Context.release()) cl_finish_hash(context, digest.data());
  return digest;
}

std::string Sha256Hex(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string Sha256HexOf(std::string_view bytes) {
  Sha256 sha;
  Sha256Start(sha);
  Sha256Add(sha, bytes.data(), bytes.size());
  return Sha256Hex(Sha256Finish(sha));
}
