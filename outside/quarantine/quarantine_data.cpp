/*
 * Converts a file between its plain and sealed forms and carries its extended attributes across,
 * working on open descriptors throughout. Sealing and unsealing share one copy loop, which differs
 * only in its start offset and XOR key. Unsealing first probes for the header, and that result
 * picks both. Set-ID bits travel in the header and are handed back to the caller, not applied to
 * the output here.
 */
#include "outside/quarantine/quarantine_data.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/files.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr unsigned char kSealKey = 0xA5;
constexpr const char* kCapabilityAttribute = "security.capability";
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;
// The magic is 23 bytes, so a header takes 28 and the file's own bytes start at offset 28.
constexpr size_t kHeaderSize = kSealedMagic.size() + 5;  // "NNNN\n"

// The mask leaves at most 06000, so the field is exactly four digits: set-user-ID alone gives
// "4000", neither bit "0000". sealedHeader depends on that fixed width.
std::string headerFor(mode_t setIdBits) {
  char bits[8];
  std::snprintf(bits, sizeof bits, "%04o\n", static_cast<unsigned>(setIdBits & kSetIdBits));
  return std::string(kSealedMagic) + bits;
}

// Copies `from` from byte `offset` on, XORing each byte with `key` (0 leaves it as it is).
bool copyFrom(int from, uint64_t offset, int to, unsigned char key, uint64_t& copied) {
  std::string buffer(kChunk, '\0');
  copied = 0;
  for (;;) {
    // Reading at an explicit offset ignores the position of `from`, so an earlier read of it
    // cannot shift the copy. `to` is written wherever its own position stands.
    const ssize_t n = pread(from, buffer.data(), buffer.size(), static_cast<off_t>(offset + copied));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (key != 0) {
      for (ssize_t i = 0; i < n; ++i) buffer[static_cast<size_t>(i)] = static_cast<char>(buffer[static_cast<size_t>(i)] ^ key);
    }
    if (!WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
    copied += static_cast<uint64_t>(n);
  }
}

// The set-ID bits a sealed file's header keeps; nothing for a plain one.
bool sealedHeader(int from, mode_t& setIdBits) {
  std::string head(kHeaderSize, '\0');
  ssize_t n;
  do n = pread(from, head.data(), head.size(), 0);
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(head.size()) || head.compare(0, kSealedMagic.size(), kSealedMagic) != 0 ||
      head.back() != '\n')
    return false;
  unsigned bits = 0;
  const char* digits = head.data() + kSealedMagic.size();
  // Parsing stops at the first character that is not an octal digit, so the end is checked too:
  // "40x0" would otherwise pass as 040.
  const auto [end, error] = std::from_chars(digits, digits + 4, bits, 8);
  if (error != std::errc() || end != digits + 4) return false;
  setIdBits = static_cast<mode_t>(bits) & kSetIdBits;
  return true;
}

// The names of `fd`'s extended attributes, NUL-separated; empty when it has none.
bool attributeNames(int fd, std::string& names) {
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    // A filesystem without extended attributes counts as success with no names, so such a file can
    // still be copied.
    if (size < 0) return errno == ENOTSUP;
    names.assign(static_cast<size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // grew meanwhile: ask again
  }
}

// The value may contain NUL bytes; its length is that of the string. An attribute removed since it
// was listed makes this fail.
bool attributeValue(int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<size_t>(size), '\0');
    const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

}  // namespace

bool WriteSealed(int from, int to, mode_t setIdBits, uint64_t& copied) {
  copied = 0;
  return WriteAll(to, headerFor(setIdBits)) && copyFrom(from, 0, to, kSealKey, copied);
}

bool WriteUnsealed(int from, int to, uint64_t& copied, mode_t& setIdBits) {
  setIdBits = 0;
  // XOR with the same key undoes itself: 0x41 is stored as 0xE4 and comes back as 0x41.
  if (sealedHeader(from, setIdBits)) return copyFrom(from, kHeaderSize, to, kSealKey, copied);
  return copyFrom(from, 0, to, 0, copied);
}

bool CopyExtendedAttributes(int from, int to, bool withCapabilities, std::string& failed) {
  std::string names;
  if (!attributeNames(from, names)) {
    failed = "(the list)";
    return false;
  }
  // Each step jumps past one NUL: in "user.a\0user.b\0" the names start at 0 and 7.
  for (size_t at = 0, end; at < names.size() && (end = names.find('\0', at)) != std::string::npos; at = end + 1) {
    const char* name = names.c_str() + at;
    if (!withCapabilities && std::strcmp(name, kCapabilityAttribute) == 0) continue;
    std::string value;
    // Flags of 0 create the attribute or replace one already there. The first failure ends the
    // copy, and attributes set before it stay on `to`.
    if (!attributeValue(from, name, value) || fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
      failed = name;
      return false;
    }
  }
  return true;
}
