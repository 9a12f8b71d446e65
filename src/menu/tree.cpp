/*
 * Keeps the menus as one constant table of rows, turns it into the engine's topics and holds what
 * they show in step with the setup. BuildMenuTree must run first: it initialises the topics, adds
 * the rows in table order and fills MenuSettings, to which the bar loop adds the left column of
 * each menu. A refresh goes from a row's code to the pick's present number in its topic and
 * rewrites the pick from the row. CurrentMenu links the loop, the highlight and the menu to open.
 */
#include "menu/tree.h"

#include <array>
#include <string>

#include "dos/find.h"
#include "screen/colours.h"
#include "screen/status.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"

MenuTopic DesktopTopic;
MenuTopic ScanTopic;
MenuTopic CleanTopic;
MenuTopic MiscTopic;
MenuTopic AvRdTopic;
MenuTopic ScanOptionsTopic;
MenuTopic ScanOutputTopic;
MenuTopic ScanTargetTopic;
MenuTopic CleanOptionsTopic;
MenuTopic CleanOutputTopic;
MenuTopic CleanTargetTopic;

// Counts from 1 and is used, less one, as an index into kMenuBar without a check, so whoever sets
// it must keep it within 1 to kMenuBarEntries.
int CurrentMenu = 1;

namespace {

// ---- when a pick is active

using ActiveRule = bool (*)();

bool always() { return true; }
bool writesAllowed() { return !NoWriteMode; }
bool setupFilesFound() { return FileExists(WorkDir + "*.DTP"); }
bool externalScanFileFound() { return FileExists(WorkDir + "ZORVALIN.DAT"); }
bool scannerFound() { return !ScanProgram.empty(); }
bool netScannerFound() { return !NetScanProgram.empty(); }
bool cleanerFound() { return !CleanProgram.empty(); }
bool vsumFound() { return !VsumProgram.empty(); }
bool virusListFound() { return VirusListFound; }
// Nothing the shell writes is shown in no-write mode.
bool scanReportShown() { return !NoWriteMode && ScanReportExists; }
bool cleanReportShown() { return !NoWriteMode && CleanReportExists; }
bool scanOverlaysOn() { return CurrentSetup.ScanOverlays == 1; }
bool cleanOverlaysOn() { return CurrentSetup.CleanOverlays == 1; }
bool externalRdFileOn() { return CurrentSetup.UseExternalRdFile != 0; }
bool scanPathTarget() { return CurrentSetup.ScanTarget == kTargetPath; }
bool scanDrivesTarget() { return CurrentSetup.ScanTarget == kTargetDrives; }
bool cleanPathTarget() { return CurrentSetup.CleanTarget == kTargetPath; }
bool cleanDrivesTarget() { return CurrentSetup.CleanTarget == kTargetDrives; }

// The menus do not watch the disk: these rules are asked when the tree is
// built and when their own pick is refreshed by its code (Load Setup after
// a save), never by a refresh of every pick.
bool searchesDisk(ActiveRule rule) { return rule == setupFilesFound || rule == externalScanFileFound; }

// ---- the picks

struct PickRow {
  MenuTopic* Topic;
  uint16_t Code;     // 0 for a separator
  // Null when Option is set, which is why textOf looks at Option first: a std::string must not be
  // built from a null pointer.
  const char* Text;  // none where the pick shows an option
  std::optional<SetupOption> Option;
  MenuTopic* SubTopic;
  ActiveRule Active;
};

constexpr PickRow pick(MenuTopic& topic, uint16_t code, const char* text, ActiveRule active = always) {
  return PickRow{&topic, code, text, std::nullopt, nullptr, active};
}

constexpr PickRow submenu(MenuTopic& topic, uint16_t code, const char* text, MenuTopic& subTopic) {
  return PickRow{&topic, code, text, std::nullopt, &subTopic, always};
}

constexpr PickRow option(MenuTopic& topic, uint16_t code, SetupOption shown, ActiveRule active = always) {
  return PickRow{&topic, code, nullptr, shown, nullptr, active};
}

// Code 0 cannot tell one separator from another, so lookups and refreshes pass separators over;
// they keep what BuildMenuTree gave them.
constexpr PickRow separator(MenuTopic& topic) { return PickRow{&topic, 0, "-", std::nullopt, nullptr, always}; }

// Topic by topic, each in the order its picks are shown.
constexpr PickRow kPicks[] = {
    pick(DesktopTopic, 11, "~Save Setup       >", writesAllowed),
    pick(DesktopTopic, 12, "~Load Setup       >", setupFilesFound),
    separator(DesktopTopic),
    pick(DesktopTopic, 13, "Shell to ~DOS      "),
    separator(DesktopTopic),
    pick(DesktopTopic, 14, "~Quit Zorvalink    "),

    pick(ScanTopic, 21, "~Scan", scannerFound),
    pick(ScanTopic, 22, "~NetScan", netScannerFound),
    separator(ScanTopic),
    submenu(ScanTopic, 23, "~AV/RD functions    >", AvRdTopic),
    separator(ScanTopic),
    submenu(ScanTopic, 24, "Set ~Options        >", ScanOptionsTopic),
    submenu(ScanTopic, 25, "O~utput options     >", ScanOutputTopic),
    pick(ScanTopic, 26, "Overlay ~extensions >", scanOverlaysOn),
    submenu(ScanTopic, 27, "Scan ~Path/Drives   >", ScanTargetTopic),

    option(ScanOptionsTopic, 61, SetupOption::ScanDataFiles),
    option(ScanOptionsTopic, 62, SetupOption::MemoryScanType),
    option(ScanOptionsTopic, 63, SetupOption::CheckCodes),
    option(ScanOptionsTopic, 64, SetupOption::ScanOverlays),
    option(ScanOptionsTopic, 65, SetupOption::RemoveInfected),
    option(ScanOptionsTopic, 66, SetupOption::CompleteMemoryScan),
    option(ScanOptionsTopic, 67, SetupOption::ScanInsideLzexe),
    option(ScanOptionsTopic, 68, SetupOption::ScanInsidePklite),
    option(ScanOptionsTopic, 69, SetupOption::ScanSubdirectories),
    option(ScanOptionsTopic, 70, SetupOption::AutorunClean, writesAllowed),
    separator(ScanOptionsTopic),
    option(ScanOptionsTopic, 71, SetupOption::UseExternalScanFile, externalScanFileFound),
    option(ScanOptionsTopic, 72, SetupOption::ScanBootSector),
    option(ScanOptionsTopic, 73, SetupOption::ScanMultipleFloppies),

    option(ScanOutputTopic, 76, SetupOption::ScanLanguage),
    option(ScanOutputTopic, 77, SetupOption::SkipFilenameDisplay),
    option(ScanOutputTopic, 78, SetupOption::BeepOnVirus),

    pick(CleanTopic, 31, "~Clean                ", cleanerFound),
    separator(CleanTopic),
    submenu(CleanTopic, 32, "~Set options         >", CleanOptionsTopic),
    submenu(CleanTopic, 33, "~Output options      >", CleanOutputTopic),
    pick(CleanTopic, 34, "Overlay ~extensions  >", cleanOverlaysOn),
    submenu(CleanTopic, 35, "Clean ~path/Drive    >", CleanTargetTopic),

    option(CleanOptionsTopic, 81, SetupOption::CleanDataFiles),
    option(CleanOptionsTopic, 82, SetupOption::CleanOverlays),
    option(CleanOptionsTopic, 83, SetupOption::CleanBootSector),
    option(CleanOptionsTopic, 84, SetupOption::CleanMultipleFloppies),
    option(CleanOptionsTopic, 85, SetupOption::VirusName),

    option(CleanOutputTopic, 88, SetupOption::CleanLanguage),

    pick(MiscTopic, 41, "~Display Virus Info ", virusListFound),
    pick(MiscTopic, 42, "Last ~Scan results  ", scanReportShown),
    pick(MiscTopic, 43, "Last ~Clean results ", cleanReportShown),
    separator(MiscTopic),
    pick(MiscTopic, 44, "Run ~VSumX          ", vsumFound),
    separator(MiscTopic),
    pick(MiscTopic, 45, "~About Zorvalink    "),

    pick(AvRdTopic, 91, "Add ~AV to files        "),
    pick(AvRdTopic, 92, "Remove A~V from files   "),
    separator(AvRdTopic),
    pick(AvRdTopic, 94, "Add ~RD/AV to files     "),
    pick(AvRdTopic, 95, "Remove R~D/AV from files"),
    separator(AvRdTopic),
    pick(AvRdTopic, 93, "Search ~files w/o RD/AV "),
    separator(AvRdTopic),
    option(AvRdTopic, 96, SetupOption::UseExternalRdFile),
    pick(AvRdTopic, 97, "~External RD file name  >", externalRdFileOn),

    option(ScanTargetTopic, 101, SetupOption::ScanTarget),
    pick(ScanTargetTopic, 102, "~Path to scan         >", scanPathTarget),
    pick(ScanTargetTopic, 103, "~Drives to scan       >", scanDrivesTarget),

    option(CleanTargetTopic, 111, SetupOption::CleanTarget),
    pick(CleanTargetTopic, 112, "~Path to Clean         >", cleanPathTarget),
    pick(CleanTargetTopic, 113, "~Drives to Clean       >", cleanDrivesTarget),
};

// The list that building and resetting walk. A topic used in kPicks but left out here would be
// given rows without having been initialised, and would keep them through ResetMenuTree.
constexpr std::array<MenuTopic*, 11> kTopics = {&DesktopTopic, &ScanTopic,         &ScanOptionsTopic, &ScanOutputTopic,
                                                &CleanTopic,   &CleanOptionsTopic, &CleanOutputTopic, &MiscTopic,
                                                &AvRdTopic,    &ScanTargetTopic,   &CleanTargetTopic};

const PickRow* rowWithCode(uint16_t code) {
  // Zero would otherwise match the first separator, the third row of the table. For other codes
  // the first match wins, so a code must stand in one row only.
  if (code == 0) return nullptr;
  for (const PickRow& row : kPicks)
    if (row.Code == code) return &row;
  return nullptr;
}

std::string textOf(const PickRow& row) { return row.Option ? OptionItemText(*row.Option) : std::string(row.Text); }

bool isLanguage(SetupOption option) {
  return option == SetupOption::ScanLanguage || option == SetupOption::CleanLanguage;
}

// A language value outside the three, as a loaded setup may hold, keeps the
// text its pick had; only building the tree corrects the value.
bool strayLanguage(const PickRow& row) {
  if (!row.Option || !isLanguage(*row.Option)) return false;
  const uint8_t value =
      *row.Option == SetupOption::ScanLanguage ? CurrentSetup.ScanLanguage : CurrentSetup.CleanLanguage;
  return value > kSpanish;
}

// A stored language outside the three is taken as English.
void correctLanguage(uint8_t& language) {
  if (language > kSpanish) language = kEnglish;
}

// Before the tree is built there is no pick to bring in line.
void refreshRow(const PickRow& row, bool askDisk) {
  const uint16_t n = MenuPickNumber(*row.Topic, row.Code);
  const MenuPick* shown = MenuPickAt(*row.Topic, n);
  if (!shown) return;
  const std::string text = strayLanguage(row) ? shown->Text : textOf(row);
  // With askDisk false a rule that searches the disk is not called at all and the shown state
  // carries over; other rules are asked every time. So RefreshMenus leaves the Load Setup pick,
  // code 12, as it was even if a setup file has appeared since, and only RefreshPick(12) brings it
  // up to date.
  const bool active = searchesDisk(row.Active) && !askDisk ? shown->Active : row.Active();
  MenuChangePick(*row.Topic, n, text, active, 0, row.Code, row.SubTopic);
}

// ---- the menu bar

struct BarEntry {
  int FirstColumn;
  int Length;
  MenuTopic* Topic;
};

// FirstColumn must match kMenuBarText as written from column 2: Scan starts 11 characters in, so
// at column 13. The order fixes what CurrentMenu means, from 1 for Desktop to 4 for Misc.
const BarEntry kMenuBar[kMenuBarEntries] = {
    {2, 7, &DesktopTopic}, {13, 5, &ScanTopic}, {21, 6, &CleanTopic}, {30, 7, &MiscTopic}};

constexpr char kMenuBarText[] = "Desktop    Scan    Clean    Misc";
constexpr int kMenuBarRow = 1;
constexpr uint8_t kMenuTopRow = 2;

// A name and a blank either side.
Rect barSpan(const BarEntry& entry) {
  // Both end columns belong to the span. Desktop, at 2 with length 7, gives 1 to 9; Scan, at 13
  // with length 5, gives 12 to 18.
  return Rect{entry.FirstColumn - 1, kMenuBarRow, entry.FirstColumn + entry.Length, kMenuBarRow};
}

void highlightMenuBar() {
  // Painting the whole row first takes the highlight off the entry that had it; the other way
  // round would wipe out the new one.
  SetAreaColour(Rect{1, kMenuBarRow, ScreenCols, kMenuBarRow}, Colour(MenuFore), Colour(MenuBack));
  SetAreaColour(barSpan(kMenuBar[CurrentMenu - 1]), Colour(MenuHotFore), Colour(SelectBack));
}

}  // namespace

