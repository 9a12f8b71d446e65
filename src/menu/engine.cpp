/*
 * Runs nested pull-down menus: the loop in MenuRun reads keys and clicks and turns them into moves
 * of the highlight, boxes opened or closed, or calls of the despatcher, whose answer carryOut acts
 * on. Drawing, moving and selecting share one run state and work on the innermost box, so the
 * boxes above a parent must be closed before it is acted on. Opening a topic writes the size it
 * was given back into it. MenuInit must come before MenuSetDespatcher, and both before MenuRun.
 */
#include "menu/engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"

MenuSettingsRecord MenuSettings;

namespace {

// Picks live for the whole run; a deque keeps their addresses fixed.
std::deque<MenuPick> gPickStore;

// One open box: its frame corners, the first pick shown and the pick under the bar. Topic is the
// caller's own and must outlive the run.
struct MenuLevel {
  MenuTopic* Topic = nullptr;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Top = 1, CurrentPick = 1;
  std::optional<HeldWindow> Under;  // what the box covers, while it is open
};

// As CurrentTopic is a copy, a change to the Count, Title or Height of an open topic reaches
// drawing and key search only when the copy is taken again.
struct RunState {
  MenuTopic CurrentTopic;  // a copy of the innermost box's topic; its picks are shared
  int Level = 0;
  std::array<MenuLevel, kMaxMenuLevels + 1> Levels;  // 1-based
  bool Done = false;
};

RunState gRun;
// A note for the status line, shown once in place of the level hint.
std::string gNote;

constexpr int kFatalWaitMs = 5000;
constexpr uint8_t kSeparatorLine = 0xC4;

void ignoreKey(KeyCode&, uint16_t) {}
void noDespatcher(uint16_t&, uint8_t& action) { action = ActNoDespatcher; }

// ---- fatal errors

// The engine's numbered errors; the first two, for a full heap, cannot
// happen here.
enum class MenuError {
  NoMemoryForPick = 1,
  NoMemoryForScreen = 2,
  NoActivePicks = 3,
  ScreenNotSaved = 4,
  TooManyLevels = 5,
  NoSuchPick = 6,
  NoDespatcher = 7,
};

const char* errorText(MenuError error) {
  switch (error) {
    case MenuError::NoMemoryForPick: return "Insufficient memory to add topic";
    case MenuError::NoMemoryForScreen: return "Insufficient memory to save screen";
    case MenuError::NoActivePicks: return "No active picks in menu";
    case MenuError::ScreenNotSaved: return "Screen was not previously saved cannot restore";
    case MenuError::TooManyLevels: return "Too many levels in menu. Change Max_Levels in NestTTT";
    case MenuError::NoSuchPick: return "Topic does not exist, cannot modify";
    case MenuError::NoDespatcher: return "A user procedure has not been assigned to despatcher";
  }
  return "?) -- Utterly confused";
}

// Shown at the cursor for five seconds, then again on the console once the
// terminal is given back, so it can still be read.
[[noreturn]] void menuFatal(MenuError error) {
  const std::string message = std::string("Fatal Error (NestTTT -- ") + errorText(error);
  const CursorState cursor = Cursor();
  WriteAt(std::clamp(cursor.Col, 1, ScreenCols), std::clamp(cursor.Row, 1, ScreenRows), 7, 0, message);
  BackendPresent();
  BackendPause(kFatalWaitMs);
  BackendRelease();
  std::printf("%s\n", message.c_str());
  std::fflush(stdout);
  // A misused engine is a fault of the program, never a normal end.
  std::exit(kExitMenuEngineFault);
}

// ---- picks

bool isSeparator(std::string_view text) { return text == "-" || text == "="; }

// Leaves Next alone, so a pick can be rewritten in place without breaking its topic's list. A
// separator is stored inactive whatever the caller asks, which keeps the bar and the searches off
// it.
void setPick(MenuPick& pick, std::string_view text, bool active, KeyCode hotKey, uint16_t code, MenuTopic* subTopic) {
  pick.Text = std::string(text.substr(0, kMaxPickText));
  pick.Active = active && !isSeparator(pick.Text);
  pick.HotKey = hotKey;
  pick.Code = code;
  pick.SubTopic = subTopic;
}

MenuPick& pickOrFail(const MenuTopic& topic, uint16_t n) {
  MenuPick* pick = MenuPickAt(topic, n);
  if (!pick) menuFatal(MenuError::NoSuchPick);
  return *pick;
}

// Drops every "~", then pads or cuts to the box's width, so one write covers the row: "E~xit" at
// width 8 becomes "Exit" and four blanks.
std::string shownText(const MenuPick& pick, int width) {
  std::string shown;
  for (char ch : pick.Text)
    if (ch != '~') shown.push_back(ch);
  shown.resize(static_cast<size_t>(width), ' ');
  return shown;
}

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// X for "E~xit", O for "Open". The 0 for an empty text or a final "~" matches no key, as actOn
// compares the result with A to Z only.
char hotLetter(const MenuPick& pick) {
  if (pick.Text.empty()) return 0;
  const size_t tilde = pick.Text.find('~');
  if (tilde == std::string::npos) return upper(pick.Text[0]);
  return tilde + 1 < pick.Text.size() ? upper(pick.Text[tilde + 1]) : 0;
}

bool activeAt(int n) {
  const MenuPick* pick = MenuPickAt(gRun.CurrentTopic, static_cast<uint16_t>(n));
  return pick && pick->Active;
}

// ---- drawing

MenuLevel& innermost() { return gRun.Levels[gRun.Level]; }

// With Y1 = 3 and Top = 4, pick 6 lies on row 3 + 1 + 6 - 4 = 6. The pick must be a visible one:
// the row is not checked against the frame.
void drawPick(int n, bool highlighted) {
  const MenuLevel& level = innermost();
  const MenuPick* pick = MenuPickAt(gRun.CurrentTopic, static_cast<uint16_t>(n));
  if (!pick) return;
  const int row = level.Y1 + 1 + n - level.Top;
  const int col = level.X1 + 1;
  const MenuSettingsRecord& s = MenuSettings;
  const std::string shown = shownText(*pick, gRun.CurrentTopic.Width);
  if (highlighted) {
    WriteAt(col, row, s.Box.HighlightFg, s.Box.HighlightBg,
            std::string(1, static_cast<char>(s.LeftMark)) + shown + static_cast<char>(s.RightMark));
    return;
  }
  if (!pick->Text.empty() && (pick->Text[0] == '-' || pick->Text[0] == '=')) {
    WriteAt(col, row, s.Box.BorderFg, s.Box.PickBg, std::string(level.X2 - level.X1 - 1, static_cast<char>(kSeparatorLine)));
    return;
  }
  WriteAt(col, row, pick->Active ? s.Box.NormalFg : s.InactiveFg, s.Box.PickBg, " " + shown + " ");
  const bool hasCapital = std::any_of(pick->Text.begin(), pick->Text.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
  if (pick->Active && hasCapital) {
    // The column counts the blank at the left but not the undrawn mark: in "E~xit" the "~" is at
    // index 1, so p is 2 and the x at col + 2 turns hot.
    const size_t tilde = pick->Text.find('~');
    const int p = tilde == std::string::npos ? 0 : static_cast<int>(tilde) + 1;
    SetAreaColour(Rect{col + p, row, col + p, row}, s.Box.HotFg, s.Box.PickBg);
  }
}

void drawVisiblePicks() {
  const MenuLevel& level = innermost();
  for (int n = level.Top; n < level.Top + gRun.CurrentTopic.Height; ++n) drawPick(n, false);
  drawPick(level.CurrentPick, true);
}

Rect boxOf(const MenuLevel& level) { return Rect{level.X1, level.Y1, level.X2, level.Y2}; }

// Centred on the top frame line: 9 characters in a span of 24 start at X1 + 7. A title as wide as
// the box or wider starts at X1.
void drawTitle() {
  const MenuLevel& level = innermost();
  const BoxColoursRecord& box = MenuSettings.Box;
  const int span = level.X2 - level.X1 + 1;
  const std::string& title = gRun.CurrentTopic.Title;
  const int length = static_cast<int>(title.size());
  if (length == 0) return;
  WriteAt(length < span ? level.X1 + (span - length) / 2 : level.X1, level.Y1, box.BorderFg, box.BorderBg, title);
}

// The title and the picks over a frame just drawn.
void drawInsideFrame() {
  drawTitle();
  drawVisiblePicks();
}

void redrawBox() {
  const BoxColoursRecord& box = MenuSettings.Box;
  DrawWindowFrame(boxOf(innermost()), box.BorderFg, box.BorderBg, box.BoxStyle);
  drawInsideFrame();
}

// MenuRun calls this before each key is read, so no move has to care for the marks. At an end with
// nothing hidden the plain frame character wipes an earlier arrow.
void drawScrollMarks() {
  const MenuLevel& level = innermost();
  const MenuSettingsRecord& s = MenuSettings;
  const int height = gRun.CurrentTopic.Height, count = gRun.CurrentTopic.Count;
  if (height >= count) return;
  const auto mark = [&](int row, bool show, uint8_t arrow) {
    if (show) WriteAt(level.X2, row, s.Box.HotFg, s.Box.BorderBg, std::string(1, static_cast<char>(arrow)));
    else WriteAt(level.X2, row, s.Box.BorderFg, s.Box.BorderBg, std::string(1, static_cast<char>(VerticalFrameChar(s.Box.BoxStyle))));
  };
  mark(level.Y1 + 1, level.Top > 1, kUpMark);
  mark(level.Y2 - 1, level.Top + height - 1 < count, kDownMark);
}

// ---- opening and closing boxes

uint8_t computedWidth(const MenuTopic& topic) {
  size_t width = topic.Title.size();
  // An empty text counts 0, as size() - 1 would wrap round to a huge number.
  for (const MenuPick* pick = topic.FirstPick; pick; pick = pick->Next)
    width = std::max(width, pick->Text.empty() ? 0 : pick->Text.size() - 1);
  return static_cast<uint8_t>(width);
}

// A box spans width + 4 columns: two of frame and two for the marks beside the text. A submenu
// overlaps its parent by two: opening right from a parent that ends at column 30, a width of 20
// gives 29 to 52.
void placeColumns(MenuLevel& level, int width) {
  const MenuSettingsRecord& s = MenuSettings;
  const auto fitRight = [&] {
    if (level.X2 > kScreenCols) level.X2 = kScreenCols, level.X1 = 77 - width;
  };
  const auto fitLeft = [&] {
    if (level.X1 < 1) level.X1 = 1, level.X2 = width + 4;
  };
  if (gRun.Level > 1) {
    const MenuLevel& parent = gRun.Levels[gRun.Level - 1];
    if (s.OpenRight) level.X1 = parent.X2 - 1, level.X2 = level.X1 + width + 3, fitRight();
    else level.X2 = parent.X1 + 1, level.X1 = level.X2 - width - 3, fitLeft();
  } else if (s.TopX == 0) {
    if (s.OpenRight) level.X1 = 1, level.X2 = width + 4;
    else level.X2 = kScreenCols, level.X1 = 77 - width;
  } else {
    if (s.OpenRight) level.X1 = s.TopX, level.X2 = s.TopX + width + 3, fitRight();
    else level.X2 = s.TopX, level.X1 = s.TopX - width - 3, fitLeft();
  }
}

// Placing may lower the height: a first box is cut at the screen's bottom
// and scrolls; a submenu moves up to be shown whole where it can.
void placeRows(MenuLevel& level, uint16_t& height) {
  // A submenu's top frame lies on the row of the parent's highlighted pick, so the parent must be
  // placed and scrolled first.
  if (gRun.Level > 1) {
    const MenuLevel& parent = gRun.Levels[gRun.Level - 1];
    level.Y1 = parent.Y1 + 1 + (parent.CurrentPick - parent.Top);
    level.Y2 = level.Y1 + height + 1;
    if (level.Y2 > ScreenRows) {
      // On 25 rows a submenu of 10 picks wanting rows 20 to 31 moves to 14 to 25; one of 30 picks
      // takes the whole screen and scrolls in 23 rows.
      level.Y2 = ScreenRows;
      if (level.Y2 - height - 1 >= 1) {
        level.Y1 = level.Y2 - height - 1;
      } else {
        level.Y1 = 1;
        height = static_cast<uint16_t>(ScreenRows - 2);
      }
    }
    return;
  }
  level.Y1 = MenuSettings.TopY == 0 ? 1 : MenuSettings.TopY;
  level.Y2 = level.Y1 + height + 1;
  if (level.Y2 > ScreenRows) {
    level.Y2 = ScreenRows;
    // From row 5 on a 25-row screen, 19 picks fit. The lower bound stops a start on or below the
    // last row from becoming a huge unsigned height.
    height = static_cast<uint16_t>(std::max(0, level.Y2 - level.Y1 - 1));
  }
}

// Stops at the last pick even when that one is inactive, so the caller must test the result.
int firstActiveFrom(int start) {
  int current = start;
  while (!activeAt(current) && current < gRun.CurrentTopic.Count) ++current;
  return current;
}

// A topic that is empty or has only inactive picks ends the program here. A first active pick
// below the box's last row scrolls just into view: pick 7 at height 5 gives Top 3.
void highlightFirstActive(MenuLevel& level) {
  level.Top = 1;
  level.CurrentPick = firstActiveFrom(1);
  if (!activeAt(level.CurrentPick)) menuFatal(MenuError::NoActivePicks);
  if (level.CurrentPick > gRun.CurrentTopic.Height) level.Top = level.CurrentPick - gRun.CurrentTopic.Height + 1;
}

// The order matters: the height must be final before the topic is copied, since highlighting
// scrolls by the copy's Height, and the highlight must be set before the picks are drawn.
void openTopic(MenuTopic& topic) {
  if (gRun.Level >= kMaxMenuLevels) menuFatal(MenuError::TooManyLevels);
  ++gRun.Level;
  MenuLevel& level = innermost();
  level = MenuLevel{};
  level.Topic = &topic;
  if (topic.Width == 0) topic.Width = computedWidth(topic);
  uint16_t height = topic.Height;
  if (height == 0) height = static_cast<uint16_t>(ScreenRows - 2);
  if (topic.Count < height) height = topic.Count;
  placeColumns(level, topic.Width);
  placeRows(level, height);
  topic.Height = height;
  gRun.CurrentTopic = topic;
  highlightFirstActive(level);
  const BoxColoursRecord& box = MenuSettings.Box;
  level.Under = OpenHeldWindow(boxOf(level), box.BorderFg, box.BorderBg, box.BoxStyle);
  drawInsideFrame();
}

// Every open box again, from the first, each keeping its cursor bar, over
// a screen drawn anew: placed as it would be opened now, what it covers
// saved afresh.
void reopenEveryBox() {
  // The loop moves gRun.Level itself, because drawing works on the innermost box, and ends at the
  // old depth. Parents go first, as a submenu's rows depend on them.
  const int levels = gRun.Level;
  const BoxColoursRecord& box = MenuSettings.Box;
  for (int n = 1; n <= levels; ++n) {
    gRun.Level = n;
    MenuLevel& level = innermost();
    uint16_t height = level.Topic->Height;
    placeRows(level, height);
    level.Topic->Height = height;
    gRun.CurrentTopic = *level.Topic;
    // A box made lower may have lost the bar's row: with the bar on pick 12, Top 1 and a height of
    // 10, Top becomes 3.
    if (level.CurrentPick >= level.Top + height) level.Top = level.CurrentPick - height + 1;
    // The old saved area is replaced without being put back, because it belongs to the screen
    // before the redraw.
    level.Under = OpenHeldWindow(boxOf(level), box.BorderFg, box.BorderBg, box.BoxStyle);
    drawInsideFrame();
  }
}

// Copying the parent's topic afresh also picks up changes made to it meanwhile. When the first box
// closes, the caller must set Done, as no box is left to work on.
void closeInnermost() {
  MenuLevel& level = innermost();
  if (!level.Under) menuFatal(MenuError::ScreenNotSaved);
  CloseHeldWindow(*level.Under);
  level.Under.reset();
  --gRun.Level;
  if (gRun.Level > 0) gRun.CurrentTopic = *innermost().Topic;
}

// ---- moving

void moveTo(int n) {
  MenuLevel& level = innermost();
  drawPick(level.CurrentPick, false);
  level.CurrentPick = n;
  const int height = gRun.CurrentTopic.Height;
  // Scrolls by as little as brings the pick into view: from Top 1 at height 5, pick 9 gives Top 5.
  if (level.CurrentPick >= level.Top + height) {
    level.Top = level.CurrentPick - height + 1;
    drawVisiblePicks();
  } else if (level.CurrentPick < level.Top) {
    level.Top = level.CurrentPick;
    drawVisiblePicks();
  }
  drawPick(level.CurrentPick, true);
}

// Wrapping only when every pick is visible; otherwise the cursor stops.
int nextActive(bool wrap) {
  const MenuLevel& level = innermost();
  for (int n = level.CurrentPick + 1; n <= gRun.CurrentTopic.Count; ++n)
    if (activeAt(n)) return n;
  if (wrap && gRun.CurrentTopic.Count <= gRun.CurrentTopic.Height) {
    for (int n = level.Top; n <= gRun.CurrentTopic.Count; ++n)
      if (activeAt(n)) return n;
  }
  return level.CurrentPick;
}

int previousActive(bool wrap) {
  const MenuLevel& level = innermost();
  for (int n = level.CurrentPick - 1; n >= 1; --n)
    if (activeAt(n)) return n;
  if (wrap && gRun.CurrentTopic.Count <= gRun.CurrentTopic.Height) {
    for (int n = gRun.CurrentTopic.Count; n >= 1; --n)
      if (activeAt(n)) return n;
  }
  return level.CurrentPick;
}

int lastActive() {
  for (int n = gRun.CurrentTopic.Count; n >= 1; --n)
    if (activeAt(n)) return n;
  return innermost().CurrentPick;
}

// From the highlighted pick itself forward, wrapping round; 0 for no hit.
template <typename Matches>
int searchFromCurrentPick(Matches matches) {
  // With 5 picks and the bar on 4 the order is 4, 5, 1, 2, 3. Starting on the highlighted pick
  // lets its own key select it.
  const int count = gRun.CurrentTopic.Count;
  for (int step = 0; step < count; ++step) {
    const int n = (innermost().CurrentPick - 1 + step) % count + 1;
    const MenuPick* pick = MenuPickAt(gRun.CurrentTopic, static_cast<uint16_t>(n));
    if (pick && pick->Active && matches(*pick)) return n;
  }
  return 0;
}

// ---- selecting

void carryOut(uint8_t action) {
  switch (action) {
    case ActRedrawPick: drawPick(innermost().CurrentPick, true); break;
    case ActRedrawAll: drawVisiblePicks(); break;
    case ActCloseLevel:
      closeInnermost();
      if (gRun.Level == 0) gRun.Done = true;
      break;
    case ActCloseAll:
      while (gRun.Level > 0) closeInnermost();
      gRun.Done = true;
      break;
    case ActNoDespatcher: menuFatal(MenuError::NoDespatcher);
    default: break;
  }
}

void selectCurrentPick() {
  const MenuPick* pick = MenuPickAt(gRun.CurrentTopic, static_cast<uint16_t>(innermost().CurrentPick));
  if (!pick) return;
  // A pick with a submenu opens it and never reaches the despatcher, whatever its Code.
  if (pick->SubTopic) {
    openTopic(*pick->SubTopic);
    return;
  }
  // The despatcher gets a copy, so writing to its code parameter does not change the pick.
  uint16_t code = pick->Code;
  uint8_t action = ActNone;
  MenuSettings.Despatcher(code, action);
  carryOut(action);
}

void moveAndSelect(int n) {
  if (n == 0) return;
  moveTo(n);
  selectCurrentPick();
}

// The box left on top is redrawn whole: a closed box may have changed its
// picks.
void closeDownTo(int level) {
  while (gRun.Level > level) closeInnermost();
  redrawBox();
}

void escape() {
  if (gRun.Level == 1) {
    if (!MenuSettings.EscEndsRun) return;
    closeInnermost();
    gRun.Done = true;
    return;
  }
  closeDownTo(gRun.Level - 1);
}

// ---- the mouse

bool holds(const MenuLevel& level, MousePosition at) {
  return at.Col >= level.X1 && at.Col <= level.X2 && at.Row >= level.Y1 && at.Row <= level.Y2;
}

// The box on top at the pointer, or 0: each box covers part of its parent.
int levelAt(MousePosition at) {
  for (int n = gRun.Level; n >= 1; --n)
    if (holds(gRun.Levels[n], at)) return n;
  return 0;
}

// The active pick drawn at the pointer inside the frame of a box, or 0.
int activePickAt(int n, MousePosition at) {
  const MenuLevel& level = gRun.Levels[n];
  if (at.Col <= level.X1 || at.Col >= level.X2 || at.Row <= level.Y1 || at.Row >= level.Y2) return 0;
  // The reverse of drawPick's row: with Y1 = 3 and Top = 4, row 6 is pick 6. The lookup uses the
  // box's own topic, as the click may be in a parent.
  const int pick = level.Top + at.Row - level.Y1 - 1;
  const MenuPick* shown = MenuPickAt(*level.Topic, static_cast<uint16_t>(pick));
  return shown && shown->Active ? pick : 0;
}

// A click on a pick selects it, also in a parent box, whose submenus close
// first; a click anywhere else does nothing.
void clickAt(MousePosition at) {
  const int level = levelAt(at);
  const int pick = level == 0 ? 0 : activePickAt(level, at);
  if (pick == 0) return;
  // Moving and selecting act on the innermost box, so the clicked one must become that first.
  if (level < gRun.Level) closeDownTo(level);
  moveTo(pick);
  selectCurrentPick();
}

void showLevelHint() {
  // The note is emptied as it is shown, so the next round of the loop shows the hint again.
  if (!gNote.empty()) {
    ShowStatus(std::exchange(gNote, {}));
    return;
  }
  const std::string_view hint = gRun.Level > 1 ? MenuSettings.SubLevelHint : MenuSettings.TopLevelHint;
  if (!hint.empty()) ShowStatus(hint);
}

void actOn(KeyCode key) {
  switch (key) {
    case kKeyEsc:
    case kKeyMouseRightButton: escape(); break;
    case kKeyEnter: selectCurrentPick(); break;
    case kKeyMouseLeftButton: clickAt(LastMousePosition()); break;
    case kKeyDown: moveTo(nextActive(true)); break;
    case kKeySpace:
    case kKeyMouseDown: moveTo(nextActive(false)); break;
    case kKeyUp: moveTo(previousActive(true)); break;
    case kKeyMouseUp: moveTo(previousActive(false)); break;
    case kKeyHome:
      if (innermost().CurrentPick != 1) {
        highlightFirstActive(innermost());
        drawVisiblePicks();
      }
      break;
    case kKeyEnd: moveTo(lastActive()); break;
    default:
      // Letters arrive as capitals from MenuRun and are matched with hot letters only; other keys
      // are compared with each pick's HotKey. A hit is selected at once, not just highlighted.
      if (key >= 'A' && key <= 'Z') {
        moveAndSelect(searchFromCurrentPick([key](const MenuPick& p) { return hotLetter(p) == TypedChar(key); }));
      } else {
        moveAndSelect(searchFromCurrentPick([key](const MenuPick& p) { return p.HotKey == key; }));
      }
      break;
  }
}

uint16_t highlightedCode() {
  const MenuPick* pick = MenuPickAt(gRun.CurrentTopic, static_cast<uint16_t>(innermost().CurrentPick));
  return pick ? pick->Code : 0;
}

}  // namespace

// Wipes the despatcher flag with all other settings, so a despatcher set earlier is lost. The
// empty key hook is needed because MenuRun calls KeyHook without a null test.
void MenuInit() {
  MenuSettings = MenuSettingsRecord{};
  MenuSettings.KeyHook = ignoreKey;
  MenuSettings.Despatcher = noDespatcher;
  MenuSettings.Box = DefaultBoxColours();
  if (!ColourAdapter()) MenuSettings.InactiveFg = 8;
}

MenuPick* MenuPickAt(const MenuTopic& topic, uint16_t n) {
  if (n < 1 || n > topic.Count) return nullptr;
  MenuPick* pick = topic.FirstPick;
  for (uint16_t i = 1; pick && i < n; ++i) pick = pick->Next;
  return pick;
}

uint16_t MenuPickNumber(const MenuTopic& topic, uint16_t code) {
  uint16_t n = 1;
  for (const MenuPick* pick = topic.FirstPick; pick && n <= topic.Count; pick = pick->Next, ++n)
    if (pick->Code == code) return n;
  return 0;
}

void MenuInitTopic(MenuTopic& topic, std::string_view title, uint8_t width, uint16_t height) {
  topic.Title = std::string(title.substr(0, kMaxPickText));
  topic.Width = width;
  topic.Height = height;
  topic.FirstPick = nullptr;
  topic.Count = 0;
}

void MenuAddPick(MenuTopic& topic, std::string_view text, bool active, KeyCode hotKey, uint16_t code,
                 MenuTopic* subTopic) {
  // Growing the deque at its back moves no pick, so the list links and the pointers handed out
  // stay valid.
  MenuPick& pick = gPickStore.emplace_back();
  setPick(pick, text, active, hotKey, code, subTopic);
  if (!topic.FirstPick) {
    topic.FirstPick = &pick;
  } else {
    MenuPick* last = topic.FirstPick;
    while (last->Next) last = last->Next;
    last->Next = &pick;
  }
  ++topic.Count;
}

void MenuChangePick(MenuTopic& topic, uint16_t n, std::string_view text, bool active, KeyCode hotKey, uint16_t code,
                    MenuTopic* subTopic) {
  setPick(pickOrFail(topic, n), text, active, hotKey, code, subTopic);
}

// A separator text makes the pick inactive, and a later ordinary text does not make it active
// again: that takes MenuChangePick.
void MenuChangePickText(MenuTopic& topic, uint16_t n, std::string_view text) {
  MenuPick& pick = pickOrFail(topic, n);
  setPick(pick, text, pick.Active, pick.HotKey, pick.Code, pick.SubTopic);
}

void MenuSetDespatcher(MenuDespatcher despatcher) {
  MenuSettings.Despatcher = despatcher;
  MenuSettings.DespatcherSet = true;
}

// Not to be called from a hook or despatcher of a running menu: the run state is shared and would
// be wiped.
void MenuRun(MenuTopic& topic) {
  if (!MenuSettings.DespatcherSet) menuFatal(MenuError::NoDespatcher);
  gRun = RunState{};
  openTopic(topic);
  while (!gRun.Done) {
    if (MenuSettings.Backdrop && MenuSettings.Backdrop()) reopenEveryBox();
    drawScrollMarks();
    showLevelHint();
    KeyCode key = 0;
    // Without a key the loop goes round again, which gives Backdrop its chance to redraw the
    // screen.
    if (!GetKeyUntilResize(key)) continue;
    MenuSettings.KeyHook(key, highlightedCode());
    // The hook may have closed every box, leaving none for actOn. A key of 0 must stop here too,
    // as it would match an active pick whose HotKey is 0.
    if (key == 0 || gRun.Done) continue;
    actOn(IsTypedKey(key) ? KeyFromChar(upper(TypedChar(key))) : key);
  }
}

void MenuCloseAll() { carryOut(ActCloseAll); }

size_t MenuPicksHeld() { return gPickStore.size(); }

void MenuNoteOnce(std::string_view note) { gNote = note; }

// The hook and despatcher pointers are null again afterwards, so MenuInit must run before another
// menu.
void ResetMenuEngine() {
  gRun = RunState{};
  gNote.clear();
  gPickStore.clear();
  MenuSettings = MenuSettingsRecord{};
}
