/*
 * Tests how a virus list in table form is read into entries, first on small made-up tables and
 * then on the VIRLIST.TXT that ships with the programs. ParseVirusList gets the lines, finds the
 * columns from a ruler of dashes and attaches indented lines to the entry above; ReadVirusList
 * does the same from a DOS path. The shipped list is read as raw bytes and split strictly at CR
 * LF, so its layout rules are checked on the lines themselves as well as on the parsed entries.
 */
#include "outside/virlist/virlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dos/textfile.h"
#include "dos/viruslist.h"
#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

using Lines = std::vector<std::string>;

// The dash groups start at offsets 0, 23, 43 and 49, and these decide where the fields of a row
// are cut. The first line shows that notes above the titles are skipped.
const Lines kTableHead = {
    "Notes before the table",
    "Virus Name             Disinfector         Size  Tag",
    "---------------------- ------------------- ----- ----------",
};

Lines withHead(const Lines& rows) {
  Lines lines = kTableHead;
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

// Columns leaves out the name and holds the other fields with outer blanks trimmed; the tag
// appears there and again in Tag. Removable tells whether the Clean-Up mark was found in its
// place.
struct WantEntry {
  std::string Name, Tag;
  bool Removable;
  Lines Columns, Description;
};

struct ParseCase {
  const char* name;
  Lines lines;
  std::vector<WantEntry> want;
};

// A table line: the name, the disinfector and the size padded to the
// columns the ruler above marks out, then the rest.
std::string row(std::string name, std::string disinfector, std::string size, const std::string& rest) {
  // resize cuts as well as pads, so a name over 23 characters would lose its end instead of
  // shifting the columns after it.
  name.resize(23, ' ');
  disinfector.resize(20, ' ');
  size.resize(6, ' ');
  return name + disinfector + size + rest;
}

// The fields take 49 characters and the blanks 250, so the tag starts at offset 299, beyond the
// 255 characters that are read. Must stand above kParseCases, which copies it during
// initialisation.
const std::string kLongLine = row("Longwind", "Clean-Up", "", std::string(250, ' ') + "[Long]");

// A field reaches up to the start of the next dash group, gap included. In the Late row Clean-Up
// starts at offset 43, where the size begins at six characters wide, so it splits into "Clean-"
// and "Up [Late]". In the Edge row 12 blanks and 8 letters fill the 20 characters of the
// disinfector exactly and the mark counts; in the Straddle row one blank more pushes the p into
// the next field and it does not.
const ParseCase kParseCases[] = {
    {"columns come from the ruler",
     withHead({"Kestrel                Clean-Up            1,808 [Kestrel]"}),
     {{"Kestrel", "[Kestrel]", true, {"Clean-Up", "1,808", "[Kestrel]"}, {}}}},
    {"indented lines describe the entry above, a blank line parts paragraphs",
     withHead({row("Marmot", "Delete", "2,048", "[Marmot]"), "    First line", "\tsecond line  ", "",
               "    Next paragraph", "", "", row("Quokka", "none", "-", "[Quokka]"), ""}),
     {{"Marmot", "[Marmot]", false, {"Delete", "2,048", "[Marmot]"}, {"First line", "second line", "", "Next paragraph"}},
      {"Quokka", "[Quokka]", false, {"none", "-", "[Quokka]"}, {}}}},
    {"an entry without a tag",
     withHead({row("Untagged", "Clean-Up", "12", "")}),
     {{"Untagged", "", true, {"Clean-Up", "12", ""}, {}}}},
    {"an unclosed bracket is no tag; a bracket pair after a lone ] is",
     withHead({row("Odd", "Delete", "1", "[Odd"), row("Pair ]x", "Delete", "2", "[Pair]")}),
     {{"Odd", "", false, {"Delete", "1", "[Odd"}, {}}, {"Pair ]x", "[Pair]", false, {"Delete", "2", "[Pair]"}, {}}}},
    {"the mark counts only wholly within columns 24 to 43",
     withHead({row("Edge", "            Clean-Up", "", "[Edge]"), std::string(43, ' ').replace(0, 4, "Late") + "Clean-Up [Late]",
               row("Straddle", std::string(13, ' ') + "Clean-U", "p", "[Strad]")}),
     {{"Edge", "[Edge]", true, {"Clean-Up", "", "[Edge]"}, {}},
      {"Late", "[Late]", false, {"", "Clean-", "Up [Late]"}, {}},
      {"Straddle", "[Strad]", false, {"Clean-U", "p", "[Strad]"}, {}}}},
    {"a line is read no further than 255 characters",
     withHead({kLongLine}),
     {{"Longwind", "", true, {"Clean-Up", "", ""}, {}}}},
    {"descriptions before the first entry belong to none",
     withHead({"    stray words", row("Tapir", "Clean-Up", "3", "[Tapir]")}),
     {{"Tapir", "[Tapir]", true, {"Clean-Up", "3", "[Tapir]"}, {}}}},
    {"without a ruler the name takes columns 1 to 23",
     {"Wombat                 Delete   B,M  [Wombat]", "  digs"},
     {{"Wombat", "[Wombat]", false, {"Delete   B,M  [Wombat]"}, {"digs"}}}},
};

TEST(VirusListParse, ReadsEntriesAsTheTableLaysThemOut) {
  for (const ParseCase& c : kParseCases) {
    const VirusList list = ParseVirusList(c.lines);
    // Asserted, not just expected, because the loop below indexes both lists by the wanted size.
    ASSERT_EQ(list.Entries.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      const VirusEntry& got = list.Entries[i];
      const WantEntry& want = c.want[i];
      EXPECT_EQ(got.Name, want.Name) << c.name;
      EXPECT_EQ(got.Tag, want.Tag) << c.name;
      EXPECT_EQ(got.Removable, want.Removable) << c.name;
      EXPECT_EQ(got.Columns, want.Columns) << c.name;
      EXPECT_EQ(got.Description, want.Description) << c.name;
    }
  }
}

TEST(VirusListParse, TitlesTheColumnsFromTheLineAboveTheRuler) {
  // The title over the names is left out, so the titles match Columns one to one.
  EXPECT_EQ(ParseVirusList(kTableHead).ColumnTitles, (Lines{"Disinfector", "Size", "Tag"}));
  // With the ruler as first line there is nothing above to take titles from; the second dash group
  // still gets one, which is blank.
  EXPECT_EQ(ParseVirusList({"------ ----", "A      b"}).ColumnTitles, (Lines{""}));
}

class VirusListFile : public DosTree {};

TEST_F(VirusListFile, ReadsADosTextFile) {
  makeFile("c/Work/VIRLIST.TXT", DosText(withHead({"Ocelot                 Delete              9 [Ocelot]", "  spots"})));
  VirusList list;
  // The directory was made as Work and is asked for as WORK, so the lookup must disregard case as
  // DOS does.
  ASSERT_TRUE(ReadVirusList("C:\\WORK\\VIRLIST.TXT", list));
  ASSERT_EQ(list.Entries.size(), 1u);
  EXPECT_EQ(list.Entries[0].Tag, "[Ocelot]");
  EXPECT_EQ(list.Entries[0].Description, (Lines{"spots"}));
  EXPECT_FALSE(ReadVirusList("C:\\WORK\\MISSING.TXT", list));
}

// ---- the list the programs ship with

constexpr size_t kShippedLineLimit = 79;

// Splits by hand so that nothing is repaired on the way: a lone CR or LF stays inside its line,
// where the test for control characters finds it.
Lines shippedLines() {
  const std::string text = FileText(std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRLIST.TXT");
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no CR LF";
      // Going on would add 2 to npos, which wraps round to 1, and the loop would start over
      // without end.
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ShippedVirusList, HoldsOurSignaturesTags) {
  const VirusList list = ParseVirusList(shippedLines());
  std::map<std::string, bool> removableByTag;
  // emplace keeps the first entry of a tag, so a later entry with the same spelling does not alter
  // the mark that is compared.
  for (const VirusEntry& entry : list.Entries) removableByTag.emplace(entry.Tag, entry.Removable);
  const std::map<std::string, bool> ours = {{"[Eicar]", true},  {"[Kestrel]", true}, {"[Marmot]", true},
                                            {"[Quokka]", true}, {"[Tapir]", true},   {"[Ocelot]", false},
                                            {"[Wombat]", false}};
  for (const auto& [tag, removable] : ours) {
    // Checked first because the lookup with [] below would insert a missing tag as not removable.
    ASSERT_TRUE(removableByTag.count(tag)) << tag;
    EXPECT_EQ(removableByTag[tag], removable) << tag;
  }
  EXPECT_GT(list.Entries.size(), 200u);
}

TEST(ShippedVirusList, KeepsTagsAndMarksToTheEntryLines) {
  const Lines lines = shippedLines();
  ASSERT_FALSE(lines.empty());
  // The first line that starts with a dash counts as the ruler; the notes above it must therefore
  // have no such line.
  const auto ruler = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '-'; });
  ASSERT_NE(ruler, lines.end());
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    const std::string& line = *it;
    EXPECT_LE(line.size(), kShippedLineLimit) << line;
    // Where char is signed, bytes from 0x80 up are negative and fail this test too, which keeps
    // the list to plain ASCII there.
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) { return ch < 0x20 || ch == 0x7F; })) << line;
    // The same rule the parser goes by: below the ruler, a line that is neither blank nor indented
    // begins an entry.
    const bool entry = it > ruler && !line.empty() && line[0] != ' ';
    if (entry) {
      const size_t open = line.find('['), close = line.find(']');
      ASSERT_NE(open, std::string::npos) << line;
      ASSERT_NE(close, std::string::npos) << line;
      // The count includes both brackets, so [Kestrel] makes 9. If the closing bracket came first,
      // the unsigned difference would wrap to a huge number and fail as well.
      EXPECT_LE(close - open + 1, 10u) << line;  // the shell keeps ten characters of a tag
      EXPECT_EQ(close, line.size() - 1) << line;
      continue;
    }
    EXPECT_EQ(line.find('['), std::string::npos) << line;
    EXPECT_FALSE(LineNamesRemovableVirus(line)) << line;
    // Notes above the ruler may mention Clean-Up by name; in a description it could be taken for
    // the mark.
    if (it > ruler) {
      EXPECT_EQ(line.find("Clean-Up"), std::string::npos) << line;
    }
  }
}

// Groups the tags by their lower-case form and looks for a group whose first two spellings differ,
// which shows that the shipped data has tags only case tells apart.
TEST(ShippedVirusList, SharesSomeTagsInAnotherCase) {
  std::map<std::string, std::vector<std::string>> spellings;
  for (const VirusEntry& entry : ParseVirusList(shippedLines()).Entries) {
    std::string folded = entry.Tag;
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char ch) { return std::tolower(ch); });
    spellings[folded].push_back(entry.Tag);
  }
  const bool shared = std::any_of(spellings.begin(), spellings.end(), [](const auto& s) {
    return s.second.size() > 1 && s.second[0] != s.second[1];
  });
  EXPECT_TRUE(shared);
}

}  // namespace
