// The DOS shell and the virus information viewer.
#pragma once

void ShellToDos();
void RunVirusInfo();
