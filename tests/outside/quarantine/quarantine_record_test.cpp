/*
 * Pins the text record kept for a quarantined file: its exact bytes, what survives a write and a
 * read, and which damaged texts the reader turns down. Entries start from one sample;
 * QuarantineRecordText makes the text, and ParseQuarantineRecord reads it into an entry or returns
 * false with a reason. With and Without edit the sample's text, so that a damaged record differs
 * from a good one in a single line.
 */
#include "outside/quarantine/quarantine_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The numbers all differ from one another, so a writer or reader that swaps two fields fails a
// comparison.
QuarantineEntry SampleEntry() {
  QuarantineEntry entry;
  entry.OriginalHost = "/home/ann/work/EICAR.COM";
  entry.OriginalDos = "C:\\WORK\\EICAR.COM";
  entry.VirusName = "Zorvalink.Demo.Kestrel-1";
  entry.QuarantinedAt = 1797400000;
  entry.Uid = 1000;
  entry.Gid = 100;
  entry.Mode = 0640;
  entry.ModifiedNs = 1797300000123456789;
  entry.AccessedNs = 1797300001000000000;
  entry.Size = 68;
  return entry;
}

// The stored form is read by later versions, so it is pinned here byte for byte.
TEST(QuarantineRecord, HasTheStoredForm) {
  QuarantineEntry entry = SampleEntry();
  // Covers the ways a host byte is stored: the space, the percent sign, the newline and both UTF-8
  // bytes become %XX, while = stays as it is. The reader must therefore split a line at its first
  // =.
  entry.OriginalHost = "/tmp/a b%=\n\xC3\xA9";
  EXPECT_EQ(QuarantineRecordText(entry),
            "format=1\n"
            "host=/tmp/a%20b%25=%0A%C3%A9\n"
            "dos=C:\\WORK\\EICAR.COM\n"
            "virus=Zorvalink.Demo.Kestrel-1\n"
            "quarantined=1797400000\n"
            "uid=1000\n"
            "gid=100\n"
            "mode=0640\n"
            "modified-ns=1797300000123456789\n"
            "accessed-ns=1797300001000000000\n"
            "size=68\n");
}

TEST(QuarantineRecord, ReadsBackWhatItWrote) {
  struct RoundCase {
    const char* name;
    void (*change)(QuarantineEntry&);
  };
  const RoundCase kCases[] = {
      {"sample", [](QuarantineEntry&) {}},
      {"every byte but NUL in the host path",
       [](QuarantineEntry& e) {
         // The path needs the slash and something after it, since the reader refuses both tmp/x
         // and a bare /.
         e.OriginalHost = "/";
         // Starts at 1 because the reader refuses a stored %00. The finished path is 256 bytes
         // long.
         for (int byte = 1; byte < 256; ++byte) e.OriginalHost += static_cast<char>(byte);
       }},
      {"empty DOS path", [](QuarantineEntry& e) { e.OriginalDos = ""; }},
      {"widest numbers",
       [](QuarantineEntry& e) {
         e.Uid = e.Gid = std::numeric_limits<uint32_t>::max();
         // The highest mode the reader takes; 17777 is refused below.
         e.Mode = 07777;
         e.Size = std::numeric_limits<uint64_t>::max();
         e.ModifiedNs = std::numeric_limits<int64_t>::max();
         e.QuarantinedAt = std::numeric_limits<int64_t>::max();
       }},
      {"before 1970",
       [](QuarantineEntry& e) {
         e.ModifiedNs = e.AccessedNs = -1;
         // One day before the epoch in seconds, where the two fields above count nanoseconds.
         e.QuarantinedAt = -86400;
       }},
  };
  for (const auto& c : kCases) {
    QuarantineEntry written = SampleEntry();
    c.change(written);
    QuarantineEntry read;
    std::string problem;
    ASSERT_TRUE(ParseQuarantineRecord(QuarantineRecordText(written), read, problem)) << c.name << ": " << problem;
    EXPECT_EQ(read.OriginalHost, written.OriginalHost) << c.name;
    EXPECT_EQ(read.OriginalDos, written.OriginalDos) << c.name;
    EXPECT_EQ(read.VirusName, written.VirusName) << c.name;
    EXPECT_EQ(read.QuarantinedAt, written.QuarantinedAt) << c.name;
    EXPECT_EQ(read.Uid, written.Uid) << c.name;
    EXPECT_EQ(read.Gid, written.Gid) << c.name;
    EXPECT_EQ(read.Mode, written.Mode) << c.name;
    EXPECT_EQ(read.ModifiedNs, written.ModifiedNs) << c.name;
    EXPECT_EQ(read.AccessedNs, written.AccessedNs) << c.name;
    EXPECT_EQ(read.Size, written.Size) << c.name;
  }
}

