#include "menu/hooks.h"

#include "dialogs/help.h"

uint16_t HelpTopic = 0;

void ListHelpHook(KeyCode& key, int) {
  if (key != kKeyF1) return;
  ShowHelp(HelpTopic);
  key = 0;
}

void FieldHelpHook(KeyCode& key, int&, int&) {
  if (key != kKeyF1) return;
  ShowHelp(HelpTopic);
  key = 0;
}

// Placeholders until the menus are wired: keys pass, picks do nothing.
void MainKeyHook(KeyCode&, uint16_t) {}
void MainDespatcher(uint16_t&, uint8_t&) {}
