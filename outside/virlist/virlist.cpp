#include "outside/virlist/virlist.h"

#include <algorithm>

#include "dos/textfile.h"
#include "dos/viruslist.h"

namespace {

// Without a ruler the name takes the columns before the disinfector's.
constexpr size_t kDefaultNameWidth = kRemovableMarkFirstColumn - 1;

// Where one column starts on the line (0-based) and how far it reaches.
struct Span {
  size_t Start = 0;
  size_t Length = std::string_view::npos;
};

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string spanText(std::string_view line, const Span& span) {
  if (span.Start >= line.size()) return {};
  return trimmed(line.substr(span.Start, span.Length));
}

// Each run of dashes starts a column that reaches to the next run; the
// first column starts the line and the last runs to its end.
std::vector<Span> spansOfRuler(std::string_view ruler) {
  std::vector<size_t> starts{0};
  for (size_t i = 1; i < ruler.size(); ++i)
    if (ruler[i] == '-' && isBlank(ruler[i - 1])) starts.push_back(i);
  std::vector<Span> spans;
  for (size_t i = 0; i < starts.size(); ++i) {
    const bool last = i + 1 == starts.size();
    spans.push_back(Span{starts[i], last ? std::string_view::npos : starts[i + 1] - starts[i]});
  }
  return spans;
}

// From the first "[" through the first "]" after it.
std::string tagOf(std::string_view line) {
  const size_t open = line.find('[');
  if (open == std::string_view::npos) return {};
  const size_t close = line.find(']', open);
  if (close == std::string_view::npos) return {};
  return std::string(line.substr(open, close - open + 1));
}

VirusEntry entryOf(std::string_view line, const std::vector<Span>& spans) {
  VirusEntry entry;
  entry.Name = spanText(line, spans.front());
  for (size_t i = 1; i < spans.size(); ++i) entry.Columns.push_back(spanText(line, spans[i]));
  entry.Tag = tagOf(line);
  entry.Removable = LineNamesRemovableVirus(line);
  return entry;
}

void addDescriptionLine(VirusEntry& entry, std::string_view line) {
  const std::string text = trimmed(line);
  if (!text.empty()) {
    entry.Description.push_back(text);
  } else if (!entry.Description.empty() && !entry.Description.back().empty()) {
    entry.Description.push_back("");  // a paragraph break, dropped again at the end
  }
}

void dropTrailingBreak(VirusEntry& entry) {
  if (!entry.Description.empty() && entry.Description.back().empty()) entry.Description.pop_back();
}

size_t rulerIndex(const std::vector<std::string>& lines) {
  const auto ruler = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '-'; });
  return static_cast<size_t>(ruler - lines.begin());
}

}  // namespace

VirusList ParseVirusList(const std::vector<std::string>& lines) {
  VirusList list;
  std::vector<Span> spans{Span{0, kDefaultNameWidth}, Span{kDefaultNameWidth, std::string_view::npos}};
  size_t first = 0;
  const size_t ruler = rulerIndex(lines);
  if (ruler < lines.size()) {
    spans = spansOfRuler(std::string_view(lines[ruler]).substr(0, kMaxLineLength));
    first = ruler + 1;
  }
  const std::string_view titles = ruler > 0 && ruler < lines.size() ? std::string_view(lines[ruler - 1]) : "";
  for (size_t i = 1; i < spans.size(); ++i) list.ColumnTitles.push_back(spanText(titles, spans[i]));

  for (size_t i = first; i < lines.size(); ++i) {
    // Read as the shell reads it: no more of a line than it keeps.
    const std::string_view line = std::string_view(lines[i]).substr(0, kMaxLineLength);
    if (!line.empty() && !isBlank(line[0])) {
      if (!list.Entries.empty()) dropTrailingBreak(list.Entries.back());
      list.Entries.push_back(entryOf(line, spans));
    } else if (!list.Entries.empty()) {
      addDescriptionLine(list.Entries.back(), line);
    }
  }
  if (!list.Entries.empty()) dropTrailingBreak(list.Entries.back());
  return list;
}

bool ReadVirusList(std::string_view dosPath, VirusList& list) {
  std::vector<std::string> lines;
  if (!ReadTextLines(dosPath, lines)) return false;
  list = ParseVirusList(lines);
  return true;
}
