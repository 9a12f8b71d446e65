#include "menu/picklist.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/windows.h"

PickListSettingsRecord PickListSettings;

int PickTop = 1;
int PickCurrent = 1;
std::array<bool, kMaxPickItems + 1> PickSelected{};
KeyCode PickLastKey = 0;
int PickLastIndex = 0;

namespace {

constexpr int kDefaultTopRow = 7;
constexpr int kDefaultRows = 10;
// Frame, marker, tick and blank on the left; marker and frame on the right.
constexpr int kColumnsAroundText = 6;
constexpr int kTextOffset = 4;

using TickArray = std::array<bool, kMaxPickItems + 1>;

struct ListLayout {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Width = 0;  // text columns of one item
  int Rows = 0;   // item rows in the window
  int Count = 0;
  bool Scrolls = false;
};

struct ListRun {
  std::span<const std::string> Items;
  size_t Capacity = 0;
  ListLayout Layout;
  TickArray Ticks{};
};

void ignoreKey(KeyCode&, int) {}

bool isItemKey(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'); }

KeyCode upperCased(KeyCode key) { return key >= 'a' && key <= 'z' ? static_cast<KeyCode>(key - 'a' + 'A') : key; }

std::string_view itemText(const ListRun& run, int n) {
  return std::string_view(run.Items[n - 1]).substr(0, run.Capacity);
}

// The first digit or capital letter names the item for the search and is
// the one the hot colour picks out.
size_t hotPosition(std::string_view text) {
  const auto at = std::find_if(text.begin(), text.end(), isItemKey);
  return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

char itemKey(const ListRun& run, int n) {
  const std::string_view text = itemText(run, n);
  const size_t hot = hotPosition(text);
  return hot == std::string_view::npos ? '\0' : text[hot];
}

int longestItem(const ListRun& run) {
  size_t longest = 0;
  for (int n = 1; n <= static_cast<int>(run.Items.size()); ++n) longest = std::max(longest, itemText(run, n).size());
  return static_cast<int>(longest);
}

// A placement that would put the window off the screen is moved so the
// whole window shows; a width that cannot fit is cut to the screen.
ListLayout layoutFor(const ListRun& run) {
  const PickListSettingsRecord& s = PickListSettings;
  ListLayout l;
  l.Count = static_cast<int>(run.Items.size());
  l.Rows = std::min(s.ListRows != 0 ? int{s.ListRows} : kDefaultRows, l.Count);
  l.Width = std::min(s.ListWidth != 0 ? int{s.ListWidth} : longestItem(run) + 1, kScreenCols - kColumnsAroundText);
  const int span = l.Width + kColumnsAroundText;
  if (s.ListX == 0) l.X1 = (kScreenCols - span) / 2;
  else if (s.XIsLeft) l.X1 = s.ListX;
  else l.X1 = s.ListX - span + 1;
  l.X1 = std::clamp(l.X1, 1, kScreenCols - span + 1);
  l.X2 = l.X1 + span - 1;
  l.Y1 = std::clamp(s.ListY != 0 ? int{s.ListY} : kDefaultTopRow, 1, ScreenRows - 2);
  if (l.Y1 + l.Rows + 1 > ScreenRows) {
    l.Y2 = ScreenRows;
    l.Rows = l.Y2 - l.Y1 - 1;
  } else {
    l.Y2 = l.Y1 + l.Rows + 1;
  }
  l.Scrolls = l.Rows < l.Count;
  return l;
}

int lastTop(const ListLayout& l) { return l.Count - l.Rows + 1; }

bool isVisible(const ListLayout& l, int n) { return n >= PickTop && n <= PickTop + l.Rows - 1; }

bool canTick(int n) { return n <= kMaxPickItems; }

bool ticked(const ListRun& run, int n) { return canTick(n) && run.Ticks[static_cast<size_t>(n)]; }

void drawItem(const ListRun& run, int n, bool highlighted) {
  const PickListSettingsRecord& s = PickListSettings;
  const ListLayout& l = run.Layout;
  const int row = l.Y1 + 1 + n - PickTop;
  std::string text(itemText(run, n).substr(0, l.Width));
  text.resize(static_cast<size_t>(l.Width), ' ');
  std::string line;
  line += static_cast<char>(highlighted ? s.LeftMark : ' ');
  line += static_cast<char>(ticked(run, n) ? s.SelectMark : ' ');
  line += ' ';
  line += text;
  line += static_cast<char>(highlighted ? s.RightMark : ' ');
  if (highlighted) {
    WriteAt(l.X1 + 1, row, s.Box.HighlightFg, s.Box.HighlightBg, line);
    return;
  }
  WriteAt(l.X1 + 1, row, s.Box.NormalFg, s.Box.PickBg, line);
  const size_t hot = hotPosition(text);
  if (hot != std::string::npos) WriteAt(l.X1 + kTextOffset + static_cast<int>(hot), row, s.Box.HotFg, s.Box.PickBg, text.substr(hot, 1));
}

void drawScrollMarks(const ListRun& run) {
  const PickListSettingsRecord& s = PickListSettings;
  const ListLayout& l = run.Layout;
  if (!l.Scrolls) return;
  const auto frame = static_cast<char>(VerticalFrameChar(s.Box.BoxStyle));
  const char up = PickTop > 1 ? static_cast<char>(kUpMark) : frame;
  const char down = PickTop + l.Rows - 1 < l.Count ? static_cast<char>(kDownMark) : frame;
  WriteAt(l.X2, l.Y1 + 1, s.Box.BorderFg, s.Box.BorderBg, std::string(1, up));
  WriteAt(l.X2, l.Y2 - 1, s.Box.BorderFg, s.Box.BorderBg, std::string(1, down));
}

void drawAll(const ListRun& run) {
  for (int n = PickTop; n <= PickTop + run.Layout.Rows - 1; ++n) drawItem(run, n, false);
  drawItem(run, PickCurrent, true);
  drawScrollMarks(run);
}

// Within the window only the two items change.
void moveCursorTo(const ListRun& run, int n) {
  drawItem(run, PickCurrent, false);
  PickCurrent = n;
  drawItem(run, PickCurrent, true);
}

void showFrom(const ListRun& run, int current, int top) {
  PickCurrent = current;
  PickTop = top;
  drawAll(run);
}

// Only the arrow keys wrap, and only in a list that fits: a mouse roll
// stops at the ends.
void moveDown(const ListRun& run, KeyCode key) {
  const ListLayout& l = run.Layout;
  drawItem(run, PickCurrent, false);
  if (PickCurrent < l.Count) ++PickCurrent;
  else if (key == kKeyDown && !l.Scrolls) PickCurrent = 1;
  if (PickCurrent > PickTop + l.Rows - 1) {
    ++PickTop;
    drawAll(run);
  } else {
    drawItem(run, PickCurrent, true);
  }
}

void moveUp(const ListRun& run, KeyCode key) {
  const ListLayout& l = run.Layout;
  drawItem(run, PickCurrent, false);
  if (PickCurrent > 1) --PickCurrent;
  else if (key == kKeyUp && !l.Scrolls) PickCurrent = l.Count;
  if (PickCurrent < PickTop) {
    --PickTop;
    drawAll(run);
  } else {
    drawItem(run, PickCurrent, true);
  }
}

void goHome(const ListRun& run) {
  if (PickCurrent != 1) showFrom(run, 1, 1);
}

void goEnd(const ListRun& run) {
  if (PickCurrent != run.Layout.Count) showFrom(run, run.Layout.Count, lastTop(run.Layout));
}

void pageUp(const ListRun& run) {
  const ListLayout& l = run.Layout;
  if (!l.Scrolls) {
    if (PickCurrent > 1) moveCursorTo(run, 1);
    return;
  }
  if (PickCurrent > l.Rows) showFrom(run, PickCurrent - l.Rows, std::max(1, PickTop - l.Rows));
  else showFrom(run, 1, 1);
}

void pageDown(const ListRun& run) {
  const ListLayout& l = run.Layout;
  if (!l.Scrolls) {
    if (PickCurrent < l.Count) moveCursorTo(run, l.Count);
    return;
  }
  if (PickCurrent + l.Rows <= l.Count) showFrom(run, PickCurrent + l.Rows, std::min(PickTop + l.Rows, lastTop(l)));
  else showFrom(run, l.Count, lastTop(l));
}

// The search starts after the current item and wraps; coming back to the
// current item means there is no other.
void searchFor(const ListRun& run, char key) {
  const ListLayout& l = run.Layout;
  auto next = [&l](int n) { return n < l.Count ? n + 1 : 1; };
  int hit = next(PickCurrent);
  while (hit != PickCurrent && itemKey(run, hit) != key) hit = next(hit);
  if (hit == PickCurrent) return;
  if (isVisible(l, hit)) moveCursorTo(run, hit);
  else showFrom(run, hit, std::min(hit, lastTop(l)));
}

// An item past the ticks' room is shown and can be picked, but not ticked.
void toggleCurrent(ListRun& run) {
  if (!canTick(PickCurrent)) {
    Beep();
    return;
  }
  run.Ticks[PickCurrent] = !run.Ticks[PickCurrent];
  drawItem(run, PickCurrent, true);
}

// The item drawn at the pointer inside the frame, or 0.
int itemAt(const ListLayout& l, MousePosition at) {
  if (at.Col <= l.X1 || at.Col >= l.X2 || at.Row <= l.Y1 || at.Row >= l.Y2) return 0;
  return PickTop + at.Row - l.Y1 - 1;
}

// A click on an item moves the cursor there and is then the key that ticks
// it in a list of ticks, or that accepts it in a list to pick one from;
// anywhere else a click is no key at all.
KeyCode clickedKey(const ListRun& run) {
  const int n = itemAt(run.Layout, LastMousePosition());
  if (n == 0) return 0;
  moveCursorTo(run, n);
  return PickListSettings.ToggleAllowed ? kKeySpace : kKeyEnter;
}

// True when the key ends the list.
bool actOnKey(const ListRun& run, KeyCode key) {
  switch (key) {
    case kKeyEsc:
    case kKeyMouseRightButton: return PickListSettings.ListEscAllowed;
    case kKeyDown:
    case kKeyMouseDown: moveDown(run, key); return false;
    case kKeyUp:
    case kKeyMouseUp: moveUp(run, key); return false;
    case kKeyHome: goHome(run); return false;
    case kKeyEnd: goEnd(run); return false;
    case kKeyPgUp: pageUp(run); return false;
    case kKeyPgDn: pageDown(run); return false;
    default:
      if (IsTypedKey(key) && isItemKey(TypedChar(key))) searchFor(run, TypedChar(key));
      return false;
  }
}

KeyCode runKeys(ListRun& run) {
  const PickListSettingsRecord& s = PickListSettings;
  for (;;) {
    if (s.CurrentHook != nullptr) s.CurrentHook(PickCurrent);
    KeyCode key = GetKey();
    if (s.ListHook != nullptr) s.ListHook(key, PickCurrent);
    if (key == kKeyMouseLeftButton) key = clickedKey(run);
    if (s.EndKeys[key]) return key;
    if (key == 0) continue;
    if (s.ToggleKeys[key] && s.ToggleAllowed) {
      toggleCurrent(run);
      continue;
    }
    if (actOnKey(run, upperCased(key))) return key;
  }
}

// True when the window service had room for the window.
bool openList(ListRun& run) {
  const PickListSettingsRecord& s = PickListSettings;
  if (s.KeepSelections) run.Ticks = PickSelected;
  PickTop = 1;
  PickCurrent = 1;
  run.Layout = layoutFor(run);
  const ListLayout& l = run.Layout;
  const int windowsBefore = OpenWindowCount();
  OpenWindow(Rect{l.X1, l.Y1, l.X2, l.Y2}, s.Box.BorderFg, s.Box.BorderBg, s.Box.BoxStyle);
  FillArea(Rect{l.X1 + 1, l.Y1 + 1, l.X2 - 1, l.Y2 - 1}, s.Box.NormalFg, s.Box.PickBg, ' ');
  drawAll(run);
  return OpenWindowCount() > windowsBefore;
}

}  // namespace

void PickListInit() {
  PickListSettings = PickListSettingsRecord{};
  PickListSettings.EndKeys.set(kKeyEnter);
  PickListSettings.ToggleKeys.set(kKeySpace);
  PickListSettings.ListHook = ignoreKey;
  PickListSettings.Box = DefaultBoxColours();
}

void ResetPickList() {
  PickListSettings = PickListSettingsRecord{};
  PickTop = 1;
  PickCurrent = 1;
  PickSelected = {};
  PickLastKey = 0;
  PickLastIndex = 0;
}

void PickList(std::span<const std::string> items, int width) {
  if (items.empty()) {
    PickTop = PickCurrent = PickLastIndex = 0;
    PickLastKey = kKeyEsc;
    return;
  }
  // Ten thousand ticks: keep them off the stack.
  auto run = std::make_unique<ListRun>();
  run->Items = items;
  run->Capacity = static_cast<size_t>(std::max(0, width));
  const bool opened = openList(*run);
  PickLastKey = runKeys(*run);
  PickSelected = run->Ticks;
  PickLastIndex = PickCurrent;
  if (opened) CloseWindow();
}
