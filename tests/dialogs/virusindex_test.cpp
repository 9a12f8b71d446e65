/*
 * Drives the virus index through three stages: building it from VIRLIST.TXT, loading it as a pick
 * list, and picking a tag into the setup's virus name. The fixture lays out a DOS tree and a
 * headless screen, and each test writes a list or index file, runs the code under test and reads
 * back the file, the screen cells or the setup field. The list's file time links the stages: a
 * build stores it in CurrentSetup, and loading compares the two to decide whether to build again.
 * Keys are queued before a dialog opens, because the headless screen cannot wait for more.
 */
#include "dialogs/virusindex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dialogs/fields.h"
#include "dialogs/helphooks.h"
#include "dialogs/inputdialogs.h"
#include "dos/find.h"
#include "dos/textfile.h"
#include "menu/picklist.h"
#include "outside/virlist/virlist.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/status.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/screen_reading.h"
#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<KeyCode>;

constexpr uint8_t kTopLeft = 0xDA;
constexpr const char* kList = "c/Work/VIRLIST.TXT";
constexpr const char* kIndex = "c/Tools/ZORVALIN.VIR";

// A line of the virus list with its "Clean-Up" mark starting at a column.
std::string listLine(const std::string& text, size_t markColumn = 24) {
  // Columns count from 1, so the text is padded or cut to markColumn - 1 characters. With the
  // default 24, "[ABC] Abc-1" grows from 11 to 23 characters and the mark begins in column 24.
  std::string line = text;
  line.resize(markColumn - 1, ' ');
  return line + "Clean-Up   remover knows it";
}

// What the index file holds for these tags: the count, then the tags.
std::string indexText(const Lines& tags) {
  Lines lines{std::to_string(tags.size())};
  lines.insert(lines.end(), tags.begin(), tags.end());
  return DosText(lines);
}

class VirusIndex : public DosTree {
 protected:
  // The base class must run first, since the tree has to exist before files are made in it.
  // WorkDir is the directory the index is written to, and has to agree with kIndex.
  void SetUp() override {
    DosTree::SetUp();
    UseHeadlessScreen(25);
    SetDefaultSetup();
    SetDefaultColours(true);
    PickListInit();
    WorkDir = "C:\\TOOLS\\";
  }
  // SetUp runs once for a test, so a test that opens the dialog several times calls this in
  // between to drop the screen and field state of the previous round.
  void fresh() {
    UseHeadlessScreen(25);
    ResetFieldEngine();
  }

  void writeList(const Lines& lines) const { makeFile(kList, DosText(lines)); }
  std::string index() const { return FileText(host(kIndex)); }
  // Reads the time back from the file, as the tested code would see it. A failed read is reported
  // as a test failure and yields 0.
  uint32_t listStamp() const {
    uint32_t stamp = 0;
    EXPECT_TRUE(FileDosTime("C:\\WORK\\VIRLIST.TXT", stamp));
    return stamp;
  }

  // The tag dialog with a list and an index to pick from.
  void usePicker(const Lines& tags) {
    makeFile(kIndex, indexText(tags));
    writeList({listLine("[Other]")});
    // The stamp can only be taken once the list is written. Being equal to the list's time it
    // keeps the index from being rebuilt; a wrong rebuild would show "[Other]" in place of the
    // given tags.
    SetVirusListStamp(CurrentSetup, listStamp());
    VirusListFound = true;
    VirusIndexExists = true;
  }

  // True when the dialog closed by itself. False means it was still waiting when the queued keys
  // were used up, which leaves its screen in place for the checks that follow.
  bool dialogEnds() {
    return EndsBeforeKeysRunOut(EditVirusName);
  }
};

// ---- building

struct BuildCase {
  const char* name;
  Lines list;
  // The tags expected in the index, in file order and without the leading count.
  Lines tags;
};

