#include "dos/files.h"

#include <sys/stat.h>

#include <cstdint>

#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

using Files = DosTree;

TEST_F(Files, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo(host("c/Work/PIPE.CFG").c_str(), 0600), 0);
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile("C:\\WORK\\PIPE.CFG", bytes)) << "a FIFO with no writer neither hangs nor reads";
  EXPECT_FALSE(ReadWholeFile("C:\\TOOLS", bytes)) << "a directory";
  EXPECT_FALSE(ReadWholeFile("C:\\WORK\\NONE", bytes));
  makeFile("c/Work/REAL.CFG", "abc");
  ASSERT_TRUE(ReadWholeFile("C:\\WORK\\REAL.CFG", bytes));
  EXPECT_EQ(bytes, "abc");
}

struct ReadCase {
  const char* name;
  size_t size, limit, want;
};

const ReadCase kReads[] = {
    {"empty", 0, SIZE_MAX, 0},
    {"one byte", 1, SIZE_MAX, 1},
    {"a large file whole", 300000, SIZE_MAX, 300000},
    {"the start of a file", 300000, 21, 21},
    {"a limit past the end", 20, 21, 20},
};

TEST_F(Files, ReadsAsMuchAsThereIsUpToTheLimit) {
  for (const ReadCase& c : kReads) {
    std::string bytes(c.size, ' ');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    makeFile("c/Work/READ.TXT", bytes);
    std::string read = "old";
    ASSERT_TRUE(ReadFileStart("C:\\WORK\\READ.TXT", c.limit, read)) << c.name;
    EXPECT_EQ(read, bytes.substr(0, c.want)) << c.name;
  }
}

// Such a file says it is empty and yet has text.
TEST_F(Files, AFileThatDoesNotKnowItsSizeIsReadWhole) {
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("C=" + host("c") + ";P=/proc/self", problem)) << problem;
  std::string maps;
  ASSERT_TRUE(ReadWholeFile("P:\\SMAPS", maps));
  EXPECT_GT(maps.size(), 4096u) << "more than a first read takes";
  EXPECT_EQ(maps.back(), '\n');
  EXPECT_NE(maps.find("Rss:"), std::string::npos);
}

TEST_F(Files, AReadOnlyFileIsNotReplaced) {
  makeFile("c/Work/SETUP.DTP", "old");
  chmod(host("c/Work/SETUP.DTP").c_str(), 0444);
  EXPECT_FALSE(ReplaceWholeFile("C:\\WORK\\SETUP.DTP", "new"));
  EXPECT_EQ(FileText(host("c/Work/SETUP.DTP")), "old");
  EXPECT_EQ(std::filesystem::status(host("c/Work/SETUP.DTP")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

TEST_F(Files, ALinkStaysALinkAndItsTargetIsReplaced) {
  makeFile("d/Data/real.dtp", "old");
  chmod(host("d/Data/real.dtp").c_str(), 0640);
  std::filesystem::create_symlink("../../d/Data/real.dtp", host("c/Work/LINK.DTP"));
  std::filesystem::create_symlink("LINK.DTP", host("c/Work/CHAIN.DTP"));
  ASSERT_TRUE(ReplaceWholeFile("C:\\WORK\\CHAIN.DTP", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(host("c/Work/CHAIN.DTP")));
  EXPECT_TRUE(std::filesystem::is_symlink(host("c/Work/LINK.DTP")));
  EXPECT_EQ(FileText(host("d/Data/real.dtp")), "new");
  EXPECT_EQ(std::filesystem::status(host("d/Data/real.dtp")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640))
      << "the target keeps its permission";
  for (const auto& entry : std::filesystem::directory_iterator(host("d/Data")))
    EXPECT_EQ(entry.path().filename(), "real.dtp") << "the temporary file lay beside the target";
}

TEST_F(Files, ALoopOfLinksIsNoFile) {
  std::filesystem::create_symlink("B.DTP", host("c/Work/A.DTP"));
  std::filesystem::create_symlink("A.DTP", host("c/Work/B.DTP"));
  EXPECT_FALSE(ReplaceWholeFile("C:\\WORK\\A.DTP", "new"));
}

}  // namespace
