// The virus list VIRLIST.TXT: a table of one line per virus, read the way
// the shell reads it, with indented description lines under each entry.
//
// Lines up to the first ruler (a line starting with "-") are the file's
// notes; the line just above the ruler titles its columns, which the runs of
// dashes mark out. After the ruler a line starting with a character other
// than a blank is an entry, a line starting with a blank continues the
// description of the entry above it, and an empty line parts its
// paragraphs. A list without a ruler is all table, its entries with the
// name in columns 1-23 and the rest of the line as one column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VirusEntry {
  std::string Name;
  // From the first "[" through the first "]" after it; "" when the line has none.
  std::string Tag;
  // The line passes LineNamesRemovableVirus, the test the shell's index makes.
  bool Removable = false;
  // The text under each column after the name, blanks trimmed.
  std::vector<std::string> Columns;
  // Description lines without their indent; "" between paragraphs.
  std::vector<std::string> Description;
};

struct VirusList {
  // One title per column after the name ("" where the title line has none).
  std::vector<std::string> ColumnTitles;
  std::vector<VirusEntry> Entries;
};

VirusList ParseVirusList(const std::vector<std::string>& lines);
// False when the file cannot be read.
bool ReadVirusList(std::string_view dosPath, VirusList& list);