// The mark is eight characters long, so a start in column 36 ends it in column 43 and still
// counts, while 37 runs over. In a tag the first letter of a word is a capital even after a digit
// ("[9Ab]"), but a digit between letters starts no new word ("[X2y6]"). Sorting compares unsigned
// bytes: '-' comes before ']', and ']' before small letters, so "[B-x]" precedes "[B]" and "[A]"
// precedes "[Ab]". The strings with a NUL need an explicit length, or the literal would end at the
// NUL.
const BuildCase kBuilds[] = {
    {"one tag in two cases", {listLine("[ABC] Abc-1"), listLine("[abc] Abc-2")}, {"[Abc]"}},
    {"the mark within columns 24 to 43",
     {listLine("[C23]", 23), listLine("[C24]", 24), listLine("[C36]", 36), listLine("[C37]", 37)},
     {"[C24]", "[C36]"}},
    {"the mark in exact case", {listLine("[Up]"), "[Low]                  clean-up"}, {"[Up]"}},
    {"cut to ten characters", {listLine("[ABCDEFGHI] Long")}, {"[Abcdefghi"}},
    {"name case", {listLine("[X2Y6]"), listLine("[AB CD]"), listLine("[9ab]")}, {"[9Ab]", "[Ab Cd]", "[X2y6]"}},
    {"from the first [ to the first ]", {listLine("x [Ab] [Cd]"), listLine("[E[f]]")}, {"[Ab]", "[E[f]"}},
    {"no brackets give the first character", {listLine("zeta virus")}, {"Z"}},
    {"the last two sorted equal", {listLine("[Mmm]"), listLine("[ZZZ]"), listLine("[Aaa]"), listLine("[zzz]")},
     {"[Aaa]", "[Mmm]", "[Zzz]"}},
    {"byte order, a prefix first", {listLine("[B]"), listLine("[B-x]"), listLine("[Ab]"), listLine("[A]"),
                                     listLine("[\x80x]")},
     {"[A]", "[Ab]", "[B-x]", "[B]", "[\x80X]"}},
    {"the ninth and tenth characters decide",
     {listLine("[ABCDEFGZ]"), listLine("[ABCDEFGHIJ]"), listLine("[ABCDEFGH]")},
     {"[Abcdefgh]", "[Abcdefghi", "[Abcdefgz]"}},
    {"a NUL is a character", {listLine("[A]"), listLine(std::string("[A\0]", 4))}, {std::string("[A\0]", 4), "[A]"}},
    {"nothing removable", {"[Abc]   no remover for this one"}, {}},
};

TEST_F(VirusIndex, BuildsTheSortedUniqueRemovableTags) {
  for (const BuildCase& c : kBuilds) {
    writeList(c.list);
    BuildVirusIndex();
    EXPECT_EQ(index(), indexText(c.tags)) << c.name;
    // The count is compared in every round, so one carried over from the preceding list would fail
    // here.
    EXPECT_EQ(VirusIndexCount, c.tags.size()) << c.name;
  }
}

TEST_F(VirusIndex, StoresTheListsTimeAndPutsTheMenuHintBack) {
  writeList({listLine("[Abc]")});
  // Text placed where the build's window will cover it; finding it again afterwards proves that
  // the window restored what lay beneath.
  WriteAt(25, 12, 7, 0, "under");
  BuildVirusIndex();
  EXPECT_EQ(VirusListStampOf(CurrentSetup), listStamp());
  EXPECT_EQ(RowChars(12, 25, 29), "under") << "the window is gone";
  EXPECT_EQ(StatusRow(), ShownHint(kMainMenuHint));
}

TEST_F(VirusIndex, FiveThousandRemovableVirusesAreAllIndexedAndOffered) {
  Lines list, tags;
  // The list runs downwards from 5000, so the expected rising order can only come from sorting.
  for (int n = 5000; n >= 1; --n) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "[Q%04d]", n);
    list.push_back(listLine(tag));
  }
  for (int n = 1; n <= 5000; ++n) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "[Q%04d]", n);
    tags.push_back(tag);
  }
  writeList(list);
  BuildVirusIndex();
  EXPECT_EQ(index(), indexText(tags));
  const Lines offered = LoadVirusList();
  // The 5000 tags plus the GENERIC entry that loading puts in front.
  ASSERT_EQ(offered.size(), 5001u);
  EXPECT_EQ(offered.back(), "[Q5000]");
}

