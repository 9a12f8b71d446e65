#include "menu/picklist.h"

#include "screen/services.h"

PickListSettingsRecord PickListSettings;

namespace {

void ignoreKey(KeyCode&, int) {}

}  // namespace

void PickListInit() {
  PickListSettings = PickListSettingsRecord{};
  PickListSettings.EndKeys.set(kKeyEnter).set(kKeyMouseLeftButton);
  PickListSettings.ToggleKeys.set(kKeySpace);
  PickListSettings.ListHook = ignoreKey;
  if (!ColourAdapter()) {
    PickListSettings.BorderFg = 15;
    PickListSettings.BorderBg = 0;
    PickListSettings.ListBg = 0;
    PickListSettings.HighlightBg = 0;
  }
}
