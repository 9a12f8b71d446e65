// The program's key hooks and despatcher for the menus, lists and fields.
#pragma once

#include <cstdint>

#include "screen/keys.h"

// The help topic that F1 shows inside a dialog or list; set by the dialog.
extern uint16_t HelpTopic;

void MainKeyHook(KeyCode& key, uint16_t code);
void MainDespatcher(uint16_t& code, uint8_t& action);
void ListHelpHook(KeyCode& key, int index);
void FieldHelpHook(KeyCode& key, int& targetField, int& action);