TEST_F(VirusIndex, NothingIsBuiltWithoutAListOrInNoWriteMode) {
  // The older index serves as a witness: if either refused build touched the file, its text would
  // change.
  makeFile(kIndex, "1\r\n[Old]\r\n");
  BuildVirusIndex();
  EXPECT_EQ(index(), "1\r\n[Old]\r\n") << "no list";
  EXPECT_EQ(VirusIndexCount, 0u);

  writeList({listLine("[New]")});
  NoWriteMode = true;
  BuildVirusIndex();
  EXPECT_EQ(index(), "1\r\n[Old]\r\n") << "no-write mode";
  // An unchanged stamp matters as much as an unchanged file, because a stored stamp would make the
  // list look indexed already.
  EXPECT_EQ(VirusListStampOf(CurrentSetup), 0u);
}

// The shell's index and the outside programs' list viewer read the same
// VIRLIST.TXT: the tags the index keeps are exactly those of the entries the
// viewer marks removable. The index keeps each tag once, in its own case and
// cut to ten characters, so tags are compared so.
std::set<std::string> foldedTags(const Lines& tags) {
  std::set<std::string> folded;
  for (const std::string& tag : tags) {
    // Cutting has to come before comparing, as the viewer may give a longer tag: "[Longtagname]"
    // becomes "[longtagna" on both sides.
    std::string key = tag.substr(0, kVirusIndexTagLength);
    // The step through unsigned char is required, because tolower is undefined for negative values
    // and bytes from 0x80 up may be negative as char.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    folded.insert(key);
  }
  return folded;
}

