#include "dialogs/virusindex.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "dialogs/fields.h"
#include "dialogs/help.h"
#include "dialogs/helphooks.h"
#include "dialogs/inputdialogs.h"
#include "dos/find.h"
#include "dos/files.h"
#include "dos/pathsearch.h"
#include "dos/textfile.h"
#include "dos/viruslist.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"
#include "setup/setup.h"
#include "setup/state.h"

const char* const kVirusTagHint =
    " ~F1~ - Help  ~F3~ - Select by tag  ~\x1A~,~\x1B~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon";

size_t VirusIndexCount = 0;

void ResetVirusIndex() { VirusIndexCount = 0; }

namespace {

constexpr const char* kVirusListName = "VIRLIST.TXT";
constexpr const char* kIndexName = "ZORVALIN.VIR";
constexpr const char* kGeneric = "GENERIC";
constexpr const char* kIndexError = "Unable to access the virus listing file";

constexpr int kMessageColumn = 30;
constexpr uint16_t kTagHelp = 86;
constexpr uint16_t kPickHelp = 87;
constexpr uint8_t kPickColumn = 64;
constexpr uint8_t kPickRow = 12;

std::string indexPath() { return WorkDir + kIndexName; }

// The heap running out while a list is held is the one failure the shell
// cannot go on from.
template <typename Work>
auto orOutOfMemory(Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    FatalError("Out of memory");
  }
}

// ---- the index

// From the first "[" to the first "]", both included. A missing "[" counts
// as before the first character, so a line without brackets gives its first
// character, and a "]" before the "[" gives nothing.
std::string bracketedText(std::string_view line) {
  const size_t open = line.find('[');
  const size_t close = line.find(']');
  const long openPos = open == std::string_view::npos ? 0 : static_cast<long>(open) + 1;
  const long closePos = close == std::string_view::npos ? 0 : static_cast<long>(close) + 1;
  const long length = closePos - openPos + 1;
  if (length <= 0) return {};
  return std::string(line.substr(openPos == 0 ? 0 : open, static_cast<size_t>(length)));
}

// Lower case, then the first letter of every word (a space starts one) in
// capitals: one spelling for a tag however the list wrote it.
void toNameCase(std::string& text) {
  bool wordStart = true;
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch == ' ') {
      wordStart = true;
    } else if (wordStart && ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 'a' + 'A');
      wordStart = false;
    }
  }
}

// A tag as a sort key: its bytes padded with NULs, then its length, so that
// keys compare as the tags do by character code, a prefix before the
// longer tag. A long list sorts as pairs of numbers, not as strings.
struct TagKey {
  uint64_t High = 0;  // characters 1 to 8
  uint64_t Low = 0;   // characters 9 and 10, then the length
  auto operator<=>(const TagKey&) const = default;
};
static_assert(kVirusIndexTagLength == 10, "a key holds ten characters");

uint64_t tagByte(std::string_view tag, size_t at) { return at < tag.size() ? static_cast<uint8_t>(tag[at]) : 0; }

TagKey keyOf(std::string_view tag) {
  TagKey key;
  for (size_t i = 0; i < 8; ++i) key.High = key.High << 8 | tagByte(tag, i);
  key.Low = tagByte(tag, 8) << 16 | tagByte(tag, 9) << 8 | tag.size();
  return key;
}

std::string tagOf(const TagKey& key) {
  std::string tag;
  const size_t length = key.Low & 0xFF;
  for (size_t i = 0; i < length; ++i) {
    const uint64_t byte = i < 8 ? key.High >> (56 - 8 * i) : key.Low >> (16 - 8 * (i - 8));
    tag.push_back(static_cast<char>(byte & 0xFF));
  }
  return tag;
}

// The list is read a block at a time and only its short tags are held, so
// a long list costs little more than its tags. False when it cannot be read.
bool readRemovableTags(const std::string& list, std::vector<TagKey>& tags) {
  return ForEachFileLine(list, [&tags](uint64_t, std::string_view line) {
    if (!LineNamesRemovableVirus(line)) return;
    std::string tag = bracketedText(line);
    toNameCase(tag);
    tags.push_back(keyOf(std::string_view(tag).substr(0, kVirusIndexTagLength)));
  });
}

// Byte order by character code, a prefix before the longer text; each tag
// once.
void sortUnique(std::vector<TagKey>& tags) {
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
}

// False when the window service had no room: then nothing is closed.
bool openBuildWindow() {
  const int rowOffset = WindowRowOffset;
  const int windowsBefore = OpenWindowCount();
  OpenWindow(Rect{20, rowOffset + 10, 60, rowOffset + 15}, Colour(WindowBorderFore), Colour(WindowBack),
             kShadowedSingleFrame);
  WriteAt(kMessageColumn, rowOffset + 12, Colour(WindowTextFore), Colour(WindowBack), "Creating Index file.");
  WriteAt(kMessageColumn, rowOffset + 13, Colour(WindowTextFore), Colour(WindowBack), "Please wait...");
  ShowStatus(std::string(kScreenCols, ' '));
  return OpenWindowCount() > windowsBefore;
}

