/*
 * Checks the translation between DOS paths and host paths in both directions, over a tree with
 * drives C: and D: and C:\WORK as the current directory. Towards the host, the parts of a DOS path
 * are looked up without regard to case and take the spelling found on disk; towards DOS, names
 * become capitals in the PC character set. Most cases stand in tables run by one loop, and tests
 * that need special names add them to the tree first.
 */
#include "dos/paths.h"

#include "support/dos_tree.h"

namespace {

using Paths = DosTree;

struct ToHostCase {
  const char* name;
  const char* dos;
  const char* host;  // relative to the tree
};

// The start is C:\WORK, so "..\LOWER" climbs to the root of C: and finds the host's "lower" there.
// D: is not the current drive, so "D:DATA" counts from its root.
const ToHostCase kToHost[] = {
    {"drive root", "C:\\", "c"},
    {"exact case", "C:\\Tools\\Sub", "c/Tools/Sub"},
    {"any case finds the host's", "c:\\TOOLS\\sub\\", "c/Tools/Sub"},
    {"forward slashes", "C:/tools/SUB", "c/Tools/Sub"},
    {"a name not there keeps its case", "C:\\TOOLS\\New.Dtp", "c/Tools/New.Dtp"},
    {"dot and dot-dot", "C:\\TOOLS\\.\\SUB\\..\\..\\WORK", "c/Work"},
    {"never above the root", "C:\\..\\..\\..\\TOOLS", "c/Tools"},
    {"no drive: the current drive", "\\TOOLS", "c/Tools"},
    {"relative: the current directory", "SETUP.DTP", "c/Work/SETUP.DTP"},
    {"relative with dot-dot", "..\\LOWER", "c/lower"},
    {"dot", ".", "c/Work"},
    {"drive alone on the current drive", "C:", "c/Work"},
    {"another drive starts at its root", "D:DATA", "d/Data"},
    {"repeated separators", "C:\\\\TOOLS\\\\\\SUB", "c/Tools/Sub"},
};

TEST_F(Paths, DosToHost) {
  for (const ToHostCase& c : kToHost) {
    std::string host;
    ASSERT_TRUE(DosToHost(c.dos, host)) << c.name;
    EXPECT_EQ(host, this->host(c.host)) << c.name;
  }
}

// Shown beside a DOS path: the host's own case, PC letters as PC letters,
// what the PC set lacks as "?".
TEST_F(Paths, AHostPathIsShownInPcCharacters) {
  EXPECT_EQ(ShownHostPath("c:\\tools"), host("c/Tools"));
  EXPECT_EQ(ShownHostPath("E:\\X"), "") << "no drive holds it";
  EXPECT_EQ(ShownHostPath("C:\\TOOLS\\Caf\x82 x"), host("c/Tools") + "/Caf\x82 x") << "a name not there keeps its form";
  EXPECT_EQ(HostPathText("/srv/Caf\xC3\xA9 \x1B[2J/\xD0\x9F"), "/srv/Caf\x82 ?[2J/?") << "in a message, nothing acts";
}

// A DOS name finds a host name that differs only in case, national letters
// included; names with letters the PC set lacks never meet in their "?".
TEST_F(Paths, NationalLettersAreFoundWithoutRegardToCase) {
  makeFile("c/Tools/Caf\xC3\xA9.dtp", "");
  makeFile("c/Tools/\xD0\x96uk/a", "");
  // The literal is split because "\x96a" would be read as one longer hex escape. This name and the
  // one above both begin with a letter that shows as "?", yet neither may answer to a DOS name
  // holding "?".
  makeFile("c/Tools/\xD0\x96" "ar/a", "");
  const struct {
    const char* name;
    const char* dos;
    const char* host;
  } cases[] = {
      {"capital \x90 finds \xC3\xA9", "C:\\TOOLS\\CAF\x90.DTP", "c/Tools/Caf\xC3\xA9.dtp"},
      {"small \x82 finds it too", "C:\\TOOLS\\caf\x82.DTP", "c/Tools/Caf\xC3\xA9.dtp"},
      {"no PC form: no neighbour", "C:\\TOOLS\\?UK", "c/Tools/?UK"},
  };
  for (const auto& c : cases) {
    std::string hostPath;
    ASSERT_TRUE(DosToHost(c.dos, hostPath)) << c.name;
    EXPECT_EQ(hostPath, host(c.host)) << c.name;
  }
}

TEST_F(Paths, DosToHostRefusesUnmappedDrivesAndNul) {
  std::string host;
  EXPECT_FALSE(DosToHost("E:\\X", host));
  // The length 6 keeps the NUL and the B after it in the string; built from the bare literal it
  // would end at A.
  EXPECT_FALSE(DosToHost(std::string("C:\\A\0B", 6), host));
}

// Both files must exist at once, so the host file system has to tell case apart. "R" (0x52) sorts
// before "r" (0x72), which is why README.txt wins when no spelling matches exactly.
TEST_F(Paths, SeveralCaseMatchesChooseTheSameOneEveryTime) {
  makeFile("c/lower/readme.txt");
  makeFile("c/lower/README.txt");
  std::string host;
  ASSERT_TRUE(DosToHost("C:\\LOWER\\Readme.TXT", host));
  EXPECT_EQ(host, this->host("c/lower/README.txt")) << "the first in byte order";
  ASSERT_TRUE(DosToHost("C:\\LOWER\\readme.txt", host));
  EXPECT_EQ(host, this->host("c/lower/readme.txt")) << "an exact match wins";
}

struct ToDosCase {
  const char* name;
  const char* host;  // relative to the tree, or absolute when it starts with "/"
  const char* dos;
};

const ToDosCase kToDos[] = {
    {"root", "c", "C:\\"},
    {"names in capitals", "c/Tools/Sub", "C:\\TOOLS\\SUB"},
    {"trailing slash", "c/Tools/", "C:\\TOOLS"},
    {"dot-dot worked out", "c/Tools/../lower", "C:\\LOWER"},
    {"other drive", "d/Data/x.txt", "D:\\DATA\\X.TXT"},
    {"outside every drive", "/", ""},
    {"a name CP437 lacks", "c/\xE2\x82\xACuro", "C:\\?URO"},
    {"a national letter", "c/\xC3\xA4pfel", "C:\\\x8E" "PFEL"},
};

TEST_F(Paths, HostToDos) {
  for (const ToDosCase& c : kToDos) {
    const std::string host = c.host[0] == '/' ? std::string(c.host) : this->host(c.host);
    EXPECT_EQ(HostToDos(host), c.dos) << c.name;
  }
}

TEST_F(Paths, LongestRootWins) {
  std::string problem;
  // C: now starts at the tree's root and E: inside it. Both hold c/Tools/Sub, and the longer root
  // gives E:\SUB; c/lower lies only under C:, where "c" itself becomes a directory.
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "C=" + host("") + ";E=" + host("c/Tools"), problem)) << problem;
  EXPECT_EQ(HostToDos(host("c/Tools/Sub")), "E:\\SUB");
  EXPECT_EQ(HostToDos(host("c/lower")), "C:\\C\\LOWER");
}