void BuildMenuTree(MenuDespatcher despatcher, MenuKeyHook keyHook) {
  // Must come before the rows are added, since textOf makes the language picks' texts from the
  // setup.
  correctLanguage(CurrentSetup.ScanLanguage);
  correctLanguage(CurrentSetup.CleanLanguage);
  // The topics are all initialised before a row is added, because a row may point to a submenu
  // whose own rows come later: code 23 in ScanTopic leads to AvRdTopic, filled near the end of the
  // table.
  for (MenuTopic* topic : kTopics) MenuInitTopic(*topic, "", 0, 0);
  // Every rule is asked here, those that search the disk included, which gives RefreshMenus a
  // first answer to keep.
  for (const PickRow& row : kPicks) MenuAddPick(*row.Topic, textOf(row), row.Active(), 0, row.Code, row.SubTopic);
  MenuSetDespatcher(despatcher);
  MenuSettings.TopY = kMenuTopRow;
  MenuSettings.LeftMark = ' ';
  MenuSettings.RightMark = ' ';
  MenuSettings.KeyHook = keyHook;
  MenuSettings.EscEndsRun = true;
  MenuSettings.TopLevelHint = kMainMenuHint;
  MenuSettings.SubLevelHint = kSubMenuHint;
}

void RefreshMenus() {
  for (const PickRow& row : kPicks)
    if (row.Code != 0) refreshRow(row, false);
}

