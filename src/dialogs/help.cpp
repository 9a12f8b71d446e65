#include "dialogs/help.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "dialogs/helpformat.h"
#include "dos/files.h"
#include "dos/find.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"

HelpColoursRecord HelpColours;

void HelpInit() { HelpColours = HelpColoursRecord{}; }

namespace {

constexpr size_t kHeaderBufferSize = kHelpTopicHeadSize + kMaxHelpLinks * kHelpLinkRecordSize;
constexpr int kHistorySize = 10;
constexpr size_t kMaxBaseLength = 72;
// The file is read whole for every topic; a real one is far smaller, and an
// offset beyond what is read counts as past the end.
constexpr size_t kMaxHelpFileBytes = size_t{4} << 20;

constexpr int kWindowLeft = 9, kWindowRight = 71;
constexpr int kNoticeWaitMs = 10000;

constexpr char kHelpHint[] = " ~F1~ - Help index  ~F2~ - Previous topic  ~Esc~ - Quit Help";

struct HelpLink {
  int Col, Row, Length;
  uint16_t Target;
};

struct HelpViewer {
  std::string FileName;
  int RowOffset = 0;  // rows the window is moved down by
  std::array<uint8_t, kHeaderBufferSize> Header{};
  std::array<uint8_t, kMaxHelpTextBytes> Text{};
  int Selected = 0;
  int Previous = 0;
  std::array<uint16_t, kHistorySize> TopicHistory{};
  int HistoryCount = 1;
};

int linkCount(const HelpViewer& v) { return v.Header[0]; }
size_t textLength(const HelpViewer& v) { return v.Header[1] | (v.Header[2] << 8); }

HelpLink linkAt(const HelpViewer& v, int number) {
  const uint8_t* record = &v.Header[kHelpTopicHeadSize + kHelpLinkRecordSize * static_cast<size_t>(number - 1)];
  return HelpLink{record[0], record[1], record[2], static_cast<uint16_t>(record[3] | (record[4] << 8))};
}

// The screen cell of text-area cell (x, y), both counted from 1.
int screenCol(int x) { return kWindowLeft + x; }
int screenRow(const HelpViewer& v, int y) { return v.RowOffset + 2 + y; }

Rect textArea(const HelpViewer& v) {
  return Rect{screenCol(1), screenRow(v, 1), screenCol(kHelpTextCols), screenRow(v, kHelpTextRows)};
}

// The cells of a link, cut to the text area; false when none are left.
bool linkCells(const HelpViewer& v, const HelpLink& link, Rect& cells) {
  const Rect area = textArea(v);
  const int row = screenRow(v, link.Row);
  cells = Rect{std::max(area.Col1, screenCol(link.Col)), row, std::min(area.Col2, screenCol(link.Col + link.Length)),
               row};
  return row >= area.Row1 && row <= area.Row2 && cells.Col1 <= cells.Col2;
}

void paintLink(const HelpViewer& v, int number, int fore, int back) {
  if (number < 1 || number > linkCount(v)) return;
  Rect cells{};
  if (linkCells(v, linkAt(v, number), cells)) SetAreaColour(cells, fore, back);
}

// The cursor stays inside the text area even for a link outside it.
void cursorToSelection(const HelpViewer& v) {
  const Rect area = textArea(v);
  if (v.Selected < 1 || v.Selected > linkCount(v)) {
    GotoXY(area.Col1, area.Row1);
    return;
  }
  const HelpLink link = linkAt(v, v.Selected);
  GotoXY(std::clamp(screenCol(link.Col), area.Col1, area.Col2),
         std::clamp(screenRow(v, link.Row), area.Row1, area.Row2));
}

// All but the last byte of the text; a row break starts the next row, and
// whatever falls outside the text area is left out.
void drawText(const HelpViewer& v) {
  const Rect area = textArea(v);
  const size_t drawn = textLength(v) - 1;
  std::string row;
  int rowNumber = 1;
  for (size_t i = 0; i <= drawn && rowNumber <= kHelpTextRows; ++i) {
    if (i == drawn || v.Text[i] == kHelpRowEnd) {
      WriteChars(area.Col1, area.Row1 + rowNumber - 1, row);
      row.clear();
      ++rowNumber;
    } else if (row.size() < kHelpTextCols) {
      row.push_back(static_cast<char>(v.Text[i]));
    }
  }
}

void drawTopic(const HelpViewer& v) {
  FillArea(textArea(v), HelpColours.TextFg, HelpColours.TextBg, ' ');
  drawText(v);
  for (int number = 1; number <= linkCount(v); ++number) paintLink(v, number, HelpColours.LinkFg, HelpColours.LinkBg);
  paintLink(v, 1, HelpColours.SelectFg, HelpColours.SelectBg);
}

// A little-endian number inside the file; false when it runs past the end.
bool numberAt(std::string_view file, size_t at, size_t size, uint32_t& value) {
  if (at > file.size() || file.size() - at < size) return false;
  value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(file[at + i])) << (8 * i);
  return true;
}