TEST_F(Paths, CurrentDirectory) {
  EXPECT_EQ(DosCurrentDirectory(), "C:\\WORK");
  std::string dir;
  EXPECT_TRUE(CurrentDirectoryMapped(dir));
  // This moves the whole process. "/" lies on no drive, so the call below returns false but still
  // fills in the directory.
  std::filesystem::current_path("/");
  EXPECT_FALSE(CurrentDirectoryMapped(dir)) << "the start refuses this";
  EXPECT_EQ(dir, "/");
}

struct SplitCase {
  const char* path;
  const char* drive;
  const char* directory;
};

// The directory has no closing backslash except at the root, which keeps "\" distinct from the
// empty result of a bare name.
const SplitCase kSplits[] = {
    {"C:\\TOOLS\\ZORVALIN.EXE", "C", "\\TOOLS"},
    {"c:\\ZORVALIN.EXE", "C", "\\"},
    {"D:\\A\\B\\C.TXT", "D", "\\A\\B"},
    {"ZORVALIN.EXE", "", ""},
};

TEST(DriveAndDirectory, OfAPath) {
  for (const SplitCase& c : kSplits) {
    EXPECT_EQ(DriveOf(c.path), c.drive) << c.path;
    EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  }
}

// A host path's directory, and a name put back in it.
TEST(HostDirectory, OfAPathAndANameInIt) {
  // A bare name gets "." as its directory, so joining still gives a usable relative path; after
  // "/" no second slash is added.
  const struct {
    const char* path;
    const char* directory;
    const char* rejoined;
  } kCases[] = {
      {"/srv/av/ZVCODES.AV", "/srv/av", "/srv/av/ZVCODES.AV"},
      {"/ZVCODES.AV", "/", "/ZVCODES.AV"},
      {"ZVCODES.AV", ".", "./ZVCODES.AV"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HostDirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(HostPathIn(c.directory, "ZVCODES.AV"), c.rejoined) << c.path;
  }
}

}  // namespace
