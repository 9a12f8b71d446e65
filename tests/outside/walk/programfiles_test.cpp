/*
 * Checks which files count as program files, that is, which ones a scan reads when not asked for
 * every file. HoldsCode is tested on first bytes alone, held in memory; IsProgramFile is then
 * tested on real files, where name, execute bit and contents can disagree.
 */
#include "outside/walk/programfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Builds one 512-byte tar header block with the mark at offset 257, where tar keeps it. The s
// suffix keeps the zero byte after "ustar", which a plain C string would drop.
std::string tarHead() {
  std::string head(512, '\0');
  head.replace(0, 8, "file.txt");
  head.replace(257, 6, "ustar\0"s);
  return head;
}

// The code flag is wider than executables: archives, office documents, PDF, HTML and mail expect
// true as well, as they can carry programs or scripts.
struct HeadCase {
  const char* name;
  std::string head;
  bool code;
};

// Some literals are split, as in "\x7F" "ELF", because a hex escape would otherwise swallow the E
// as another digit. The last row has 257 blanks and four letters, so it ends at 261 bytes, one
// letter short of "ustar".
const HeadCase kHeads[] = {
    {"DOS or Windows program", "MZ\x90\0\3\0\0\0"s, true},
    {"ELF", "\x7F" "ELF\2\1\1"s, true},
    {"Mach-O 64", "\xCF\xFA\xED\xFE\7\0\0\1"s, true},
    {"script", "#!/bin/sh\necho hi\n", true},
    {"zip, jar, Office Open XML", "PK\x03\x04\x14\0\0\0"s, true},
    {"gzip", "\x1F\x8B\x08\0"s, true},
    {"bzip2", "BZh91AY&SY", true},
    {"xz", "\xFD" "7zXZ\0\0"s, true},
    {"7z", "7z\xBC\xAF\x27\x1C\0\4"s, true},
    {"rar", "Rar!\x1A\x07\x01\0"s, true},
    {"cab", "MSCF\0\0\0\0"s, true},
    {"tar, mark at 257", tarHead(), true},
    {"cpio", "070701000000", true},
    {"OLE2: msi, old Office", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0"s, true},
    {"deb", "!<arch>\ndebian-binary", true},
    {"rpm", "\xED\xAB\xEE\xDB\3\0"s, true},
    {"RTF", "{\\rtf1\\ansi", true},
    {"PDF", "%PDF-1.7\n", true},
    {"HTML after a byte order mark and blanks", "\xEF\xBB\xBF\r\n  <!DOCTYPE HTML>\n<html>", true},
    {"HTML in any case", "<Html><body>", true},
    {"mbox", "From someone@example.com Mon Jan  1 00:00:00 2024\n", true},
    {"mail message", "Received: from mx.example.com\r\n", true},
    {"plain text", "Dear Sir, the figures are below.\n", false},
    {"text that mentions a mark later", "text first, then MZ and PK\x03\x04"s, false},
    {"PNG", "\x89PNG\r\n\x1A\n"s, false},
    {"JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, false},
    {"GIF", "GIF89a", false},
    {"RIFF sound", "RIFF\0\0\0\0WAVEfmt "s, false},
    {"MP3", "ID3\4\0\0", false},
    {"empty", "", false},
    {"a mark cut short", "PK\x03", false},
    {"tar mark beyond the head", std::string(257, ' ') + "usta", false},
};

TEST(ProgramFiles, AreKnownByTheirFirstBytes) {
  for (const HeadCase& c : kHeads) EXPECT_EQ(HoldsCode(c.head), c.code) << c.name;
}

// The name and the execute bit decide before the contents; a file that
// cannot be read is taken, so its error is reported.
TEST(ProgramFiles, NameAndExecuteBitComeFirstAndAnUnreadableFileIsTaken) {
  TempDir dir;
  auto make = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is examined.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return WalkFile{dir / name, "C:\\" + name, name, bytes.size(), false, {}};
  };
  struct Case {
    const char* name;
    WalkFile file;
    bool program;
  };
  WalkFile executable = make("RUN", "plain words");
  // Set in the record alone, not on the disk: the decision has to come from what the walk noted
  // about the file.
  executable.Executable = true;
  const Case kCases[] = {
      {"text named .COM", make("A.COM", "plain words"), true},
      {"overlay extension", make("A.OV1", "plain words"), true},
      {"execute bit", executable, true},
      {"script without an execute bit", make("RUN.TXT", "#!/usr/bin/python3\n"), true},
      {"zip named .DAT", make("A.DAT", "PK\x03\x04rest"s), true},
      {"text", make("A.TXT", "plain words"), false},
      {"missing", WalkFile{dir / "gone", "C:\\GONE", "GONE", 0, false, {}}, true},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsProgramFile(c.file), c.program) << c.name;
}

}  // namespace
