#include "outside/walk/programfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "dos/descriptor.h"
#include "dos/files.h"
#include "screen/text.h"

namespace {

using namespace std::string_view_literals;

// A mark at a fixed offset. libclamav keeps its own file-type detection
// private (clamav.h offers types only inside a scan, and clamd none), so the
// marks that matter here are one table, the same on every route.
struct Magic {
  size_t Offset;
  std::string_view Bytes;
  bool AnyCase = false;          // text marks, compared without case
  bool AfterBlanks = false;      // text marks, after leading white space
};

const Magic kMagics[] = {
    // Executables.
    {0, "MZ"sv},
    {0, "\x7F" "ELF"sv},
    {0, "\xFE\xED\xFA\xCE"sv},  // Mach-O, 32 and 64 bits, both byte orders
    {0, "\xFE\xED\xFA\xCF"sv},
    {0, "\xCE\xFA\xED\xFE"sv},
    {0, "\xCF\xFA\xED\xFE"sv},
    {0, "\xCA\xFE\xBA\xBE"sv},  // Mach-O universal, and Java classes
    {0, "\0asm"sv},             // WebAssembly
    {0, "#!"sv},
    // Archives, compressed files, installers. Zip covers jar, apk, Office
    // Open XML, OpenDocument; OLE2 covers msi and the old Office documents;
    // ar covers deb.
    {0, "PK\x03\x04"sv},
    {0, "PK\x05\x06"sv},
    {0, "PK\x07\x08"sv},
    {0, "\x1F\x8B"sv},          // gzip
    {0, "\x1F\x9D"sv},          // compress
    {0, "BZh"sv},
    {0, "\xFD" "7zXZ\0"sv},
    {0, "\x28\xB5\x2F\xFD"sv},  // zstd
    {0, "LZIP"sv},
    {0, "7z\xBC\xAF\x27\x1C"sv},
    {0, "Rar!\x1A\x07"sv},
    {0, "MSCF"sv},              // cab
    {0, "ISc("sv},              // InstallShield cab
    {0, "ITSF"sv},              // compiled HTML help
    {257, "ustar"sv},           // tar
    {0, "070701"sv},            // cpio, new, crc and old ASCII forms
    {0, "070702"sv},
    {0, "070707"sv},
    {0, "\xC7\x71"sv},          // cpio, binary, both byte orders
    {0, "\x71\xC7"sv},
    {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv},  // OLE2
    {0, "!<arch>\n"sv},
    {0, "\xED\xAB\xEE\xDB"sv},  // rpm
    // Documents that can hold macros or scripts.
    {0, "{\\rtf"sv},
    {0, "%PDF-"sv},
    {0, "<!doctype html"sv, true, true},
    {0, "<html"sv, true, true},
    {0, "<head"sv, true, true},
    {0, "<body"sv, true, true},
    {0, "<script"sv, true, true},
    // Mail, as a mailbox or a single message.
    {0, "From "sv},
    {0, "From:"sv, true},
    {0, "Received:"sv, true},
    {0, "Return-Path:"sv, true},
    {0, "Delivered-To:"sv, true},
    {0, "Message-ID:"sv, true},
    {0, "MIME-Version:"sv, true},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A text mark may follow a UTF-8 byte order mark and blank lines.
std::string_view withoutLeadingBlanks(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF"sv)) head.remove_prefix(3);
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front()))) head.remove_prefix(1);
  return head;
}

bool matches(const Magic& magic, std::string_view head) {
  if (magic.AfterBlanks) head = withoutLeadingBlanks(head);
  if (head.size() < magic.Offset + magic.Bytes.size()) return false;
  const std::string_view here = head.substr(magic.Offset, magic.Bytes.size());
  return magic.AnyCase ? sameIgnoringCase(here, magic.Bytes) : here == magic.Bytes;
}

bool hasProgramExtension(const std::string& dosName) {
  const size_t dot = dosName.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = UpperCaseNational(dosName.substr(dot + 1));
  return ext == "COM" || ext == "EXE" || ext == "SYS" || ext == "BIN" || (ext.size() == 3 && ext.starts_with("OV"));
}

// False only when the file was read and its start holds no mark.
bool mayHoldCode(const std::string& hostPath) {
  HostFileRead opened;
  const Descriptor fd = OpenHostFile(hostPath, opened);
  if (!fd.Valid()) return true;
  char buffer[kProgramHeadSize];
  ssize_t got;
  do {
    got = pread(fd.Get(), buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return true;
  return HoldsCode(std::string_view(buffer, static_cast<size_t>(got)));
}

}  // namespace

bool HoldsCode(std::string_view head) {
  head = head.substr(0, kProgramHeadSize);
  return std::any_of(std::begin(kMagics), std::end(kMagics), [&](const Magic& m) { return matches(m, head); });
}

bool IsProgramFile(const WalkFile& file) {
  if (file.Executable || hasProgramExtension(file.DosName)) return true;
  return mayHoldCode(file.HostPath);
}
