/*
 * Shows a parsed virus list as a full-screen browser, with the entries in a left box and the
 * chosen entry's details in a right one. VsumMain checks the command line, finds and reads the
 * list, and takes over the terminal only once nothing is left to refuse, so its messages reach the
 * ordinary screen. BrowseVirusList then loops: drawView paints from one ListView, GetKey waits,
 * and handleKey changes that view or ends the loop. The moving and searching functions touch only
 * the view, and their result shows at the next drawView. Frame and title are painted once, before
 * the loop.
 */
#include "outside/vsum/vsum.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/paths.h"
#include "dos/pathsearch.h"
#include "outside/engine/version.h"
#include "outside/tail/tail.h"
#include "screen/colours.h"
#include "screen/hangup.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/status.h"
#include "screen/terminal.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/console.h"
#include "setup/ending.h"

namespace {

// How the layers below name VSUM in what they tell the user.
constexpr const char* kProgramName = "VSUM";
constexpr const char* kListName = "VIRLIST.TXT";
constexpr const char* kUsage =
    "Usage: VSUM [NAME]\n"
    "Shows the viruses of VIRLIST.TXT (beside VSUM, else in the current directory\n"
    "or along PATH), starting at the first whose name begins with NAME.\n"
    "  --help     this text\n"
    "  --version  the version\n";

// The screen: a title row, the list and the description side by side in
// boxes, the hint row last.
constexpr int kTitleRow = 1;
constexpr int kBoxTopRow = 2;
constexpr int kListLeftCol = 1;
constexpr int kListRightCol = 39;
constexpr int kPaneLeftCol = 40;
constexpr int kPaneTextCol = 42;
constexpr size_t kPaneWidth = kScreenCols - kPaneTextCol - 1;  // a blank before the frame
constexpr size_t kNameWidth = 22;
constexpr size_t kTagWidth = 10;
constexpr size_t kLabelWidth = 13;
constexpr int kWheelStep = 3;
constexpr int kFrameStyle = 1;
// The full description: a framed window over most of the screen.
constexpr int kFullLeftCol = 3;
constexpr int kFullRightCol = 78;
constexpr int kFullTextCol = 5;
constexpr size_t kFullWidth = kFullRightCol - kFullTextCol - 1;

constexpr uint8_t kRemovableMark = 0xFB;  // the check mark of the PC character set

constexpr const char* kBrowseHint = " ~\x18~,~\x19~ - Move  ~Enter~ - Details  ~Esc~ - Leave";
constexpr const char* kFullHint = " ~\x18~,~\x19~ - Scroll  ~Esc~ - Back to the list";

// What the browser remembers between keys. In a list that has entries, Selected stays a valid
// index and lies within the visibleRows() entries that start at Top, so whatever moves one must
// keep the other in step. In an empty list both stay 0, and code that indexes Entries has to test
// entryCount first.
struct ListView {
  // Borrowed, not owned: the list must outlive the view.
  const VirusList* List = nullptr;
  size_t Selected = 0;
  size_t Top = 0;
  // Holds only text that some entry's name starts with, since searchFor stores it after a match.
  // Cutting characters off the end keeps that true.
  std::string Search;
};

int firstListRow() { return kBoxTopRow + 1; }
int lastListRow() { return ScreenRows - 2; }
// With ScreenRows at 25 the list runs from row 3 to row 23, which gives 21 rows. The floor of 1
// keeps paging and drawPane's lines.back() valid on a very low screen.
size_t visibleRows() { return static_cast<size_t>(std::max(1, lastListRow() - firstListRow() + 1)); }
size_t entryCount(const ListView& view) { return view.List->Entries.size(); }

// Cuts or pads to exactly width characters. The padding matters when drawing, because it
// overwrites what a longer text left on the same row.
std::string fitted(std::string_view text, size_t width) {
  std::string line(text.substr(0, width));
  line.resize(width, ' ');
  return line;
}

// ---- what the description of an entry shows

std::string columnLine(const std::string& title, const std::string& value) {
  // A column without a title still gets a label. "Size" becomes "Size:" padded to 13 characters,
  // so the values line up below each other.
  const std::string label = (title.empty() ? std::string("Column") : title) + ":";
  return fitted(label, kLabelWidth) + value;
}

// Joins the description lines of a paragraph and wraps them again, so the line breaks of the list
// file do not show. "Infects COM", "files.", "", "Rare." gives "Infects COM files." wrapped to
// width, an empty line, then "Rare.".
void appendDescription(const VirusEntry& entry, size_t width, std::vector<std::string>& lines) {
  std::string paragraph;
  const auto flush = [&] {
    for (std::string& line : WrapAtBlanks(paragraph, width)) lines.push_back(std::move(line));
    paragraph.clear();
  };
  for (const std::string& line : entry.Description) {
    if (line.empty()) {
      flush();
      lines.push_back("");
      continue;
    }
    if (!paragraph.empty()) paragraph += ' ';
    paragraph += line;
  }
  // The last paragraph has no empty line after it, because ParseVirusList drops a trailing break,
  // so it has to be flushed here.
  flush();
}

std::vector<std::string> entryLines(const VirusList& list, const VirusEntry& entry, size_t width) {
  std::vector<std::string> lines{entry.Name, ""};
  for (size_t i = 0; i < entry.Columns.size(); ++i) {
    if (entry.Columns[i].empty()) continue;
    lines.push_back(columnLine(i < list.ColumnTitles.size() ? list.ColumnTitles[i] : "", entry.Columns[i]));
  }
  lines.push_back(columnLine("CLEAN", entry.Removable ? "removes it" : "cannot remove it"));
  if (!entry.Description.empty()) lines.push_back("");
  appendDescription(entry, width, lines);
  // Description lines are already wrapped, so this mainly cuts long names and column values.
  // Taking the smaller size means a short line is never padded.
  for (std::string& line : lines) line.resize(std::min(line.size(), width));
  return lines;
}

// ---- drawing

void drawTitle(const VirusList& list) {
  const size_t removable =
      std::count_if(list.Entries.begin(), list.Entries.end(), [](const VirusEntry& e) { return e.Removable; });
  const std::string counts = std::to_string(list.Entries.size()) + " viruses, " + std::to_string(removable) +
                             " removable by CLEAN ";
  // The left part gets whatever width the counts leave, which pushes them to the right edge. "12
  // viruses, 5 removable by CLEAN " takes 33 columns, so the program title is fitted to
  // kScreenCols - 33.
  std::string title = fitted(" VSUM - Zorvalink virus information", kScreenCols - counts.size()) + counts;
  WriteAt(1, kTitleRow, Colour(MenuFore), Colour(MenuBack), fitted(title, kScreenCols));
}

// Adds up to 1 + 22 + 1 + 1 + 1 + 10 = 36 characters, one less than the 37 columns between the
// frames of the list box. Widening the name or the tag needs the box to grow too.
std::string listLine(const VirusEntry& entry) {
  std::string line(1, ' ');
  line.append(fitted(entry.Name, kNameWidth)).append(1, ' ');
  line.push_back(entry.Removable ? static_cast<char>(kRemovableMark) : ' ');
  return line.append(1, ' ').append(fitted(entry.Tag, kTagWidth));
}

void drawList(const ListView& view) {
  const size_t width = kListRightCol - kListLeftCol - 1;
  // Runs over screen rows, not entries, so rows below the last entry are painted blank.
  for (size_t i = 0; i < visibleRows(); ++i) {
    const size_t index = view.Top + i;
    const int row = firstListRow() + static_cast<int>(i);
    const bool selected = index == view.Selected && index < entryCount(view);
    const std::string text = index < entryCount(view) ? listLine(view.List->Entries[index]) : "";
    WriteAt(kListLeftCol + 1, row, Colour(selected ? SelectFore : WindowTextFore),
            Colour(selected ? SelectBack : WindowBack), fitted(text, width));
  }
  // The scroll marks sit in the right frame itself. When there is nothing more in that direction
  // the frame character is written back, which removes an earlier mark.
  const auto mark = [](int row, bool more, uint8_t ch) {
    WriteAt(kListRightCol, row, Colour(WindowBorderFore), Colour(WindowBack),
            std::string(1, static_cast<char>(more ? ch : VerticalFrameChar(kFrameStyle))));
  };
  mark(firstListRow(), view.Top > 0, kUpMark);
  mark(lastListRow(), view.Top + visibleRows() < entryCount(view), kDownMark);
}

void drawPane(const ListView& view) {
  const Rect inside{kPaneLeftCol + 1, firstListRow(), kScreenCols - 1, lastListRow()};
  // Cleared first, since the entry shown before may have had more or longer lines.
  FillArea(inside, Colour(WindowTextFore), Colour(WindowBack), ' ');
  if (entryCount(view) == 0) {
    WriteAt(kPaneTextCol, firstListRow(), Colour(WindowTextFore), Colour(WindowBack), "The list holds no viruses.");
    return;
  }
  std::vector<std::string> lines = entryLines(*view.List, view.List->Entries[view.Selected], kPaneWidth);
  const size_t rows = visibleRows();
  // With 21 rows and 30 lines, the first 20 stay and the 21st is replaced by the hint.
  if (lines.size() > rows) {
    lines.resize(rows);
    lines.back() = "... Enter shows the rest";
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int fore = i == 0 ? Colour(MenuHotFore) : Colour(WindowTextFore);
    WriteAt(kPaneTextCol, firstListRow() + static_cast<int>(i), fore, Colour(WindowBack), lines[i]);
  }
}

void drawStatus(const ListView& view) {
  if (view.Search.empty()) ShowStatus(std::string(kBrowseHint) + "  Type a name to search");
  else ShowStatus(std::string(kBrowseHint) + "  Search: ~" + view.Search + "~");
}

void drawFrame() {
  FillArea(Rect{1, 1, kScreenCols, ScreenRows}, Colour(WindowTextFore), Colour(WindowBack), ' ');
  DrawBox(Rect{kListLeftCol, kBoxTopRow, kListRightCol, ScreenRows - 1}, Colour(WindowBorderFore), Colour(WindowBack),
          kFrameStyle);
  DrawBox(Rect{kPaneLeftCol, kBoxTopRow, kScreenCols, ScreenRows - 1}, Colour(WindowBorderFore), Colour(WindowBack),
          kFrameStyle);
}

void drawView(const ListView& view) {
  drawList(view);
  drawPane(view);
  drawStatus(view);
}

// ---- moving

void keepSelectedVisible(ListView& view) {
  // Top moves only as far as needed. With 20 rows, Top 0 and Selected 25, Top becomes 6 and the
  // selected entry is on the last row.
  if (view.Selected < view.Top) view.Top = view.Selected;
  if (view.Selected >= view.Top + visibleRows()) view.Top = view.Selected + 1 - visibleRows();
}

void moveBy(ListView& view, long step) {
  const long last = static_cast<long>(entryCount(view)) - 1;
  if (last < 0) return;
  // Worked out in signed long so that a step above the first entry goes negative and is clamped to
  // 0 instead of wrapping round. Home and End rely on the clamp, as they step by the whole entry
  // count.
  view.Selected = static_cast<size_t>(std::clamp(static_cast<long>(view.Selected) + step, 0L, last));
  keepSelectedVisible(view);
}

// The wheel moves the window over the list; the selection stays inside it.
void scrollBy(ListView& view, long step) {
  const long lastTop = std::max(0L, static_cast<long>(entryCount(view)) - static_cast<long>(visibleRows()));
  view.Top = static_cast<size_t>(std::clamp(static_cast<long>(view.Top) + step, 0L, lastTop));
  if (entryCount(view) == 0) return;
  // With 100 entries, 20 rows, Top 3 and Selected 5, a step of 3 makes Top 6 and pulls Selected to
  // 6. The upper limit is the last entry on view, which is 25 here.
  view.Selected = std::clamp(view.Selected, view.Top, std::min(view.Top + visibleRows(), entryCount(view)) - 1);
}

void selectClicked(ListView& view) {
  const MousePosition at = LastMousePosition();
  // Clicks on the frame or outside the box are dropped. The row test below also keeps the
  // subtraction from going negative.
  if (at.Col <= kListLeftCol || at.Col >= kListRightCol) return;
  if (at.Row < firstListRow() || at.Row > lastListRow()) return;
  // With Top 10, a click on row 5 is two rows below the first and gives entry 12. The entry is
  // already in view, so Top need not change.
  const size_t index = view.Top + static_cast<size_t>(at.Row - firstListRow());
  if (index < entryCount(view)) view.Selected = index;
}

// The first name that starts with the text, without regard to case.
bool findByName(const VirusList& list, std::string_view text, size_t& index) {
  const std::string wanted = UpperCaseNational(text);
  for (size_t i = 0; i < list.Entries.size(); ++i) {
    // rfind with position 0 can match only at the start of the name. An empty text would match the
    // first entry, so callers do not pass one; index is left alone when nothing matches.
    if (UpperCaseNational(list.Entries[i].Name).rfind(wanted, 0) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

// A character that finds no name is refused with a beep.
void searchFor(ListView& view, const std::string& text) {
  size_t index = 0;
  if (!findByName(*view.List, text, index)) {
    Beep();
    return;
  }
  view.Search = text;
  view.Selected = index;
  keepSelectedVisible(view);
}

void searchBack(ListView& view) {
  if (view.Search.empty()) return;
  view.Search.pop_back();
  size_t index = 0;
  // Deleting the last character leaves the selection where it is. Otherwise the shorter text may
  // find an earlier entry than the longer one did.
  if (!view.Search.empty() && findByName(*view.List, view.Search, index)) {
    view.Selected = index;
    keepSelectedVisible(view);
  }
}

// ---- the full description

void drawFull(const std::vector<std::string>& lines, size_t top, int firstRow, size_t rows) {
  for (size_t i = 0; i < rows; ++i) {
    const std::string text = top + i < lines.size() ? lines[top + i] : "";
    WriteAt(kFullTextCol, firstRow + static_cast<int>(i), Colour(WindowTextFore), Colour(WindowBack),
            fitted(text, kFullWidth));
  }
  const auto mark = [](int row, bool more, uint8_t ch) {
    // The frame style must be the one given to OpenWindow, or clearing a mark would leave a
    // different character in the border.
    WriteAt(kFullRightCol, row, Colour(WindowBorderFore), Colour(WindowBack),
            std::string(1, static_cast<char>(more ? ch : VerticalFrameChar(kShadowedSingleFrame))));
  };
  mark(firstRow, top > 0, kUpMark);
  mark(firstRow + static_cast<int>(rows) - 1, top + rows < lines.size(), kDownMark);
}

// Runs its own key loop on top of the browser. The window covers parts of the frames that drawView
// does not repaint, so each way out has to go through CloseWindow.
void showFullDescription(const VirusList& list, const VirusEntry& entry) {
  const Rect box{kFullLeftCol, kBoxTopRow + 1, kFullRightCol, ScreenRows - 2};
  OpenWindow(box, Colour(WindowBorderFore), Colour(WindowBack), kShadowedSingleFrame);
  ShowStatus(kFullHint);
  const std::vector<std::string> lines = entryLines(list, entry, kFullWidth);
  const int firstRow = box.Row1 + 1;
  const size_t rows = static_cast<size_t>(box.Row2 - box.Row1 - 1);
  // The highest top that still fills the window. With 19 rows and 30 lines it is 11; when all
  // lines fit it is 0 and the scrolling keys do nothing.
  const size_t lastTop = lines.size() > rows ? lines.size() - rows : 0;
  size_t top = 0;
  for (;;) {
    drawFull(lines, top, firstRow, rows);
    const KeyCode key = GetKey();
    if (key == kKeyEsc || key == kKeyEnter) break;
    // Esc and Enter are typed keys too, so they have to be tested before this line.
    if (IsTypedKey(key)) continue;
    switch (key) {
      case kKeyF2: CloseWindow(); return;  // the key that opened it closes it too
      // The values are unsigned, so each upward move compares before it subtracts.
      case kKeyUp: case kKeyMouseUp: top = top > 0 ? top - 1 : 0; break;
      case kKeyDown: case kKeyMouseDown: top = std::min(top + 1, lastTop); break;
      case kKeyPgUp: top = top > rows ? top - rows : 0; break;
      case kKeyPgDn: top = std::min(top + rows, lastTop); break;
      case kKeyHome: top = 0; break;
      case kKeyEnd: top = lastTop; break;
      default: break;
    }
  }
  CloseWindow();
}

// ---- keys

void showSelected(const ListView& view) {
  if (entryCount(view) > 0) showFullDescription(*view.List, view.List->Entries[view.Selected]);
}

// False when the user leaves.
bool handleKey(ListView& view, KeyCode key) {
  const long page = static_cast<long>(visibleRows());
  // Typed keys return before the search is cleared below, so Enter and Backspace leave a search
  // open to be continued.
  if (IsTypedKey(key)) {
    if (key == kKeyEsc) return false;
    if (key == kKeyEnter) showSelected(view);
    else if (key == kKeyBackspace) searchBack(view);
    // "~" would switch the colours of the hint that shows the search.
    else if (key >= kKeySpace && key < 0x7F && key != '~') searchFor(view, view.Search + TypedChar(key));
    return true;
  }
  switch (key) {
    case kKeyUp: moveBy(view, -1); break;
    case kKeyDown: moveBy(view, 1); break;
    case kKeyPgUp: moveBy(view, -page); break;
    case kKeyPgDn: moveBy(view, page); break;
    case kKeyHome: moveBy(view, -static_cast<long>(entryCount(view))); break;
    case kKeyEnd: moveBy(view, static_cast<long>(entryCount(view))); break;
    case kKeyMouseUp: scrollBy(view, -kWheelStep); break;
    case kKeyMouseDown: scrollBy(view, kWheelStep); break;
    case kKeyMouseLeftButton: selectClicked(view); break;
    case kKeyF2: showSelected(view); break;
    default: break;
  }
  // Moving by hand starts the next search afresh.
  if (key != kKeyF2) view.Search.clear();
  return true;
}

// ---- the program

[[noreturn]] void endOnHangUp(int signal) {
  // The screen is given back before the message is printed, so that the browser's screen does not
  // swallow it.
  GiveScreenBack();
  std::fprintf(stderr, "VSUM ended: %s.\n", signal == SIGTERM ? "asked to end" : "the terminal hung up");
  std::exit(kExitSignalBase + signal);
}

}  // namespace

std::string FindVirusList(std::string_view programDosPath) {
  const size_t backslash = programDosPath.rfind('\\');
  if (backslash != std::string_view::npos) {
    // Keeps the backslash: "C:\TOOLS\VSUM.EXE" leads to "C:\TOOLS\VIRLIST.TXT". A program path
    // without a backslash goes straight to the search along PATH.
    const std::string beside = std::string(programDosPath.substr(0, backslash + 1)) + kListName;
    if (RegularFileExists(beside)) return beside;
  }
  return FindOnPath(kListName);
}

void BrowseVirusList(const VirusList& list, std::string_view startName) {
  ListView view;
  view.List = &list;
  size_t start = 0;
  // A name that matches nothing is no error; the browser then starts at the first entry.
  if (!startName.empty() && findByName(list, startName, start)) {
    view.Selected = start;
    keepSelectedVisible(view);
  }
  CursorOff();
  // Fills the whole screen, title row included, so it must come before drawTitle.
  drawFrame();
  drawTitle(list);
  for (;;) {
    drawView(view);
    const KeyCode key = GetKey();
    if (!handleKey(view, key)) return;
  }
}

int VsumMain(int argc, char** argv) {
  if (AnswerHelpOrVersion(argc, argv, "VSUM.EXE", kUsage)) return kVsumExitNormal;
  if (argc == 2 && std::string_view(argv[1]) == "/?") {
    std::fputs(kUsage, stdout);
    return kVsumExitNormal;
  }
  for (int i = 1; i < argc; ++i) {
    // An empty argument passes, since its first character is the terminating zero.
    if (argv[i][0] == '-') {
      ProblemLines("VSUM: " + std::string(argv[i]) + " is not understood.");
      std::fputs(kUsage, stderr);
      return kVsumExitNoList;
    }
  }
  // The same tail as the other programs take; VSUM knows no switches, and
  // its one word is a name to start at.
  CommandTail tail;
  std::string problem;
  if (!ParseCommandTail(TailFromArguments(argc, argv), {}, tail, problem) ||
      tail.Targets.size() + tail.Tags.size() > 1) {
    ProblemLines("VSUM: " + (problem.empty() ? std::string("give one name at most.") : problem));
    std::fputs(kUsage, stderr);
    return kVsumExitNoList;
  }
  // The check above allows one word in all, whichever of the two lists it landed in, so names
  // holds at most one.
  std::vector<std::string> names = tail.Targets;
  for (const std::string& tag : tail.Tags) names.push_back(tag);
  if (!LoadDriveMapFromEnvironment(kProgramName, problem)) {
    ProblemLines(problem);
    return kVsumExitNoList;
  }
  const std::string path = FindVirusList(RunningProgramPath());
  VirusList list;
  // The empty path is tested first, so ReadVirusList gets only a path that was found. The same
  // test then picks between the two messages.
  if (path.empty() || !ReadVirusList(path, list)) {
    ProblemLines(path.empty() ? "VSUM: the virus list VIRLIST.TXT is neither beside VSUM nor in the current "
                                "directory nor along PATH."
                              : "VSUM: the virus list " + path + " cannot be read.");
    return kVsumExitNoList;
  }
  if (!UseTerminalScreen(kProgramName, problem)) {
    ProblemLines(problem);
    return kVsumExitNoList;
  }
  InitScreenServices();
  SetDefaultColours(ColourAdapter());
  SaveScreen(kDosScreenSlot);
  SetHangUpAction(endOnHangUp);
  BrowseVirusList(list, names.empty() ? "" : names.front());
  GiveScreenBack();
  return kVsumExitNormal;
}