// ESC, BEL and DEL each come back as one ?, so a listed DOS path or virus name cannot drive the
// terminal. The host path is not treated this way: it has to come back byte for byte.
TEST(QuarantineRecord, ShownTextsCarryNoControlBytes) {
  QuarantineEntry written = SampleEntry();
  written.OriginalDos = "C:\\\x1B[2J";
  written.VirusName = "Bad\x07Name\x7F";
  QuarantineEntry read;
  std::string problem;
  ASSERT_TRUE(ParseQuarantineRecord(QuarantineRecordText(written), read, problem)) << problem;
  EXPECT_EQ(read.OriginalDos, "C:\\?[2J");
  EXPECT_EQ(read.VirusName, "Bad?Name?");
}

// Puts the value in raw, so a case can hold bytes the writer would have escaped. The key must be
// one the sample writes. With("mode", "0698") turns mode=0640 into mode=0698; the last substr
// starts at the old newline and so keeps it.
std::string With(const std::string& key, const std::string& value) {
  const std::string good = QuarantineRecordText(SampleEntry());
  const size_t start = good.find(key + "=");
  return good.substr(0, start) + key + "=" + value + good.substr(good.find('\n', start));
}

// The + 1 steps past the newline, or a blank line would stay where the key was.
std::string Without(const std::string& key) {
  const std::string good = QuarantineRecordText(SampleEntry());
  const size_t start = good.find(key + "=");
  return good.substr(0, start) + good.substr(good.find('\n', start) + 1);
}

TEST(QuarantineRecord, DamageIsFoundAndNamed) {
  const std::string good = QuarantineRecordText(SampleEntry());
  struct DamageCase {
    const char* name;
    std::string text;
    const char* says;
  };
  // The noise gives its length, 7, because it begins with a NUL that would end a C string at once.
  // Cutting 3 bytes leaves the text ending in "size=" without a newline, which must be reported as
  // cut short and not as a bad size. 4294967296 is one more than 32 bits can hold.
  const std::vector<DamageCase> kCases = {
      {"empty", "", "cut short"},
      {"binary noise", std::string("\x00\xFF\x1B[2J\n", 7), "not key=value"},
      {"cut short", good.substr(0, good.size() - 3), "cut short"},
      {"no key", "=x\n" + good, "not key=value"},
      {"a key twice", good + "uid=0\n", "twice"},
      {"no host", Without("host"), "no host"},
      {"no size", Without("size"), "no size"},
      {"another format", With("format", "2"), "format"},
      {"relative host", With("host", "tmp/x"), "host"},
      {"root as the host", With("host", "/"), "host"},
      {"broken escape", With("host", "/tmp/%G1"), "host"},
      {"escape cut short", With("host", "/tmp/%4"), "host"},
      {"NUL in the host", With("host", "/tmp/%00x"), "host"},
      {"raw space in a value", With("virus", "two words"), "virus"},
      {"raw high byte", With("dos", "C:\\\xC3\xA9"), "dos"},
      {"carriage return", With("size", "68\r"), "size"},
      {"mode too large", With("mode", "17777"), "mode"},
      {"mode not octal", With("mode", "0698"), "mode"},
      {"uid past 32 bits", With("uid", "4294967296"), "uid"},
      {"negative gid", With("gid", "-1"), "gid"},
      {"size with a sign", With("size", "+5"), "size"},
      {"negative size", With("size", "-5"), "size"},
      {"time past 64 bits", With("modified-ns", "99999999999999999999"), "modified-ns"},
      {"no digits", With("accessed-ns", ""), "accessed-ns"},
      {"trailing junk", With("quarantined", "12x"), "quarantined"},
  };
  for (const auto& c : kCases) {
    QuarantineEntry entry;
    std::string problem;
    EXPECT_FALSE(ParseQuarantineRecord(c.text, entry, problem)) << c.name;
    // Only a part of the message is matched, so the wording around it can change.
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.name << ": " << problem;
  }
}

TEST(QuarantineRecord, UnknownKeysAreLeftForLaterVersions) {
  QuarantineEntry entry;
  std::string problem;
  EXPECT_TRUE(ParseQuarantineRecord(QuarantineRecordText(SampleEntry()) + "note=later\n", entry, problem)) << problem;
}

}  // namespace
