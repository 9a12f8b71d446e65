// The menu bar and the program's eleven menus. Every pick is one row of a
// table (its code, its text or the option it shows, when it is active) and
// is found by its code, never by where it stands.
#pragma once

#include <optional>

#include "menu/engine.h"
#include "setup/labels.h"

extern MenuTopic DesktopTopic;
extern MenuTopic ScanTopic;
extern MenuTopic CleanTopic;
extern MenuTopic MiscTopic;
extern MenuTopic AvRdTopic;
extern MenuTopic ScanOptionsTopic;
extern MenuTopic ScanOutputTopic;
extern MenuTopic ScanTargetTopic;
extern MenuTopic CleanOptionsTopic;
extern MenuTopic CleanOutputTopic;
extern MenuTopic CleanTargetTopic;

// The menu bar entry whose menu is open, 1 to 4.
extern int CurrentMenu;
constexpr int kMenuBarEntries = 4;

// The menus, with the program's despatcher and key hook installed.
void BuildMenuTree(MenuDespatcher despatcher, MenuKeyHook keyHook);
// No menus built and the first entry open, for tests.
void ResetMenuTree();
// Runs the drop-down menus until the user leaves.
void RunMenuBar();
// The menu bar's names on the top row, the open menu's highlighted.
void DrawMenuBar();
// The menu bar entry whose highlight covers the cell, or 0.
int MenuBarEntryAt(int col, int row);

// Every pick's text and active state brought in line with the setup, the
// mode and the reports. The rules that search the disk (for setup files and
// the external scan file) keep the answer they gave last.
void RefreshMenus();
// One pick brought in line, its rule asked afresh even where it searches
// the disk.
void RefreshPick(uint16_t code);

// The pick with the code, wherever it stands; none for a code no pick has.
const MenuPick* PickWithCode(uint16_t code);
// The option whose value the pick shows, if it shows one.
std::optional<SetupOption> OptionOfPick(uint16_t code);