void RefreshPick(uint16_t code) {
  if (const PickRow* row = rowWithCode(code)) refreshRow(*row, true);
}

const MenuPick* PickWithCode(uint16_t code) {
  const PickRow* row = rowWithCode(code);
  return row ? MenuPickAt(*row->Topic, MenuPickNumber(*row->Topic, code)) : nullptr;
}

// No value means either an unknown code or a pick with a text of its own: 61 gives ScanDataFiles,
// 26 gives nothing.
std::optional<SetupOption> OptionOfPick(uint16_t code) {
  const PickRow* row = rowWithCode(code);
  return row ? row->Option : std::nullopt;
}

void RunMenuBar() {
  CurrentMenu = 1;
  DrawMenuBar();
  // Nothing in the loop itself moves CurrentMenu, so going to another menu relies on its being
  // changed while MenuRun is running; otherwise the same menu opens again. ExitRequested is looked
  // at only between runs, so MenuRun has to return before the loop can end.
  while (!ExitRequested) {
    highlightMenuBar();
    const BarEntry& entry = kMenuBar[CurrentMenu - 1];
    // Lines the menu up with the left end of its highlight: column 1 for Desktop, 12 for Scan, 20
    // for Clean, 29 for Misc.
    MenuSettings.TopX = static_cast<uint8_t>(entry.FirstColumn - 1);
    MenuRun(*entry.Topic);
  }
}

void DrawMenuBar() {
  WriteAt(2, kMenuBarRow, Colour(MenuFore), Colour(MenuBack), kMenuBarText);
  highlightMenuBar();
}

int MenuBarEntryAt(int col, int row) {
  for (int n = 1; n <= kMenuBarEntries; ++n) {
    // The spans do not overlap, so at most one entry matches. On row 1, column 12 gives 2, while
    // column 10, between Desktop and Scan, gives 0.
    const Rect span = barSpan(kMenuBar[n - 1]);
    if (row == span.Row1 && col >= span.Col1 && col <= span.Col2) return n;
  }
  return 0;
}

void ResetMenuTree() {
  // Assigning a fresh topic drops its picks. MenuSettings is left alone here; ResetMenuState calls
  // ResetMenuEngine after this.
  for (MenuTopic* topic : kTopics) *topic = MenuTopic{};
  CurrentMenu = 1;
}
