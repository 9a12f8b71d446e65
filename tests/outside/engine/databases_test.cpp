/*
 * Checks how database files are described: name, version, date and whether they are the program's
 * own. The helpers write small files with a known header or a known modification time, and the
 * tests compare the descriptions with those values. A readable header supplies version and build
 * time; otherwise the version stays empty and the file date counts.
 */
#include "outside/engine/databases.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

constexpr int64_t kBuilt = 1736411400;  // 2025-01-09 08:30 UTC

// A .cvd as freshclam leaves it: a 512-byte head of colon-separated fields
// (build time, version, signatures, functionality level, MD5, signature,
// builder, build time in seconds), padded with spaces, then the tar.
void writeCvd(const std::string& path, const std::string& version) {
  // The time is written 08-30 because a colon would start a new field.
  std::string head = "ClamAV-VDB:09 Jan 2025 08-30 +0000:" + version + ":2071000:90:" + std::string(32, 'a') +
                     ":signature:builder:" + std::to_string(kBuilt);
  head.resize(512, ' ');
  std::ofstream(path, std::ios::binary) << head << std::string(1024, '\0');
}

void writeFileDated(const std::string& path, int64_t when) {
  std::ofstream(path) << "Sample.Sig:0:*:414243444546\n";
  const utimbuf times{static_cast<time_t>(when), static_cast<time_t>(when)};
  // Set after the temporary stream has closed, since writing would move the modification time
  // again.
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(Databases, EachFileOfADirectoryWithTheHeadersVersionOrTheFileDate) {
  TempDir dir;
  writeCvd(dir / "main.cvd", "62");
  writeCvd(dir / "daily.cld", "27500");
  writeFileDated(dir / "local.ndb", kBuilt - 86400);
  // This file and the missing path below must both drop out, which leaves four descriptions.
  std::ofstream(dir / "freshclam.dat") << "not a database";
  writeFileDated(dir / "VIRSIG.NDB", kBuilt);

  const std::vector<DatabaseFile> files = DescribeDatabases({dir.path(), dir / "missing.ndb"});
  ASSERT_EQ(files.size(), 4u);
  struct Want {
    const char* name;
    const char* version;
    int64_t date;
    bool own;
  };
  // The expected order is that of the bytes in the names, where capitals come before small
  // letters. The local file is dated a day earlier than the rest.
  const Want kWanted[] = {{"VIRSIG.NDB", "", kBuilt, true},
                          {"daily.cld", "27500", kBuilt, false},
                          {"local.ndb", "", kBuilt - 86400, false},
                          {"main.cvd", "62", kBuilt, false}};
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].Name, kWanted[i].name);
    EXPECT_EQ(files[i].Version, kWanted[i].version) << kWanted[i].name;
    EXPECT_EQ(files[i].Date, kWanted[i].date) << kWanted[i].name;
    EXPECT_EQ(files[i].Own, kWanted[i].own) << kWanted[i].name;
  }
}

TEST(Databases, AHeadThatCannotBeReadLeavesTheFileDate) {
  TempDir dir;
  // Holds a plain signature line in place of the 512-byte head.
  writeFileDated(dir / "broken.cvd", kBuilt);
  const DatabaseFile file = DescribeDatabaseFile(dir / "broken.cvd");
  EXPECT_EQ(file.Version, "");
  EXPECT_EQ(file.Date, kBuilt);
}

}  // namespace
