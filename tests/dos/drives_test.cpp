/*
 * Loads drive maps from text or from the environment and checks what the lookups then report:
 * roots, kinds, texts, free letters and drive types. The map is state shared by the whole process,
 * so the tests that load one without the DriveTypes fixture finish with ResetDriveMap. Drive types
 * also depend on the mount table, which the fixture replaces with made-up text so that the result
 * does not vary with the host's disks.
 */
#include "dos/drives.h"

#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

struct MapCase {
  const char* name;
  const char* text;
  bool ok;
  // An empty string is found in any message, so the accepted maps pass this check as well.
  const char* named;  // what the message must quote
};

// Letters and types are taken in either case and empty entries are skipped, but a text with no
// entry at all is refused.
const MapCase kMaps[] = {
    {"plain", "C=/", true, ""},
    {"types and empty entries", "a:fd=/media;;C=/;f:ND=/srv;", true, ""},
    {"no equals", "C/", false, "\"C/\""},
    {"relative directory", "C=tmp", false, "\"C=tmp\""},
    {"not a letter", "1=/", false, "\"1=/\""},
    {"unknown type", "C:XD=/", false, "\"C:XD=/\""},
    {"twice", "C=/;c=/tmp", false, "drive C: twice"},
    {"nothing", ";", false, "names no drive"},
};

TEST(DriveMap, Entries) {
  for (const MapCase& c : kMaps) {
    std::string problem;
    EXPECT_EQ(LoadDriveMap("Zorvalink", c.text, problem), c.ok) << c.name;
    EXPECT_NE(problem.find(c.named), std::string::npos) << c.name << ": " << problem;
    if (!c.ok) {
      EXPECT_NE(problem.find("ZORVALIN_DRIVES"), std::string::npos) << "the message shows the form";
    }
  }
  ResetDriveMap();
}

TEST(DriveMap, ABadMapChangesNothing) {
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "D=/tmp", problem));
  // The entry for C is good and comes before the bad one, so C would be mapped if entries took
  // effect while being read.
  EXPECT_FALSE(LoadDriveMap("Zorvalink", "C=/;X", problem));
  EXPECT_TRUE(MappingOf('D').Mapped);
  EXPECT_FALSE(MappingOf('C').Mapped);
  ResetDriveMap();
  EXPECT_EQ(MappingOf('C').Root, "/");
}

TEST(DriveMap, TextForMessages) {
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "F=/srv/x/;c=/", problem));
  // The text is in letter order, with capital letters and without the closing slash of a root.
  EXPECT_EQ(DriveMapText(), "C: /, F: /srv/x");
  ResetDriveMap();
}

// The form a user copies to add a drive, and the letter a new one gets.
TEST(DriveMap, EntriesAndTheFreeLetter) {
  // The expected entries are in the form that LoadDriveMap reads, with a type shown only where the
  // map gave one. Letters after C are offered first: the first map leaves B free as well, yet D is
  // chosen. A comes up only when C to Z are taken. A null entries field skips the text check.
  const struct {
    const char* map;
    const char* entries;
    char free;
  } kCases[] = {
      {"a:fd=/media;C=/;f:ND=/srv/;g:hd=/x", "A:FD=/media;C=/;F:ND=/srv;G:HD=/x", 'D'},
      {"C=/;D=/home;E=/x", "C=/;D=/home;E=/x", 'F'},
      {"C=/;D=/a;E=/a;F=/a;G=/a;H=/a;I=/a;J=/a;K=/a;L=/a;M=/a;N=/a;O=/a;P=/a;Q=/a;R=/a;S=/a;T=/a;U=/a;V=/a;W=/a;"
       "X=/a;Y=/a;Z=/a",
       nullptr, 'A'},
  };
  for (const auto& c : kCases) {
    std::string problem;
    ASSERT_TRUE(LoadDriveMap("Zorvalink", c.map, problem)) << problem;
    if (c.entries) {
      EXPECT_EQ(DriveMapEntries(), c.entries) << c.map;
    }
    EXPECT_EQ(FreeDriveLetter(), c.free) << c.map;
  }
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "A=/a;B=/a;C=/;D=/a;E=/a;F=/a;G=/a;H=/a;I=/a;J=/a;K=/a;L=/a;M=/a;N=/a;O=/a;"
                                        "P=/a;Q=/a;R=/a;S=/a;T=/a;U=/a;V=/a;W=/a;X=/a;Y=/a;Z=/a",
                           problem));
  EXPECT_EQ(FreeDriveLetter(), 0) << "every letter taken";
  ResetDriveMap();
}

