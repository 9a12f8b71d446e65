#include "outside/walk/shownname.h"

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

// "Привет", a name the PC set has no letters for.
const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

struct FormCase {
  const char* name;
  std::string hostPath, shown;
};

// Only what a terminal would take as a command, or bytes that are no
// UTF-8, are lost; every letter stays.
TEST(HostForm, KeepsEveryPrintableCharacterAndNothingElse) {
  const FormCase kCases[] = {
      {"letters of any script", "/srv/" + kCyrillic + "/caf\xC3\xA9", "/srv/" + kCyrillic + "/caf\xC3\xA9"},
      {"an escape", "/srv/a\x1B[2Jb", "/srv/a?[2Jb"},
      {"a C1 control in UTF-8", "/srv/a\xC2\x9B" "b", "/srv/a?b"},
      {"DEL", "/srv/a\x7F", "/srv/a?"},
      {"Latin-1, not UTF-8", "/srv/caf\xE9.com", "/srv/caf?.com"},
      {"a sequence cut short", "/srv/x\xD0", "/srv/x?"},
      {"an overlong slash", "/srv/\xC0\xAF", "/srv/??"},
  };
  for (const FormCase& c : kCases) EXPECT_EQ(HostForm(c.hostPath), c.shown) << c.name;
}

using ShownName = DosTree;

TEST_F(ShownName, ADosPathOnlyWhereItNamesTheFileExactly) {
  const FormCase kCases[] = {
      {"a drive's file", host("c/Work/game.com"), "C:\\WORK\\GAME.COM"},
      {"national letters of the PC set", host("c/Work/Caf\xC3\xA9"), "C:\\WORK\\CAF\x90"},
      {"a name without a PC form", host("c/Work/" + kCyrillic + "/x.com"), host("c/Work/" + kCyrillic + "/x.com")},
      {"off every drive", host("elsewhere/x.com"), host("elsewhere/x.com")},
  };
  for (const FormCase& c : kCases) EXPECT_EQ(ShownPath(c.hostPath), c.shown) << c.name;
}

TEST_F(ShownName, ANameInADirectoryFollowsTheSameRule) {
  EXPECT_EQ(ShownPathIn("C:\\WORK", host("c/Work"), "caf\xC3\xA9"), "C:\\WORK\\CAF\x90");
  EXPECT_EQ(ShownPathIn("C:\\", host("c"), "x.com"), "C:\\X.COM");
  EXPECT_EQ(ShownPathIn("C:\\WORK", host("c/Work"), kCyrillic), host("c/Work/" + kCyrillic));
  // Below a host path everything is a host path, a PC name too.
  EXPECT_EQ(ShownPathIn(host("c/Work/" + kCyrillic), host("c/Work/" + kCyrillic), "a.com"),
            host("c/Work/" + kCyrillic + "/a.com"));
}

TEST(PcText, AHostPathInPassingLosesOnlyWhatThePcSetLacks) {
  EXPECT_EQ(PcText("C:\\CAF\x90"), "C:\\CAF\x90") << "a DOS path is PC text already";
  EXPECT_EQ(PcText("/srv/caf\xC3\xA9/" + kCyrillic), "/srv/caf\x82/??????");
}

}  // namespace
