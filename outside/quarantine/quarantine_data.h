// The form a quarantined file is kept in: a header line naming the form and
// the file's set-ID bits, then the file's bytes each XORed with one fixed
// byte. No scanner matches
// it and no loader runs it, so a scan of the disk never finds it again, yet
// a restore gives back every byte. An entry without the header is an older
// one, kept as the file itself, and is given back as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

// The header: this, the set-ID bits as four octal digits, and a newline.
inline constexpr std::string_view kSealedMagic = "ZORVALINK-QUARANTINE 1 ";

// Writes the header with `setIdBits` and the whole of `from`, read from its
// start; `copied` counts the file's own bytes.
bool WriteSealed(int from, int to, mode_t setIdBits, uint64_t& copied);

// Writes the file `from` holds, sealed or an older plain one; `copied`
// counts the bytes given back, `setIdBits` what the header kept (none for
// a plain one).
bool WriteUnsealed(int from, int to, uint64_t& copied, mode_t& setIdBits);

// Copies every extended attribute of `from` onto `to`; file capabilities
// only when `withCapabilities`. On failure `failed` names the attribute.
bool CopyExtendedAttributes(int from, int to, bool withCapabilities, std::string& failed);
