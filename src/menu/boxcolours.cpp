/*
 * Starts from the record's colour defaults and overrides four of them for a monochrome display.
 */
#include "menu/boxcolours.h"

#include "screen/services.h"

BoxColoursRecord DefaultBoxColours() {
  BoxColoursRecord colours;
  if (ColourAdapter()) return colours;
  colours.BorderFg = 15;
  colours.BorderBg = 0;
  colours.PickBg = 0;
  colours.HighlightBg = 0;
  return colours;
}
