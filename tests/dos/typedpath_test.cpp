/*
 * Checks how a path typed into an input field becomes the DOS path that is stored. Text that reads
 * as a host path is resolved against the home or current directory, matched to the host's names
 * without regard to case and expressed on the drive with the deepest root; text that reads as a
 * DOS path is kept, with its slashes turned. When no DOS form fits, nothing is stored and the form
 * carries lines of explanation instead. The fixture supplies a nested drive, a home directory and
 * names that cannot be stored.
 */
#include "dos/typedpath.h"

#include <string>

#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

// The most characters a stored path may have; it is passed with each typed text and named in the
// message for one that is too long.
constexpr size_t kPathField = 72;

// The tree of DosTree with a drive nested in C: (E: on C:\TOOLS), a home
// directory on C: and a directory that no drive holds.
class TypedPath : public DosTree {
 protected:
  // The base tree comes first, as the directories are made inside it. The new map then replaces
  // the base one, adding E: within C: so that one directory can be reached through two drives.
  void SetUp() override {
    DosTree::SetUp();
    for (const char* dir : {"c/Home/Downloads", "c/Work/My Games", "c/Work/a\\b", "c/\xD0\x96uk", "elsewhere"})
      std::filesystem::create_directories(root_ / dir);
    std::string problem;
    ASSERT_TRUE(LoadDriveMap("Zorvalink", "C=" + host("c") + ";D:HD=" + host("d") + ";E=" + host("c/Tools"), problem))
        << problem;
    home_.set("HOME", host("c/Home"));
  }

  // "@" at the start of a typed text stands for the tree's root.
  std::string typed(const std::string& text) const { return text.starts_with("@") ? root_.string() + text.substr(1) : text; }

  ScopedEnvironment home_;
};