TEST(DriveMap, WithoutAMapTheHostLooksLikeAPc) {
  struct DefaultCase {
    const char* name;
    // No value leaves the variable unset, which is kept apart from an empty one.
    std::optional<std::string> map, home;
    const char* homeRoot;  // D:, or "" for none
  };
  const DefaultCase cases[] = {
      {"unset", std::nullopt, "/home/ann", "/home/ann"},
      {"set but empty", "", "/home/ann/", "/home/ann"},
      {"home is the root", std::nullopt, "/", ""},
      {"no home", std::nullopt, std::nullopt, ""},
      {"relative home", std::nullopt, "ann", ""},
  };
  for (const DefaultCase& c : cases) {
    ScopedEnvironment env;
    env.put(kDriveMapVariable, c.map);
    env.put("HOME", c.home);
    std::string problem;
    // A map left from before; E must be gone afterwards, which proves that the defaults replace it
    // and are not added to it.
    ASSERT_TRUE(LoadDriveMap("Zorvalink", "E=/tmp", problem));
    ASSERT_TRUE(LoadDriveMapFromEnvironment("Zorvalink", problem)) << c.name << ": " << problem;
    EXPECT_FALSE(MappingOf('E').Mapped) << c.name;
    EXPECT_EQ(MappingOf('A').Root, "/media") << c.name;
    EXPECT_EQ(MappingOf('A').Kind, DriveKind::Removable) << c.name;
    EXPECT_EQ(MappingOf('C').Root, "/") << c.name;
    EXPECT_EQ(MappingOf('D').Mapped, *c.homeRoot != '\0') << c.name;
    if (*c.homeRoot) {
      EXPECT_EQ(MappingOf('D').Root, c.homeRoot) << c.name;
      std::string rest;
      // Both C: at "/" and D: at "/home/ann" contain this path.
      EXPECT_EQ(DriveHolding("/home/ann/Mail", rest), 'D') << "the longest root wins";
    }
  }
  ResetDriveMap();
}

// Mounts: the tree's c on a fixed disk, d on a removable stick, n on NFS.
std::string& mountTextRef() {
  // Filled by SetUp with the paths of the current tree and read again whenever the mount source is
  // asked.
  static std::string text;
  return text;
}
bool removableSource(std::string_view source) { return source.rfind("/dev/sdb", 0) == 0; }

class DriveTypes : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    std::filesystem::create_directories(root_ / "n");
    std::filesystem::create_directories(root_ / "with blank");
    // Each line gives source, mount point, file system type and options. The tree's c has no line
    // of its own and falls under "/". A mount table writes a blank as \040, so the last mount
    // point must be decoded before it matches "with blank".
    mountTextRef() = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + host("d") + " vfat rw 0 0\nserver:/x " + host("n") +
                     " nfs4 rw 0 0\n/dev/sdb2 " + std::string(root_ / "with\\040blank") + " vfat rw 0 0\n";
    SetMountInfoSource(MountInfoSource{[] { return mountTextRef(); }, removableSource});
  }
};

TEST_F(DriveTypes, FromTheMountTableOrTheMap) {
  std::string problem;
  // The directory "gone" is never made. H points to the same fixed disk as C, so only its FD type
  // can make it removable.
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "A=" + host("d") + ";C=" + host("c") + ";F=" + host("n") + ";G=" + host("gone") +
                               ";H:FD=" + host("c") + ";I=" + host("with blank"),
                           problem))
      << problem;
  EXPECT_EQ(DriveType('A'), 1) << "removable";
  EXPECT_EQ(DriveType('C'), 2) << "fixed";
  EXPECT_EQ(DriveType('F'), 4) << "remote";
  EXPECT_EQ(DriveType('G'), 0) << "directory missing";
  EXPECT_EQ(DriveType('B'), 0) << "not mapped";
  EXPECT_EQ(DriveType('H'), 1) << "the map's type wins";
  EXPECT_EQ(DriveType('I'), 1) << "an escaped blank in a mount point";
  // With its directory missing, only a drive typed FD remains a drive.
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "A:FD=" + host("gone") + ";B:ND=" + host("gone") + ";C:HD=" + host("gone"), problem));
  EXPECT_EQ(DriveType('A'), 1) << "an empty diskette drive is still a drive";
  EXPECT_EQ(DriveType('B'), 0) << "a network drive whose directory is missing is absent";
  EXPECT_EQ(DriveType('C'), 0) << "so is a fixed one";
}

}  // namespace
