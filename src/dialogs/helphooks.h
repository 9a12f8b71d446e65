// F1 inside dialogs and lists: the help topic each dialog sets.
#pragma once

#include <cstdint>

#include "screen/keys.h"

// The help topic that F1 shows inside a dialog or list; set by the dialog.
extern uint16_t HelpTopic;
// Topic 0 again, for tests.
void ResetHelpTopic();

void ListHelpHook(KeyCode& key, int index);
void FieldHelpHook(KeyCode& key, int& targetField, int& action);