// toupper is undefined for negative values, so a byte above 0x7F must pass through unsigned char
// first.
std::string capitals(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

struct StoredCase {
  const char* name;
  const char* typed;
  const char* stored;
};

// Typed names are in capitals, as the field delivers them, and must still find host names such as
// "My Games". A slash alone does not make a host path: "C:/WORK/X" has a drive and "\TOOLS/SUB" a
// leading backslash, so both are DOS paths.
const StoredCase kStored[] = {
    {"absolute under a drive", "@/d/DATA", "D:\\DATA"},
    {"a drive's own directory", "@/d", "D:\\"},
    {"home", "~", "C:\\HOME"},
    {"in home", "~/DOWNLOADS", "C:\\HOME\\DOWNLOADS"},
    {"a name not there yet", "~/NEW/ONE", "C:\\HOME\\NEW\\ONE"},
    {"relative", "./MY GAMES", "C:\\WORK\\MY GAMES"},
    {"relative without a dot", "MY GAMES/X.COM", "C:\\WORK\\MY GAMES\\X.COM"},
    {"up and across", "../LOWER", "C:\\LOWER"},
    {"the current directory", "./", "C:\\WORK"},
    {"the deepest drive wins", "@/c/Tools/Sub", "E:\\SUB"},
    {"reached by dot-dot, still the deepest", "~/../TOOLS", "E:\\"},
    {"a DOS path stays", "C:\\WORK\\X", "C:\\WORK\\X"},
    {"a DOS name stays", "GAMES", "GAMES"},
    {"a relative DOS path stays", "..\\GAMES", "..\\GAMES"},
    {"a DOS path with slashes", "C:/WORK/X", "C:\\WORK\\X"},
    {"the current drive's root", "\\TOOLS/SUB", "\\TOOLS\\SUB"},
    {"nothing", "", ""},
};

TEST_F(TypedPath, IsStoredInItsDosForm) {
  for (const StoredCase& c : kStored) {
    const TypedPathForm form = DosFormOfTypedPath(typed(c.typed), kPathField);
    EXPECT_TRUE(form.Stored) << c.name << ": " << (form.Problem.empty() ? "" : form.Problem[0]);
    EXPECT_EQ(form.DosPath, c.stored) << c.name;
  }
}

// A field gives capitals: the whole of a typed absolute path finds the
// host's names, so the drive of the deepest directory still holds it.
TEST_F(TypedPath, CapitalsFindTheHostsNames) {
  // Even the directories above the tree are in capitals here, so the lookup has to start from the
  // host's root.
  const TypedPathForm form = DosFormOfTypedPath(capitals(host("c/Tools/Sub")), kPathField);
  ASSERT_TRUE(form.Stored);
  EXPECT_EQ(form.DosPath, "E:\\SUB");
}

// The home directory is relative to the tree and is set for each case, since two refusals come
// from HOME itself: one holds a letter without a PC form, one is not set.
struct RefusedCase {
  const char* name;
  std::string typed;
  const char* home;  // nullptr: no HOME
  std::vector<std::string> said;  // pieces the message holds
};

TEST_F(TypedPath, IsRefusedSayingWhyAndWhatToDo) {
  // Kept as text because the advice must repeat the present map whole and append the new drive;
  // advice with only F: would lose the others.
  const std::string map = "C=" + host("c") + ";D:HD=" + host("d") + ";E=" + host("c/Tools");
  const RefusedCase cases[] = {
      {"no drive holds it",
       "@/elsewhere",
       "c/Home",
       {"No drive holds " + host("elsewhere") + ".", "ZORVALIN_DRIVES, has C: " + host("c"),
        "To add a drive for it", "ZORVALIN_DRIVES='" + map + ";F=" + host("elsewhere") + "'"}},
      {"a file: its folder gets the drive", "@/ELSEWHERE/NEW.COM", "c/Home",
       {"ZORVALIN_DRIVES='" + map + ";F=" + host("elsewhere") + "'"}},
      {"a letter the PC set lacks", "~/X", "c/\xD0\x96uk", {"\"?uk\"", "PC character set"}},
      {"a backslash in a name", "./A\\B", "c/Home", {"\"A\\B\" holds a \"\\\""}},
      {"too long", "~/" + std::string(70, 'A'), "c/Home", {"is 78 characters long", "holds 72"}},
      {"no home", "~/X", nullptr, {"HOME"}},
  };
  for (const RefusedCase& c : cases) {
    ScopedEnvironment home("HOME", c.home ? std::optional(host(c.home)) : std::nullopt);
    const TypedPathForm form = DosFormOfTypedPath(typed(c.typed), kPathField);
    EXPECT_FALSE(form.Stored) << c.name;
    EXPECT_EQ(form.DosPath, "") << c.name;
    // The lines are joined so that a piece is found on whichever line the message puts it.
    std::string message;
    for (const std::string& line : form.Problem) message += line + "\n";
    for (const std::string& piece : c.said) EXPECT_NE(message.find(piece), std::string::npos) << c.name << ":\n" << message;
  }
}

TEST_F(TypedPath, EveryLetterTakenSaysSo) {
  std::string map;
  // All 26 letters point at the same directory, which a map allows, and the closing semicolon is
  // accepted. No letter is then free to suggest.
  for (char letter = 'A'; letter <= 'Z'; ++letter) map += std::string(1, letter) + "=" + host("d") + ";";
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("Zorvalink", map, problem)) << problem;
  const TypedPathForm form = DosFormOfTypedPath(host("elsewhere"), kPathField);
  ASSERT_FALSE(form.Stored);
  // Must stop the test here, as the next line reads the third line of the message.
  ASSERT_GE(form.Problem.size(), 3u);
  EXPECT_NE(form.Problem[2].find("Every letter is taken"), std::string::npos) << form.Problem[2];
}

TEST(TypedHostPath, IsToldFromADosPath) {
  // A leading "/", "~/", "./" or "../", or "~" alone, marks a host path, and so does a slash
  // further in unless a drive or backslash leads. "~TMP" and "." have no slash and remain DOS
  // names.
  const struct {
    const char* typed;
    bool host;
  } kCases[] = {
      {"/", true},       {"/home", true},    {"~", true},         {"~/x", true},   {"./x", true},
      {"../x", true},    {"games/old", true}, {"C:\\", false},     {"c:/x", false}, {"\\x/y", false},
      {"GAMES", false},  {"..\\X", false},   {"~TMP", false},     {".", false},    {"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsTypedHostPath(c.typed), c.host) << c.typed;
}

}  // namespace
