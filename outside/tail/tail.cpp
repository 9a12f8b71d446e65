#include "outside/tail/tail.h"

#include "dos/files.h"
#include "dos/tailword.h"
#include "screen/text.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr char kQuote = '"';

// A tail cut into words: blanks separate them, and a "/" inside a word
// starts a new one ("C:\DOS/NOPAUSE" is "C:\DOS" and "/NOPAUSE"). Blanks
// between quotes belong to the word ("\"C:\MY DOCS\"" is one target); a "/"
// starts a switch even there.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (char c : line) {
    if (c == kQuote) {
      quoted = !quoted;
    } else if (c == '\r' || c == '\n' || (isBlank(c) && !quoted)) {
      flush();
    } else if (c == '/') {
      flush();
      word.assign(1, '/');
    } else {
      word += c;
    }
  }
  flush();
  return words;
}

bool isSwitchWord(const std::string& word) { return !word.empty() && word[0] == '/'; }

// An extension is a short name with no path in it: "OVL", "OV1".
bool looksLikeExtension(const std::string& word) {
  if (word.empty() || word.size() > 3) return false;
  return word.find_first_of(":\\.[@") == std::string::npos;
}

const KnownSwitch* findSwitch(std::span<const KnownSwitch> known, const std::string& name) {
  for (const KnownSwitch& rule : known)
    if (name == rule.Name) return &rule;
  return nullptr;
}

class LineParser {
 public:
  LineParser(std::span<const KnownSwitch> known, CommandTail& parsed, std::string& problem)
      : known_(known), parsed_(parsed), problem_(problem) {}

  bool parse(std::string_view line, bool allowParameterFile) {
    words_ = splitWords(line);
    at_ = 0;
    while (at_ < words_.size()) {
      const std::string word = words_[at_++];
      bool ok = true;
      if (isSwitchWord(word))
        ok = takeSwitch(word);
      else if (word[0] == '[')
        takeTag(word);
      else if (word[0] == '@' && allowParameterFile)
        ok = readParameterFile(word.substr(1));
      else
        parsed_.Targets.push_back(word);
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool takeSwitch(const std::string& word) {
    const std::string name = UpperCaseNational(word.substr(1));
    if (name.empty()) return fail("A \"/\" stands alone; a switch name should follow it.");
    const KnownSwitch* rule = findSwitch(known_, name);
    if (rule == nullptr) return fail("Unknown switch /" + name + ".");
    TailSwitch taken{name, "", false};
    switch (rule->Kind) {
      case ArgumentKind::None:
        break;
      case ArgumentKind::Required:
        if (at_ >= words_.size() || isSwitchWord(words_[at_]))
          return fail("The switch /" + name + " needs a file name after it.");
        taken.Argument = words_[at_++];
        taken.HasArgument = true;
        break;
      case ArgumentKind::Optional:
        if (at_ < words_.size() && !isSwitchWord(words_[at_])) {
          taken.Argument = words_[at_++];
          taken.HasArgument = true;
        }
        break;
      case ArgumentKind::ExtensionList:
        taken.HasArgument = true;
        while (at_ < words_.size() && looksLikeExtension(words_[at_])) {
          if (!taken.Argument.empty()) taken.Argument += ' ';
          taken.Argument += UpperCaseNational(words_[at_++]);
        }
        break;
    }
    parsed_.Switches.push_back(taken);
    return true;
  }

  // A tag may hold blanks ("[Ab Cd]"): it runs to the word holding "]".
  void takeTag(std::string tag) {
    while (tag.find(']') == std::string::npos && at_ < words_.size() && !isSwitchWord(words_[at_]))
      tag += " " + words_[at_++];
    parsed_.Tags.push_back(tag);
  }

  bool readParameterFile(const std::string& dosPath) {
    if (dosPath.empty()) return fail("\"@\" should be followed by the parameter file's name.");
    std::string text;
    if (!ReadWholeFile(dosPath, text)) return fail("Cannot read the parameter file " + dosPath + ".");
    // A DOS text file ends at Ctrl-Z; its lines may be of any length.
    text = text.substr(0, text.find('\x1A'));
    const std::vector<std::string> savedWords = words_;
    const size_t savedAt = at_;
    size_t start = 0;
    for (bool first = true; start < text.size(); first = false) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line = std::string_view(text).substr(start, end - start);
      if (!(first ? parse(line, false) : parseTargetLine(line))) return false;
      start = end + 1;
    }
    words_ = savedWords;
    at_ = savedAt;
    return true;
  }

  // A line after the first names one target, blanks and all ("D:\MY DOCS");
  // a "/" still starts the switches that may follow it.
  bool parseTargetLine(std::string_view line) {
    const size_t slash = line.find('/');
    std::string_view target = line.substr(0, slash);
    while (!target.empty() && (isBlank(target.front()) || target.front() == kQuote)) target.remove_prefix(1);
    while (!target.empty() && (isBlank(target.back()) || target.back() == '\r' || target.back() == kQuote))
      target.remove_suffix(1);
    if (!target.empty()) parsed_.Targets.emplace_back(target);
    return slash == std::string_view::npos || parse(line.substr(slash), false);
  }

  bool fail(std::string message) {
    problem_ = std::move(message);
    return false;
  }

  std::span<const KnownSwitch> known_;
  CommandTail& parsed_;
  std::string& problem_;
  std::vector<std::string> words_;
  size_t at_ = 0;
};

}  // namespace

