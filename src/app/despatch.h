// The program's despatcher and key hook for the menus.
#pragma once

#include <cstdint>

#include "screen/keys.h"

void MainKeyHook(KeyCode& key, uint16_t code);
void MainDespatcher(uint16_t& code, uint8_t& action);
