// The menu bar and its menus.
#pragma once

void BuildMenuTree();
// Runs the menus until the user leaves.
void RunMenuBar();
