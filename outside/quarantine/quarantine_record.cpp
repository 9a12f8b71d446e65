/*
 * Turns a quarantine entry into lines of key=value text and back. The writer encodes the three
 * texts so that no byte of theirs can end a line. The reader splits the whole text into a map,
 * demands that each key be there, and only then decodes and checks the values one by one. It stops
 * at the first fault, with the fields before it already overwritten, so the entry is of use only
 * after true. A key added to the writer must be added to both steps of the reader.
 */
#include "outside/quarantine/quarantine_record.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "screen/text.h"

namespace {

// Compared as text, not as a number: "01" is refused.
constexpr std::string_view kRecordFormat = "1";
constexpr uint32_t kPermissionBits = 07777;

// A space becomes %20, a newline %0A and the percent sign itself %25. An equals sign stays raw,
// since the reader splits a line at its first one.
std::string percentEncoded(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Plain char may be signed; a byte above 0x7F would then be negative and index before the
    // digit table.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && byte != '%') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only printable ASCII is stored raw, and no text holds a NUL.
bool percentDecoded(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // The percent sign and its two digits must all be there: "%4" at the end leaves only two
    // characters and is refused.
    if (text.size() - i < 3) return false;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    // "%2F" gives 2 * 16 + 15 = 47, a slash.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// The whole text must be the number: "12x", an empty text and a value too large for Number all
// fail.
template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
  if (text.empty() || text.front() == '+') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits the lines into keys and values; a repeated key or a line with no
// key is damage, an unknown key is left for a later format.
bool recordFields(std::string_view text, std::map<std::string, std::string, std::less<>>& fields,
                  std::string& problem) {
  if (text.empty() || text.back() != '\n') {
    problem = "the record is cut short";
    return false;
  }
  while (!text.empty()) {
    // Always found: the text ends in a newline, and each pass removes one whole line.
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      problem = "a line is not key=value";
      return false;
    }
    // emplace keeps the first value and reports false for a key already there.
    if (!fields.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))).second) {
      problem = "a key appears twice";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string QuarantineRecordText(const QuarantineEntry& entry) {
  char mode[16];
  // Four octal digits at least, so 0644 is written "0644"; the reader takes them back in base 8.
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(entry.Mode));
  return "format=" + std::string(kRecordFormat) + "\n" + "host=" + percentEncoded(entry.OriginalHost) + "\n" +
         "dos=" + percentEncoded(entry.OriginalDos) + "\n" + "virus=" + percentEncoded(entry.VirusName) + "\n" +
         "quarantined=" + std::to_string(entry.QuarantinedAt) + "\n" + "uid=" + std::to_string(entry.Uid) + "\n" +
         "gid=" + std::to_string(entry.Gid) + "\n" + "mode=" + mode + "\n" +
         "modified-ns=" + std::to_string(entry.ModifiedNs) + "\n" + "accessed-ns=" + std::to_string(entry.AccessedNs) +
         "\n" + "size=" + std::to_string(entry.Size) + "\n";
}

bool ParseQuarantineRecord(std::string_view text, QuarantineEntry& entry, std::string& problem) {
  std::map<std::string, std::string, std::less<>> fields;
  if (!recordFields(text, fields, problem)) return false;
  // A record cut off exactly between two lines passes the newline test and is caught here.
  for (const char* key :
       {"format", "host", "dos", "virus", "quarantined", "uid", "gid", "mode", "modified-ns", "accessed-ns", "size"}) {
    if (!fields.count(key)) {
      problem = std::string("the record has no ") + key;
      return false;
    }
  }
  // Returns false itself, so that each check below can set the reason and leave in one statement.
  const auto bad = [&problem](const char* key) {
    problem = std::string("the record's ") + key + " is not valid";
    return false;
  };
  if (fields["format"] != kRecordFormat) return bad("format");
  // The shortest path taken is a slash and one character; the root alone is no file.
  if (!percentDecoded(fields["host"], entry.OriginalHost) || entry.OriginalHost.size() < 2 ||
      entry.OriginalHost.front() != '/')
    return bad("host");
  if (!percentDecoded(fields["dos"], entry.OriginalDos)) return bad("dos");
  if (!percentDecoded(fields["virus"], entry.VirusName)) return bad("virus");
  // Only ever shown, so a stray control byte is made harmless rather than refused.
  entry.OriginalDos = PrintableText(entry.OriginalDos);
  entry.VirusName = PrintableText(entry.VirusName);
  if (!parseNumber(fields["quarantined"], entry.QuarantinedAt)) return bad("quarantined");
  if (!parseNumber(fields["uid"], entry.Uid)) return bad("uid");
  if (!parseNumber(fields["gid"], entry.Gid)) return bad("gid");
  // 7777 is the highest mode taken; 10000 has a bit outside the mask and is refused.
  if (!parseNumber(fields["mode"], entry.Mode, 8) || entry.Mode > kPermissionBits) return bad("mode");
  if (!parseNumber(fields["modified-ns"], entry.ModifiedNs)) return bad("modified-ns");
  if (!parseNumber(fields["accessed-ns"], entry.AccessedNs)) return bad("accessed-ns");
  if (!parseNumber(fields["size"], entry.Size)) return bad("size");
  return true;
}
