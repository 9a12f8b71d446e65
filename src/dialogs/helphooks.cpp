/*
 * Both hooks turn F1 into help on the topic set last, then zero the key.
 */
#include "dialogs/helphooks.h"

#include "dialogs/help.h"

uint16_t HelpTopic = 0;

void ResetHelpTopic() { HelpTopic = 0; }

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