void closeBuildWindow(bool opened) {
  if (opened) CloseWindow();
  ShowStatus(kMainMenuHint);
}

void buildFrom(const std::string& list) {
  const bool opened = openBuildWindow();
  // The time is taken before the text: a list changed while it is read
  // then differs from the stamp and is indexed again.
  uint32_t stamp = 0;
  std::vector<TagKey> tags;
  if (!FileDosTime(list, stamp) || !readRemovableTags(list, tags)) {
    closeBuildWindow(opened);
    return;
  }
  WriteAt(kMessageColumn, WindowRowOffset + 12, Colour(WindowTextFore), Colour(WindowBack), "Sorting Index file. ");
  sortUnique(tags);
  const size_t count = tags.size();
  std::string text = std::to_string(count) + "\r\n";
  text.reserve(text.size() + count * (kVirusIndexTagLength + 2));
  for (const TagKey& tag : tags) text += tagOf(tag) + "\r\n";
  if (!ReplaceWholeFile(indexPath(), text)) FatalError(kIndexError);
  VirusIndexCount = count;
  SetVirusListStamp(CurrentSetup, stamp);
  closeBuildWindow(opened);
}

// ---- the list to pick from

void rebuildWhenNewer() {
  const std::string list = FindOnPath(kVirusListName);
  uint32_t stamp = 0;
  if (list.empty() || !FileDosTime(list, stamp)) return;
  if (static_cast<int32_t>(stamp) > static_cast<int32_t>(VirusListStampOf(CurrentSetup))) BuildVirusIndex();
}

// A damaged index gives the tags it really holds: no more than its count
// says nor than it has lines, each cut to a tag's length. A count that is
// no number leaves the lines to say.
std::vector<std::string> listFromIndex(const std::vector<std::string>& lines) {
  std::vector<std::string> list{kGeneric};
  if (lines.empty()) return list;
  size_t count = lines.size() - 1;
  const std::string& first = lines.front();
  size_t said = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), said);
  if (error == std::errc() && end == first.data() + first.size()) count = std::min(count, said);
  for (size_t n = 1; n <= count; ++n) list.push_back(lines[n].substr(0, kVirusIndexTagLength));
  VirusIndexCount = count;
  return list;
}

// "GENERIC" as it stands; a tag without its first and last character, its
// brackets.
std::string pickedTag(const std::vector<std::string>& list, int index) {
  if (index == 1) return kGeneric;
  const std::string& entry = list.at(static_cast<size_t>(index - 1));
  return entry.size() < 2 ? std::string() : entry.substr(1, entry.size() - 2);
}

// The hint is shown once the list is loaded, since a rebuild puts the menu
// hint back.
void pickTag() {
  PickListSettings.ListX = kPickColumn;
  PickListSettings.ListY = kPickRow;
  PickListSettings.XIsLeft = true;
  PickListSettings.ToggleAllowed = false;
  PickListSettings.ListHook = ListHelpHook;
  HelpTopic = kPickHelp;
  const std::vector<std::string> list = orOutOfMemory(LoadVirusList);
  ShowStatus(kListHint);
  PickList(list, static_cast<int>(kVirusIndexTagLength));
  if (PickLastKey == kKeyEnter && PickLastIndex >= 1) VirusTagEdit = pickedTag(list, PickLastIndex);
}

}  // namespace

void BuildVirusIndex() {
  if (NoWriteMode) return;
  const std::string list = FindOnPath(kVirusListName);
  if (list.empty()) {
    VirusIndexCount = 0;
    return;
  }
  orOutOfMemory([&list] { buildFrom(list); });
}

// A list that cannot be read leaves the index as it is, and that is shown.
std::vector<std::string> LoadVirusList() {
  rebuildWhenNewer();
  std::vector<std::string> lines;
  if (!ReadTextLines(indexPath(), lines)) FatalError(kIndexError);
  return listFromIndex(lines);
}

// Whether or not a tag was picked, the field is reloaded from VirusTagEdit,
// which drops what was typed since it was last stored, and the cursor goes
// to its first position.
void VirusPickerHook(KeyCode& key, int&, int& action) {
  if (key == kKeyF1) {
    ShowHelp(kTagHelp);
    key = 0;
    return;
  }
  if (key != kKeyF3 || !VirusIndexExists) return;
  pickTag();
  key = kKeyHome;
  action = FieldActReload;
  ShowStatus(kVirusTagHint);
}