// The file is read afresh for every topic. A topic outside the format
// (too many links, no text or too much, anything past the end of the file)
// fails to load.
bool loadTopic(HelpViewer& v, int topic) {
  std::string file;
  if (!ReadFileStart(v.FileName, kMaxHelpFileBytes, file) || !file.starts_with(kHelpMagic)) return false;
  uint32_t highest = 0, at = 0, links = 0, length = 0;
  if (!numberAt(file, kHelpHighestTopicAt, kHelpHighestTopicSize, highest)) return false;
  if (static_cast<uint32_t>(topic) > highest) topic = 0;
  if (!numberAt(file, kHelpOffsetTableAt + kHelpOffsetSize * static_cast<size_t>(topic), kHelpOffsetSize, at))
    return false;
  if (!numberAt(file, at, 1, links) || links > kMaxHelpLinks) return false;
  const size_t headerSize = kHelpTopicHeadSize + kHelpLinkRecordSize * links;
  if (!numberAt(file, at + 1, 2, length) || length < 1 || length > kMaxHelpTextBytes) return false;
  if (at > file.size() || file.size() - at < headerSize + length) return false;
  std::copy_n(file.begin() + at, headerSize, v.Header.begin());
  std::copy_n(file.begin() + at + static_cast<std::ptrdiff_t>(headerSize), length, v.Text.begin());
  drawTopic(v);
  return true;
}

// The oldest entry makes room when all ten are in use.
void pushHistory(HelpViewer& v, uint16_t target) {
  if (v.HistoryCount < kHistorySize) {
    ++v.HistoryCount;
  } else {
    std::move(v.TopicHistory.begin() + 1, v.TopicHistory.end(), v.TopicHistory.begin());
  }
  v.TopicHistory[v.HistoryCount - 1] = target;
}

enum class KeyEffect { Selection, Loaded, LoadFailed, Quit };

KeyEffect loadEffect(bool loaded) { return loaded ? KeyEffect::Loaded : KeyEffect::LoadFailed; }

KeyEffect handleKey(HelpViewer& v, KeyCode key) {
  switch (key) {
    case kKeyLeft:
    case kKeyUp:
    case kKeyPgUp:
    case kKeyMouseLeft:
    case kKeyMouseUp: --v.Selected; return KeyEffect::Selection;
    case kKeyRight:
    case kKeyDown:
    case kKeyPgDn:
    case kKeyMouseRight:
    case kKeyMouseDown: ++v.Selected; return KeyEffect::Selection;
    case kKeyHome: v.Selected = 1; return KeyEffect::Selection;
    case kKeyEnd: v.Selected = linkCount(v); return KeyEffect::Selection;
    case kKeyEnter:
    case kKeyMouseLeftButton: {
      // A topic without links has nothing to follow.
      if (v.Selected < 1 || v.Selected > linkCount(v)) return KeyEffect::Selection;
      const uint16_t target = linkAt(v, v.Selected).Target;
      pushHistory(v, target);
      return loadEffect(loadTopic(v, target & 0xFF));
    }
    case kKeyF1: return loadEffect(loadTopic(v, 0));
    case kKeyF2:
      if (v.HistoryCount > 1) --v.HistoryCount;
      return loadEffect(loadTopic(v, v.TopicHistory[v.HistoryCount - 1] & 0xFF));
    case kKeyEsc: return KeyEffect::Quit;
    default: return KeyEffect::Selection;
  }
}

// A topic that cannot be loaded ends help as Esc does.
void runKeys(HelpViewer& v) {
  v.Selected = std::min(1, linkCount(v));
  cursorToSelection(v);
  for (;;) {
    v.Previous = v.Selected;
    const KeyEffect effect = handleKey(v, GetKey());
    if (effect == KeyEffect::Quit || effect == KeyEffect::LoadFailed) return;
    if (effect == KeyEffect::Loaded) {
      v.Selected = 1;
      v.Previous = 0;
    }
    v.Selected = std::min(std::max(v.Selected, 1), linkCount(v));
    paintLink(v, v.Selected, HelpColours.SelectFg, HelpColours.SelectBg);
    if (v.Previous != 0 && v.Previous != v.Selected) paintLink(v, v.Previous, HelpColours.LinkFg, HelpColours.LinkBg);
    cursorToSelection(v);
  }
}

void showMissingHelpFile() {
  const int rowOffset = WindowRowOffset;
  const int before = OpenWindowCount();
  OpenWindow(Rect{20, rowOffset + 9, 60, rowOffset + 15}, Colour(HelpLinkFore), Colour(HelpTextBack),
             kShadowedSingleFrame);
  if (OpenWindowCount() == before) return;
  WriteChars(22, rowOffset + 11, "Could not find help file ZORVALIN.HLP");
  WriteChars(22, rowOffset + 13, "           Please install!");
  WaitOrKey(kNoticeWaitMs);
  CloseWindow();
}

}  // namespace

bool RunHelpViewer(std::string base, uint8_t topic, int rowOffset) {
  if (base.size() > kMaxBaseLength) base.resize(kMaxBaseLength);
  auto v = std::make_unique<HelpViewer>();
  v->FileName = base + ".HLP";
  v->RowOffset = rowOffset;
  if (!FileExists(v->FileName)) return false;
  const int before = OpenWindowCount();
  OpenGrowingWindow(Rect{kWindowLeft, v->RowOffset + 2, kWindowRight, v->RowOffset + 23}, HelpColours.TextFg,
                    HelpColours.TextBg, kShadowedSingleFrame);
  // With every window in use there is nowhere to show help.
  if (OpenWindowCount() == before) return true;
  if (!loadTopic(*v, topic)) {
    CloseWindow();
    return false;
  }
  runKeys(*v);
  CloseWindow();
  return true;
}

void ShowHelp(int topic) {
  const Rect statusRow{1, ScreenRows, ScreenCols, ScreenRows};
  const std::string underStatus = SaveArea(statusRow);
  ShowStatus(kHelpHint);
  CursorOn();
  if (!RunHelpViewer(WorkDir + "ZORVALIN", static_cast<uint8_t>(topic & 0xFF), WindowRowOffset)) {
    CursorOff();
    RestoreArea(statusRow, underStatus);
    showMissingHelpFile();
  }
  CursorOff();
  RestoreArea(statusRow, underStatus);
}
