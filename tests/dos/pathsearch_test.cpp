#include "dos/pathsearch.h"

#include <string>
#include <vector>

#include "dos/paths.h"
#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

// Three directories along PATH, their host names in lower case, so that
// every DOS name is looked up without regard to case.
class PathSearch : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    for (const char* dir : {"c/bin", "c/lower/bin", "d/Data/bin"}) std::filesystem::create_directories(root_ / dir);
    path_.set("PATH", host("c/bin") + ":" + host("c/lower/bin") + ":" + host("d/Data/bin"));
  }
  void TearDown() override {
    ForgetDirectoryListings();
    DosTree::TearDown();
  }

  // Listings made by looking up each name in turn.
  static long listingsFor(const std::vector<const char*>& names) {
    const long before = DirectoryListingsRead();
    for (const char* name : names) FindOnPath(name);
    return DirectoryListingsRead() - before;
  }

  ScopedEnvironment path_;
};

const std::vector<const char*> kStartUpNames = {"SCAN.EXE", "NETSCAN.EXE", "CLEAN.EXE", "VSUM.EXE", "VIRLIST.TXT"};

TEST_F(PathSearch, KeptListingsReadEachDirectoryOnceForAllNames) {
  KeepDirectoryListings();
  const long first = listingsFor({"SCAN.EXE"});
  EXPECT_GT(first, 3) << "the current directory and all three along PATH";
  EXPECT_EQ(listingsFor(kStartUpNames), 0) << "every directory was listed for the first name";
  ForgetDirectoryListings();
  EXPECT_GT(listingsFor(kStartUpNames), static_cast<long>(kStartUpNames.size()) * 3) << "listed again for each";
}

// Along PATH /bin and /usr/bin are often one directory.
TEST_F(PathSearch, ADirectoryReachedTwoWaysIsListedOnce) {
  std::filesystem::create_directory_symlink(root_ / "c/bin", root_ / "c/alias");
  path_.set("PATH", host("c/bin"));
  KeepDirectoryListings();
  const long alone = listingsFor({"SCAN.EXE"});
  ForgetDirectoryListings();
  path_.set("PATH", host("c/bin") + ":" + host("c/alias"));
  KeepDirectoryListings();
  EXPECT_EQ(listingsFor({"SCAN.EXE"}), alone);
  makeFile("c/bin/scan.exe");
  ForgetDirectoryListings();
  path_.set("PATH", host("c/alias"));
  KeepDirectoryListings();
  EXPECT_EQ(FindOnPath("SCAN.EXE"), "C:\\ALIAS\\SCAN.EXE") << "found by the way PATH names it";
}

struct FoundCase {
  const char* name;
  std::vector<const char*> files;
  const char* look;
  const char* want;
};

const FoundCase kFound[] = {
    {"the current directory first", {"c/Work/scan.exe", "c/bin/SCAN.EXE"}, "SCAN.EXE", "C:\\WORK\\SCAN.EXE"},
    {"then PATH in order", {"c/lower/bin/Scan.Exe", "d/Data/bin/scan.exe"}, "SCAN.EXE", "C:\\LOWER\\BIN\\SCAN.EXE"},
    {"names alike but for case: the first in byte order", {"d/Data/bin/vsum.exe", "d/Data/bin/VSum.exe"},
     "VSUM.EXE", "D:\\DATA\\BIN\\VSUM.EXE"},
    {"nowhere", {}, "CLEAN.EXE", ""},
};

TEST_F(PathSearch, KeptListingsFindWhatAFreshLookFinds) {
  for (const FoundCase& c : kFound) {
    for (const char* file : c.files) makeFile(file);
    const std::string fresh = FindOnPath(c.look);
    KeepDirectoryListings();
    EXPECT_EQ(FindOnPath(c.look), fresh) << c.name;
    EXPECT_EQ(FindOnPath(c.look), c.want) << c.name << ", from the kept listings";
    ForgetDirectoryListings();
    EXPECT_EQ(fresh, c.want) << c.name;
    for (const char* file : c.files) std::filesystem::remove(root_ / file);
  }
}

// Each directory along PATH is listed for itself; its parents are not
// listed to find their names again.
TEST_F(PathSearch, ADirectoryAlongPathCostsOneListing) {
  path_.set("PATH", "");
  KeepDirectoryListings();
  const long withoutPath = listingsFor({"SCAN.EXE"});
  ForgetDirectoryListings();
  path_.set("PATH", host("d/Data/bin"));
  KeepDirectoryListings();
  EXPECT_EQ(listingsFor({"SCAN.EXE"}), withoutPath + 1);
}

// A directory whose DOS name cannot lead back to it would give a program
// that could not be started.
TEST_F(PathSearch, ADirectoryWithoutADosNameIsPassedOver) {
  std::filesystem::create_directories(root_ / "d/\xe2\x82\xac/bin");
  makeFile("d/\xe2\x82\xac/bin/scan.exe");
  makeFile("d/Data/bin/scan.exe");
  path_.set("PATH", host("d/\xe2\x82\xac/bin") + ":" + host("d/Data/bin"));
  EXPECT_EQ(FindOnPath("SCAN.EXE"), "D:\\DATA\\BIN\\SCAN.EXE");
}

// The shell runs its programs long after start-up, and the user may have
// put one in place meanwhile, from the DOS shell, in any case.
TEST_F(PathSearch, AProgramAddedAfterTheListingsAreForgottenIsFound) {
  KeepDirectoryListings();
  EXPECT_EQ(FindOnPath("SCAN.EXE"), "");
  makeFile("d/Data/bin/scan.exe");
  ForgetDirectoryListings();
  EXPECT_EQ(FindOnPath("SCAN.EXE"), "D:\\DATA\\BIN\\SCAN.EXE");
  std::filesystem::remove(root_ / "d/Data/bin/scan.exe");
  EXPECT_EQ(FindOnPath("SCAN.EXE"), "") << "and one removed is gone";
}

}  // namespace