TEST_F(VirusIndex, AgreesWithTheOutsideListViewerOnEveryEntry) {
  // Starts in columns 23 and 37 lie just outside the accepted range, 24 and 36 just inside it. The
  // heading lines, the small-letter mark and the "Delete" entry must be refused by both readers.
  const Lines kEdges = {
      "Virus Name             Disinfector         Tag",
      "---------------------- ------------------- ----------",
      listLine("Early [Early]", 23), listLine("First [First]", 24), listLine("Last [Last]", 36),
      listLine("Late [Late]", 37),   listLine("Long [Longtagname]"),  "Lower                  clean-up [Lower]",
      "Plain                  Delete [Plain]",
  };
  const struct {
    const char* name;
    Lines list;
  } kLists[] = {
      {"the list the programs ship with", SplitTextLines(FileText(std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRLIST.TXT"))},
      {"marks at the edges of their columns", kEdges},
  };
  for (const auto& c : kLists) {
    writeList(c.list);
    BuildVirusIndex();
    Lines indexed = SplitTextLines(index());
    // Has to stop the test when the index is empty, since erasing at begin() of an empty vector is
    // undefined.
    ASSERT_FALSE(indexed.empty()) << c.name;
    indexed.erase(indexed.begin());  // the count

    VirusList viewed;
    ASSERT_TRUE(ReadVirusList("C:\\WORK\\VIRLIST.TXT", viewed)) << c.name;
    Lines removable;
    size_t others = 0;
    for (const VirusEntry& entry : viewed.Entries) {
      if (entry.Removable) removable.push_back(entry.Tag);
      else ++others;
    }
    EXPECT_EQ(foldedTags(indexed), foldedTags(removable)) << c.name;
    // Two empty sets would compare equal, so the list must give at least one removable entry and
    // one other for the comparison to mean anything.
    EXPECT_FALSE(removable.empty()) << c.name;
    EXPECT_GT(others, 0u) << c.name;
  }
}

TEST_F(VirusIndex, AnIndexThatCannotBeWrittenIsFatal) {
  writeList({listLine("[Abc]")});
  WorkDir = "C:\\NOSUCH\\";
  // The error message waits for a key. None is queued, so the headless screen throws and the
  // message is still there to be read.
  EXPECT_THROW(BuildVirusIndex(), HeadlessKeysExhausted);
  EXPECT_EQ(RowChars(11, 11, 70), CentreText("Unable to access the virus listing file", 60, ' '));
}

// ---- loading

struct DamagedCase {
  const char* name;
  std::string file;
  // The whole pick list expected from loading, which begins with GENERIC whatever the file holds.
  Lines list;
};

// A usable count only limits how many lines are taken: 1 with two lines gives one tag, 5 gives the
// two that exist. A count that is no number, negative or too large to hold does not limit, and the
// tags present are offered. Overlong lines are cut to ten characters.
const DamagedCase kDamaged[] = {
    {"whole", "2\r\n[Abc]\r\n[Def]\r\n", {"GENERIC", "[Abc]", "[Def]"}},
    {"count above the lines", "5\r\n[Abc]\r\n[Def]\r\n", {"GENERIC", "[Abc]", "[Def]"}},
    {"count below the lines", "1\r\n[Abc]\r\n[Def]\r\n", {"GENERIC", "[Abc]"}},
    {"count no number", "two\r\n[Abc]\r\n", {"GENERIC", "[Abc]"}},
    {"count negative", "-3\r\n[Abc]\r\n", {"GENERIC", "[Abc]"}},
    {"count too large", "99999999999999999999999\r\n[Abc]\r\n", {"GENERIC", "[Abc]"}},
    {"lines too long", "2\r\n[Abcdefghijklmnop]\r\n" + std::string(400, 'x') + "\r\n",
     {"GENERIC", "[Abcdefghi", "xxxxxxxxxx"}},
    {"empty", "", {"GENERIC"}},
};

TEST_F(VirusIndex, ADamagedIndexGivesWhatItReallyHolds) {
  for (const DamagedCase& c : kDamaged) {
    makeFile(kIndex, c.file);
    EXPECT_EQ(LoadVirusList(), c.list) << c.name;
  }
}

TEST_F(VirusIndex, OnlyANewerListIsIndexedBeforeThePicker) {
  writeList({listLine("[New]")});
  const struct {
    const char* name;
    int stampOffset;  // the setup's stamp against the list's time
    Lines list;
  } cases[] = {
      {"list newer", -1, {"GENERIC", "[New]"}},
      {"list older", +1, {"GENERIC", "[Old]"}},
      {"list unchanged", 0, {"GENERIC", "[Old]"}},
  };
  for (const auto& c : cases) {
    makeFile(kIndex, "1\r\n[Old]\r\n");
    // The offset -1 becomes the largest uint32_t, and unsigned addition wraps round to one less
    // than the list's time. The index is written afresh in each round because the "list newer"
    // case replaces it.
    SetVirusListStamp(CurrentSetup, listStamp() + static_cast<uint32_t>(c.stampOffset));
    EXPECT_EQ(LoadVirusList(), c.list) << c.name;
  }
}

// ---- picking

TEST_F(VirusIndex, F3ShowsThePickList) {
  usePicker({"[Abc]", "[Def]"});
  PushKey(kKeyF3);
  // No key closes the list, so it stays open. Its frame begins at column 64, row 12, and the
  // entries follow from row 13: GENERIC, "[Abc]", "[Def]".
  EXPECT_FALSE(dialogEnds());
  EXPECT_EQ(CellAt(64, 12).Char, kTopLeft);
  EXPECT_EQ(RowChars(13, 68, 74), "GENERIC");
  EXPECT_EQ(RowChars(15, 68, 72), "[Def]");
  EXPECT_EQ(HelpTopic, 87);
  EXPECT_EQ(StatusRow(), ShownHint(" ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon"));
}

// The first Enter accepts the entry in the list and the second one ends the dialog. Storing drops
// the first and last characters of the picked tag, so "[Abc]" gives "Abc", while "[Abcdefghi", cut
// before its bracket, gives "Abcdefgh". Tab stores the typed change first, which is why Esc in the
// list no longer loses it.
TEST_F(VirusIndex, ThePickedTagGoesIntoTheField) {
  const struct {
    const char* name;
    Keys keys;
    const char* stored;
  } cases[] = {
      {"generic", {kKeyF3, kKeyEnter, kKeyEnter}, "GENERIC"},
      {"a tag without its brackets", {kKeyF3, kKeyDown, kKeyEnter, kKeyEnter}, "Abc"},
      {"a cut tag loses its last letter", {kKeyF3, kKeyEnd, kKeyEnter, kKeyEnter}, "Abcdefgh"},
      {"esc drops what was typed", {'x', kKeyF3, kKeyEsc, kKeyEnter}, "OLD"},
      {"esc after a stored change keeps it", {'x', kKeyTab, kKeyF3, kKeyEsc, kKeyEnter}, "OLDX"},
  };
  for (const auto& c : cases) {
    fresh();
    usePicker({"[Abc]", "[Abcdefghi"});
    SetFieldText(CurrentSetup.VirusName, "OLD");
    for (KeyCode key : c.keys) PushKey(key);
    EXPECT_TRUE(dialogEnds()) << c.name;
    EXPECT_EQ(FieldText(CurrentSetup.VirusName), c.stored) << c.name;
  }
}

TEST_F(VirusIndex, AfterThePickTheFieldShowsTheTagFromItsFirstPosition) {
  usePicker({"[Abc]"});
  SetFieldText(CurrentSetup.VirusName, "OLD");
  // Without a closing Enter the field still shows the tag with its bracket; the stored name loses
  // it only later.
  for (KeyCode key : {kKeyF3, kKeyDown, kKeyEnter}) PushKey(key);
  EXPECT_FALSE(dialogEnds());
  EXPECT_EQ(RowChars(12, 62, 65), "[Abc");
  EXPECT_EQ(Cursor().Col, 63);
  EXPECT_EQ(StatusRow(), ShownHint(kVirusTagHint));
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(VirusIndex, TheTagDialogOffersF3OnlyWithAList) {
  usePicker({"[Abc]"});
  EXPECT_FALSE(dialogEnds());
  EXPECT_EQ(StatusRow(), ShownHint(kVirusTagHint));

  fresh();
  // The index file is still on disk here: the flag decides whether F3 works, not the file. A
  // refused F3 rings the bell once and opens no window.
  VirusIndexExists = false;  // built during this run: offered from the next start
  PushKey(kKeyF3);
  EXPECT_FALSE(dialogEnds());
  EXPECT_EQ(BellCount(), 1);
  EXPECT_NE(CellAt(64, 12).Char, kTopLeft);
}

TEST_F(VirusIndex, F1ShowsHelpInTheFieldAndInTheList) {
  usePicker({"[Abc]"});
  // Help must return to where it was called from. The first Enter then takes GENERIC, the list's
  // first entry, and the second ends the dialog.
  for (KeyCode key : {kKeyF1, kKeyF3, kKeyF1, kKeyEnter, kKeyEnter}) PushKey(key);
  EXPECT_TRUE(dialogEnds());
  EXPECT_EQ(BellCount(), 0);
  EXPECT_EQ(FieldText(CurrentSetup.VirusName), "GENERIC");
}

TEST_F(VirusIndex, AMissingIndexAtThePickerIsFatal) {
  usePicker({"[Abc]"});
  // VirusIndexExists stays true, so F3 is still accepted and the loss is noticed only when the
  // list is loaded. The message then waits for a key, which leaves the dialog unfinished.
  std::filesystem::remove(host(kIndex));
  PushKey(kKeyF3);
  EXPECT_FALSE(dialogEnds());
  EXPECT_EQ(RowChars(11, 11, 70), CentreText("Unable to access the virus listing file", 60, ' '));
}

}  // namespace
