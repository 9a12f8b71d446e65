#include "menu/engine.h"

#include "screen/services.h"

MenuSettingsRecord MenuSettings;

namespace {

void ignoreKey(KeyCode&, uint16_t) {}
// Until the program installs its own, every pick only closes the menu.
void closeOnEveryPick(uint16_t&, uint8_t& action) { action = 99; }

}  // namespace

void MenuInit() {
  MenuSettings = MenuSettingsRecord{};
  MenuSettings.KeyHook = ignoreKey;
  MenuSettings.Despatcher = closeOnEveryPick;
  if (!ColourAdapter()) {
    MenuSettings.BorderFg = 15;
    MenuSettings.BorderBg = 0;
    MenuSettings.MenuBg = 0;
    MenuSettings.InactiveFg = 8;
    MenuSettings.HighlightBg = 0;
  }
}
