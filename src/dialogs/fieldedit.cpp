// One field's picture, shown text and cursor.

#include <algorithm>

#include "dialogs/fieldtable.h"
#include "screen/video.h"

namespace {

// Each of these four takes one character of the value. Any other picture character is a literal:
// it is shown as it stands, and the cursor skips it.
bool isInputPosition(char pictureChar) {
  return pictureChar == '#' || pictureChar == '@' || pictureChar == '*' || pictureChar == '!';
}

// The offset in the picture of the n-th input position (from 1), or -1.
int pictureOffset(std::string_view picture, int n) {
  // In the picture "##:##" the input positions sit at offsets 0, 1, 3 and 4, so n = 3 gives 3.
  int seen = 0;
  for (size_t at = 0; at < picture.size(); ++at) {
    if (isInputPosition(picture[at]) && ++seen == n) return static_cast<int>(at);
  }
  return -1;
}

// The codes are those of code page 437, not Latin-1 or Unicode.
bool isNationalLetter(uint8_t ch) {
  switch (ch) {
    case 129:  // ü
    case 132:  // ä
    case 142:  // Ä
    case 148:  // ö
    case 153:  // Ö
    case 154:  // Ü
    case 225:  // ß
      return true;
    default: return false;
  }
}

bool accepts(char pictureChar, uint8_t ch) {
  switch (pictureChar) {
    case '#': return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
    case '@':
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == ' ' || ch == ',' || ch == '.' ||
             ch == ':' || ch == ';' || isNationalLetter(ch);
    case '*':
    case '!': return ch >= 32;
    default: return false;
  }
}

int valueLength(const InputField& field) { return static_cast<int>(field.Value.size()); }

// The cursor may stand past the end of a value that came in longer than
// the picture; edits never reach beyond the value.
size_t cursorOffset(const InputField& field) {
  return std::min(static_cast<size_t>(field.CursorIndex - 1), field.Value.size());
}

}  // namespace

int InputPositions(std::string_view picture) {
  return static_cast<int>(std::count_if(picture.begin(), picture.end(), isInputPosition));
}

int CursorColumn(const InputField& field) {
  const int offset = pictureOffset(field.Picture, field.CursorIndex);
  return field.FieldX + std::max(offset, 0);
}

void CursorToEnd(InputField& field) {
  // One past the last character, but within the picture: "AB" in five positions gives 3, while a
  // full field gives 5, on its last character. The inner max keeps the range valid when the
  // picture has no input positions.
  field.CursorIndex = std::clamp(valueLength(field) + 1, 1, std::max(field.MaxLength, 1));
}

bool CursorRight(InputField& field) {
  // The second test stops the cursor one past the value, so typing cannot leave a gap.
  if (field.CursorIndex >= field.MaxLength || field.CursorIndex > valueLength(field)) return false;
  ++field.CursorIndex;
  return true;
}

bool CursorLeft(InputField& field) {
  if (field.CursorIndex <= 1) return false;
  --field.CursorIndex;
  return true;
}

void CursorHome(InputField& field) {
  while (CursorLeft(field)) {
  }
}

void DeleteAtCursor(InputField& field) {
  const size_t at = cursorOffset(field);
  if (at < field.Value.size()) field.Value.erase(at, 1);
}

bool TypeAtCursor(InputField& field, uint8_t ch, bool insertMode) {
  const int offset = pictureOffset(field.Picture, field.CursorIndex);
  if (offset < 0) return false;
  const char pictureChar = field.Picture[static_cast<size_t>(offset)];
  // Only a to z are raised; a national letter such as ä is stored as typed.
  if (pictureChar == '!' && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (!accepts(pictureChar, ch)) return false;
  const bool full = valueLength(field) >= field.MaxLength;
  // A full field refuses an insertion rather than push its last character out. A one-position
  // field is the exception: the new character replaces the old, so the user need not delete first.
  if (insertMode && full) {
    if (field.MaxLength != 1) return false;
    field.Value.assign(1, static_cast<char>(ch));
    return true;
  }
  // Overwriting is a deletion followed by an insertion, so the length stays the same. At the end
  // of the value nothing is deleted and the character is appended.
  if (!insertMode) DeleteAtCursor(field);
  field.Value.insert(cursorOffset(field), 1, static_cast<char>(ch));
  CursorRight(field);
  return true;
}

void ShowField(const FieldTable& table, const InputField& field, bool active) {
  std::string shown = field.Picture;
  // Counts value characters apart from screen cells, since literals use none: "12" in "##:##"
  // shows as 12: and two fill characters.
  size_t next = 0;
  for (char& ch : shown) {
    if (!isInputPosition(ch)) continue;
    ch = next < field.Value.size() ? field.Value[next] : static_cast<char>(table.FillCharacter);
    ++next;
  }
  if (active) WriteAt(field.FieldX, field.FieldY, table.ActiveFore, table.ActiveBack, shown);
  else WriteAt(field.FieldX, field.FieldY, table.InactiveFore, table.InactiveBack, shown);
}
