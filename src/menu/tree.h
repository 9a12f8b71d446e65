// The menu bar and the program's eleven menus.
#pragma once

#include "menu/engine.h"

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
// The menu bar entry whose highlight covers the cell, or 0.
int MenuBarEntryAt(int col, int row);

// The picks whose text or state follows the setup or the files present;
// every place that changes what they show calls these.
void RefreshLoadSetupPick();
void RefreshScanOverlayPick();
void RefreshCleanOverlayPick();
void RefreshScanTargetPicks();
void RefreshCleanTargetPicks();
void RefreshExternalRdPicks();
// Misc picks 2 and 3: the last scan and clean results.
void ShowScanReportPick(bool active);
void ShowCleanReportPick(bool active);