// An argument that holds a blank was one word to whoever started us: it
// stays one between quotes.
std::string TailFromArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += TailWord(argv[i]);
  }
  return tail;
}

bool ParseCommandTail(std::string_view tail, std::span<const KnownSwitch> known, CommandTail& parsed,
                      std::string& problem) {
  parsed = CommandTail{};
  LineParser parser(known, parsed, problem);
  return parser.parse(tail, true);
}

bool ReadsAsDosTail(std::string_view argument, std::span<const KnownSwitch> known) {
  CommandTail parsed;
  std::string problem;
  LineParser parser(known, parsed, problem);
  return parser.parse(TailWord(argument), false);
}

bool EndsInSwitchWithFile(std::string_view argument, std::span<const KnownSwitch> known) {
  const std::vector<std::string> words = splitWords(TailWord(argument));
  if (words.empty() || !isSwitchWord(words.back())) return false;
  const KnownSwitch* rule = findSwitch(known, UpperCaseNational(words.back().substr(1)));
  return rule != nullptr && (rule->Kind == ArgumentKind::Required || rule->Kind == ArgumentKind::Optional);
}

namespace {

// The shell names its report in the parameter file: its lines are read as
// the parser reads them, one level deep.
std::string reportIn(std::string_view tail, bool readParameterFiles) {
  const std::vector<std::string> words = splitWords(tail);
  std::string report;
  for (size_t i = 0; i < words.size(); ++i) {
    if (UpperCaseNational(words[i]) == "/REPORT" && i + 1 < words.size() && !isSwitchWord(words[i + 1]))
      report = words[i + 1];
    std::string text;
    if (readParameterFiles && words[i][0] == '@' && ReadWholeFile(words[i].substr(1), text)) {
      const std::string inFile = reportIn(text.substr(0, text.find('\x1A')), false);
      if (!inFile.empty()) report = inFile;
    }
  }
  return report;
}

}  // namespace

std::string ReportNamedIn(std::string_view tail) { return reportIn(tail, true); }

bool HasSwitch(const CommandTail& parsed, std::string_view name) {
  for (const TailSwitch& s : parsed.Switches)
    if (s.Name == name) return true;
  return false;
}

std::string SwitchArgument(const CommandTail& parsed, std::string_view name) {
  std::string argument;
  for (const TailSwitch& s : parsed.Switches)
    if (s.Name == name) argument = s.Argument;
  return argument;
}
