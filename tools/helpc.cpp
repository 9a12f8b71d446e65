// The help compiler: turns the readable topics help/NNN.txt into the shell's
// help file ZORVALIN.HLP and refuses any topic the viewer could not show.
//
//   helpc SOURCE_DIR OUTPUT_FILE
//
// Each topic is UTF-8 text of at most 20 lines of at most 61 characters, in
// which {shown text|NNN} is a link to topic NNN. Errors are printed as
// "SOURCE_DIR/NNN.txt:LINE:COLUMN: message" and the exit code is 1.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/helpformat.h"
#include "screen/cp437.h"

namespace {

// Skipped before parsing, so that column 1 is the first real character.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Both positions count from 1, and Col counts characters of the source line, not bytes.
struct HelpError {
  int Line = 1;
  int Col = 1;
  std::string Message;
};

// Col and Row count from 1 within the shown text, without markup. Length is one less than the
// number of shown characters, as the help file stores it.
struct Link {
  int Col, Row, Length, Target;
};

// Filled row by row by LineParser; after an error it is incomplete and must not be written.
struct Topic {
  std::vector<std::string> Rows;  // code page 437
  std::vector<Link> Links;
};

using TopicFiles = std::map<int, std::filesystem::path>;

std::string hexCodePoint(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// Reads one source line into shown characters and links.
class LineParser {
 public:
  // A new parser for each line keeps link state from crossing line ends. It holds references, so
  // the file list and the topic must outlive it.
  LineParser(int row, const TopicFiles& topics, Topic& topic) : row_(row), topics_(topics), topic_(topic) {}

  std::optional<HelpError> parse(std::string_view line) {
    std::string shown;
    size_t at = 0;
    // The column advances by one per character while `at` advances by its bytes, so a three-byte
    // character still counts as one column.
    for (int col = 1; at < line.size(); ++col) {
      const Utf8Char decoded = DecodeUtf8(line.substr(at));
      if (decoded.Length == 0) return error(col, "not valid UTF-8");
      at += decoded.Length;
      if (auto problem = take(decoded.CodePoint, col, shown)) return problem;
    }
    // Reported at the opening brace, since the end of the line says little about which link is
    // open.
    if (inLink_) return error(linkCol_, "link not closed on its line: write {shown text|NNN}");
    topic_.Rows.push_back(shown);
    return std::nullopt;
  }

 private:
  // Works in three states: plain text, a link's shown text, and its target. Only show() adds to
  // the row, so braces, bars and target digits take no room in it.
  std::optional<HelpError> take(char32_t cp, int col, std::string& shown) {
    if (!inLink_) {
      if (cp == U'}') return error(col, "'}' outside a link");
      if (cp != U'{') return show(cp, col, shown);
      // linkStart_ is the index in the row where the link's text will begin. The old target is
      // cleared, or a second link on the line would add its digits to the first one's.
      inLink_ = true, inTarget_ = false, linkCol_ = col, linkStart_ = shown.size(), target_.clear();
      return std::nullopt;
    }
    if (!inTarget_) {
      if (cp == U'{') return error(col, "'{' inside a link");
      if (cp == U'}') return error(col, "link without a target: write {shown text|NNN}");
      if (cp != U'|') return show(cp, col, shown);
      if (shown.size() == linkStart_) return error(col, "link without shown text");
      inTarget_ = true;
      return std::nullopt;
    }
    if (cp == U'}') return endLink(col, shown);
    if (cp == U'|') return error(col, "'|' inside a link");
    // A fourth digit is refused here, so endLink() converts 999 at most and the conversion cannot
    // overflow.
    if (cp < U'0' || cp > U'9' || target_.size() == 3) return error(col, "link target must be a topic number 0 to 255");
    target_.push_back(static_cast<char>(cp));
    return std::nullopt;
  }

  std::optional<HelpError> show(char32_t cp, int col, std::string& shown) {
    const int code = Cp437FromUnicode(cp);
    if (code < 0) return error(col, "character " + hexCodePoint(cp) + " has no code page 437 form");
    // This byte separates rows in the file, so within a row it would split it in two.
    if (code == kHelpRowEnd)
      return error(col, "character " + hexCodePoint(cp) + " cannot be used: its code ends a row");
    // Tested before the character is added: a row may reach the limit, and the next character is
    // the one reported.
    if (shown.size() == kHelpTextCols)
      return error(col, "line longer than " + std::to_string(kHelpTextCols) + " characters");
    shown.push_back(static_cast<char>(code));
    return std::nullopt;
  }

  std::optional<HelpError> endLink(int col, const std::string& shown) {
    if (target_.empty()) return error(col, "link target missing: write {shown text|NNN}");
    const int target = std::stoi(target_);
    // The range comes before the lookup, so 256 is called too large rather than missing.
    if (target > kMaxHelpTopic) return error(col, "link target " + target_ + " above " + std::to_string(kMaxHelpTopic));
    // The list holds each accepted topic name in the directory, gathered before parsing starts, so
    // links may point forward to topics not yet read.
    if (!topics_.contains(target)) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d.txt", target);
      return error(linkCol_, "link to topic " + std::to_string(target) + ", which has no " + name);
    }
    if (topic_.Links.size() == kMaxHelpLinks)
      return error(linkCol_, "more than " + std::to_string(kMaxHelpLinks) + " links in the topic");
    const int length = static_cast<int>(shown.size() - linkStart_);
    // For "  {see|3}" on row 2, linkStart_ is 2 and three characters are shown, which gives column
    // 3, row 2, length 2, target 3.
    topic_.Links.push_back(Link{static_cast<int>(linkStart_) + 1, row_, length - 1, target});
    inLink_ = false;
    return std::nullopt;
  }

  std::optional<HelpError> error(int col, std::string message) const {
    return HelpError{row_, col, std::move(message)};
  }

  int row_;
  const TopicFiles& topics_;
  Topic& topic_;
  bool inLink_ = false, inTarget_ = false;
  int linkCol_ = 0;
  size_t linkStart_ = 0;
  std::string target_;
};

// The lines of a source: "\r\n" counts as "\n", a leading byte order mark
// is skipped, and trailing empty lines are dropped.
std::vector<std::string_view> sourceLines(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // The views point into the caller's bytes, which must live as long as the lines are used.
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A last line without "\n" takes all that remains, which ends the loop.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string joinedText(const Topic& topic) {
  std::string text;
  for (const std::string& row : topic.Rows) text += row + static_cast<char>(kHelpRowEnd);
  return text;
}

// Stops at the first error. The text size is checked after all rows have parsed, so an error
// within a line is reported ahead of it.
std::optional<HelpError> parseTopic(std::string_view source, const TopicFiles& topics, Topic& topic) {
  const std::vector<std::string_view> lines = sourceLines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    if (row > kHelpTextRows) return HelpError{row, 1, "more than " + std::to_string(kHelpTextRows) + " lines"};
    if (auto problem = LineParser(row, topics, topic).parse(lines[i])) return problem;
  }
  size_t bytes = 0;
  for (size_t i = 0; i < topic.Rows.size(); ++i) {
    // The extra byte is the row end that joinedText() adds, so this sum equals the length written
    // in the record.
    bytes += topic.Rows[i].size() + 1;
    if (bytes > kMaxHelpTextBytes)
      return HelpError{static_cast<int>(i) + 1, 1,
                       "text longer than " + std::to_string(kMaxHelpTextBytes) + " bytes (each line counts one more)"};
  }
  return std::nullopt;
}

// Writes the low byte first whatever the machine's own order: 1200 in two bytes becomes B0 04.
void putNumber(std::string& out, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Link count, text length, five bytes per link, then the text. Two links and 10 bytes of text make
// 3 + 10 + 10 = 23 bytes. The parser's limits keep the counts within their fields.
std::string topicRecord(const Topic& topic) {
  const std::string text = joinedText(topic);
  std::string record;
  putNumber(record, static_cast<uint32_t>(topic.Links.size()), 1);
  putNumber(record, static_cast<uint32_t>(text.size()), 2);
  for (const Link& link : topic.Links) {
    putNumber(record, static_cast<uint32_t>(link.Col), 1);
    putNumber(record, static_cast<uint32_t>(link.Row), 1);
    putNumber(record, static_cast<uint32_t>(link.Length), 1);
    putNumber(record, static_cast<uint32_t>(link.Target), 2);
  }
  return record + text;
}

// A number missing between 0 and the highest topic points at the index, so
// asking for it shows the index.
std::string helpFile(const std::map<int, std::string>& records) {
  // Needs at least one record, and topic 0 among them for the missing numbers; main() makes sure
  // of both.
  const int highest = records.rbegin()->first;
  const auto tableEnd = static_cast<uint32_t>(kHelpOffsetTableAt + kHelpOffsetSize * static_cast<size_t>(highest + 1));
  std::map<int, uint32_t> offsets;
  std::string body;
  for (const auto& [number, record] : records) {
    // Offsets count from the start of the file, so the table's end is added to the record's place
    // in the body.
    offsets[number] = tableEnd + static_cast<uint32_t>(body.size());
    body += record;
  }
  std::string file(kHelpMagic);
  putNumber(file, static_cast<uint32_t>(highest), kHelpHighestTopicSize);
  // Pads the header with zeros up to the place where the table must begin.
  file.resize(kHelpOffsetTableAt, '\0');
  for (int number = 0; number <= highest; ++number)
    putNumber(file, offsets.contains(number) ? offsets[number] : offsets[0], kHelpOffsetSize);
  return file + body;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Exactly three digits and ".txt"; main() passes over other names, such as "7.txt", without a
// message. The casts matter because isdigit is undefined for negative char values.
bool isTopicName(const std::string& name) {
  return name.size() == 7 && name.ends_with(".txt") && std::isdigit(static_cast<unsigned char>(name[0])) &&
         std::isdigit(static_cast<unsigned char>(name[1])) && std::isdigit(static_cast<unsigned char>(name[2]));
}

void report(const std::string& dir, const std::string& name, const HelpError& error) {
  std::cerr << dir << '/' << name << ':' << error.Line << ':' << error.Col << ": " << error.Message << '\n';
}

}  // namespace

// Gathers the topic files first, then parses each into a record, and writes the help file only
// when no topic failed. The exit code is 2 for wrong usage, 1 for any error reported here and 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpc SOURCE_DIR OUTPUT_FILE\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code failure;
  TopicFiles topics;
  bool failed = false;
  // A directory that cannot be opened gives no entries and sets `failure`, which is tested after
  // the loop.
  for (const auto& entry : std::filesystem::directory_iterator(dir, failure)) {
    const std::string name = entry.path().filename().string();
    if (!isTopicName(name)) continue;
    const int number = std::stoi(name.substr(0, 3));
    if (number > kMaxHelpTopic) {
      report(dir, name, HelpError{1, 1, "topic numbers run from 000 to 255"});
      failed = true;
      continue;
    }
    topics[number] = entry.path();
  }
  if (failure) {
    std::cerr << "helpc: cannot read the directory " << dir << '\n';
    return 1;
  }
  // Checked ahead of parsing because helpFile() needs the index for its missing entries.
  if (!topics.contains(0)) {
    report(dir, "000.txt", HelpError{1, 1, "the index topic is missing"});
    return 1;
  }
  std::map<int, std::string> records;
  for (const auto& [number, path] : topics) {
    Topic topic;
    // A faulty topic does not end the loop, so one run reports the first error of each.
    if (auto problem = parseTopic(readFile(path), topics, topic)) {
      report(dir, path.filename().string(), *problem);
      failed = true;
      continue;
    }
    records[number] = topicRecord(topic);
  }
  if (failed) {
    // No help file is better than an old one that looks current.
    std::filesystem::remove(argv[2], failure);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  const std::string file = helpFile(records);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  // The stream keeps an earlier failure, so this one test also covers an open or write that went
  // wrong.
  if (!out.flush()) {
    std::cerr << "helpc: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
