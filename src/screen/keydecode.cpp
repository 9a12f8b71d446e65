#include "screen/keydecode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "screen/cp437.h"
#include "screen/keys.h"

namespace {

constexpr char kEscByte = '\x1b';
constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';
constexpr char kLinuxBackTabFinal = '\t';  // the Linux console's Shift-Tab: ESC Tab
constexpr char kLinuxFunctionKeyIntroducer = '[';  // ESC [ [ A .. E
constexpr char kX10MouseFinal = 'M';               // ESC [ M then 3 raw bytes
constexpr size_t kX10MouseReportLength = 6;
constexpr size_t kEscapePrefixLength = 2;  // ESC plus '[' or 'O'

// A sequence this long without its final byte is noise, not a key.
constexpr size_t kMaxSequenceLength = 32;
// Keeps parameter parsing free of overflow; no key number comes near it.
constexpr int kParameterCeiling = 10000;

// The xterm modifier parameter: 1 + shift 1 + alt 2 + ctrl 4.
constexpr int kModifierNone = 1;
constexpr int kModifierShift = 2;
constexpr int kModifierAlt = 3;
constexpr int kModifierCtrl = 5;

// rxvt marks Ctrl and Shift by replacing the '~' that ends a key number.
constexpr char kTildeFinal = '~';
constexpr char kRxvtCtrlFinal = '^';
constexpr char kRxvtShiftFinal = '$';

constexpr int kAltDigitOneScanCode = 120;  // Alt-1 .. Alt-9 follow on
constexpr int kAltDigitZeroScanCode = 129;

// Alt scan codes of the letters a..z (the keyboard row positions).
constexpr int kAltLetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

// Scan codes of a key alone and with one modifier; 0 where the BIOS gives
// that combination no code, so it is dropped.
struct KeyScanCodes {
  int plain = 0;
  int shift = 0;
  int ctrl = 0;
  int alt = 0;
};

constexpr KeyScanCodes kNoKey{};
constexpr KeyScanCodes kUp{72};
constexpr KeyScanCodes kDown{80};
constexpr KeyScanCodes kLeft{75, 0, 115};
constexpr KeyScanCodes kRight{77, 0, 116};
constexpr KeyScanCodes kHome{71, 0, 119};
constexpr KeyScanCodes kEnd{79, 0, 117};
constexpr KeyScanCodes kPgUp{73, 0, 132};
constexpr KeyScanCodes kPgDn{81, 0, 118};
constexpr KeyScanCodes kIns{82};
constexpr KeyScanCodes kDel{83};
constexpr KeyScanCodes kBackTab{15};

constexpr KeyScanCodes kF1{59, 84, 94, 104};
constexpr KeyScanCodes kF2{60, 85, 95, 105};
constexpr KeyScanCodes kF3{61, 86, 96, 106};
constexpr KeyScanCodes kF4{62, 87, 97, 107};
constexpr KeyScanCodes kF5{63, 88, 98, 108};
constexpr KeyScanCodes kF6{64, 89, 99, 109};
constexpr KeyScanCodes kF7{65, 90, 100, 110};
constexpr KeyScanCodes kF8{66, 91, 101, 111};
constexpr KeyScanCodes kF9{67, 92, 102, 112};
constexpr KeyScanCodes kF10{68, 93, 103, 113};
constexpr KeyScanCodes kF11{133, 135, 137, 139};
constexpr KeyScanCodes kF12{134, 136, 138, 140};

struct FinalKey {
  char final;
  KeyScanCodes key;
};

// Keys named by the final byte of ESC [ ... X or ESC O X.
constexpr FinalKey kFinalKeys[] = {
    {'A', kUp},   {'B', kDown},   {'C', kRight}, {'D', kLeft},
    {'H', kHome}, {'F', kEnd},    {'Z', kBackTab},
    {'P', kF1},   {'Q', kF2},     {'R', kF3},    {'S', kF4},
    {'E', kNoKey}, {'G', kNoKey},  // keypad centre
};

// rxvt sends Ctrl with the arrows as ESC O plus a lower-case letter.
constexpr FinalKey kRxvtCtrlArrows[] = {
    {'a', kUp}, {'b', kDown}, {'c', kRight}, {'d', kLeft},
};

struct NumberedKey {
  int number;
  KeyScanCodes key;
};

// Keys named by the number in ESC [ n ~ (also ESC [ n ; m ~, ^ and $).
constexpr NumberedKey kNumberedKeys[] = {
    {1, kHome},  {2, kIns},   {3, kDel},   {4, kEnd},   {5, kPgUp},
    {6, kPgDn},  {7, kHome},  {8, kEnd},   {11, kF1},   {12, kF2},
    {13, kF3},   {14, kF4},   {15, kF5},   {17, kF6},   {18, kF7},
    {19, kF8},   {20, kF9},   {21, kF10},  {23, kF11},  {24, kF12},
};

// The Linux console's F1..F5: ESC [ [ A .. E.
constexpr KeyScanCodes kLinuxFunctionKeys[] = {kF1, kF2, kF3, kF4, kF5};

struct KeypadChar {
  char final;
  char typed;
};

// The numeric keypad in application mode (ESC O X) still types characters.
constexpr KeypadChar kKeypadChars[] = {
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','},
    {'m', '-'},  {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'},
    {'r', '2'},  {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'},  {'x', '8'}, {'y', '9'},
};

// ---- Results

size_t Give(DecodedKey& key, int code, size_t used) {
  key.Code = code;
  key.Col = 0;
  key.Row = 0;
  return used;
}

// A typed character (or Esc, Enter, Backspace): its code-page-437 byte.
size_t GivePlain(DecodedKey& key, int code, size_t used) {
  return Give(key, code, used);
}

size_t GiveScanCode(DecodedKey& key, int scanCode, size_t used) {
  int code = scanCode > 0 ? ExtendedKeyFromScanCode(scanCode) : -1;
  return Give(key, code, used);
}

size_t Drop(DecodedKey& key, size_t used) { return Give(key, -1, used); }

size_t Wait(DecodedKey& key) { return Drop(key, 0); }

// Out of bytes before the key is complete: wait for more, or give up on
// what is there once nothing more will come.
size_t WaitOrDrop(DecodedKey& key, size_t have, bool moreMayFollow) {
  return moreMayFollow ? Wait(key) : Drop(key, have);
}

// ---- Byte classes

uint8_t ByteAt(std::string_view input, size_t i) {
  return static_cast<uint8_t>(input[i]);
}

bool IsAsciiLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool IsFinalByte(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

bool IsParameterOrIntermediateByte(uint8_t c) { return c >= 0x20 && c <= 0x3F; }

bool IsContinuationByte(uint8_t c) { return (c & 0xC0) == 0x80; }

bool IsAllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(static_cast<uint8_t>(c))) return false;
  }
  return true;
}

// ---- Alt keys

size_t GiveAltLetter(DecodedKey& key, uint8_t letter, size_t used) {
  int index = (letter | 0x20) - 'a';
  return GiveScanCode(key, kAltLetterScanCodes[index], used);
}

size_t GiveAltDigit(DecodedKey& key, uint8_t digit, size_t used) {
  int scanCode = digit == '0' ? kAltDigitZeroScanCode
                              : kAltDigitOneScanCode + (digit - '1');
  return GiveScanCode(key, scanCode, used);
}

// ---- Keys named by sequences

int ScanCodeWithModifier(const KeyScanCodes& key, int modifier) {
  switch (modifier) {
    case kModifierNone: return key.plain;
    case kModifierShift: return key.shift;
    case kModifierCtrl: return key.ctrl;
    case kModifierAlt: return key.alt;
    default: return 0;
  }
}

const KeyScanCodes* FindFinalKey(const FinalKey* begin, const FinalKey* end,
                                 uint8_t final) {
  for (const FinalKey* entry = begin; entry != end; ++entry) {
    if (static_cast<uint8_t>(entry->final) == final) return &entry->key;
  }
  return nullptr;
}

const KeyScanCodes* FindNumberedKey(int number) {
  for (const NumberedKey& entry : kNumberedKeys) {
    if (entry.number == number) return &entry.key;
  }
  return nullptr;
}

int KeypadCharFor(uint8_t final) {
  for (const KeypadChar& entry : kKeypadChars) {
    if (static_cast<uint8_t>(entry.final) == final) return entry.typed;
  }
  return -1;
}

// The numeric parameters of a CSI: "n" or "n;m", empty fields absent.
struct Parameters {
  bool valid = true;
  int count = 0;
  int values[2] = {0, 0};
};

Parameters ParseParameters(std::string_view text) {
  Parameters params;
  if (text.empty()) return params;
  params.count = 1;
  for (char c : text) {
    if (c == ';' && params.count < 2) {
      ++params.count;
    } else if (IsDigit(static_cast<uint8_t>(c))) {
      int& value = params.values[params.count - 1];
      if (value < kParameterCeiling) value = value * 10 + (c - '0');
    } else {
      params.valid = false;
      break;
    }
  }
  return params;
}

// Cursor and function keys ending in a letter carry the modifier last:
// ESC [ 1 ; 5 D, and from older xterms ESC [ 5 D.
int LetterKeyModifier(const Parameters& params) {
  if (params.count == 0) return kModifierNone;
  int modifier = params.values[params.count - 1];
  return modifier == 0 ? kModifierNone : modifier;
}

int NumberedKeyModifier(const Parameters& params, uint8_t final) {
  if (final == kRxvtCtrlFinal) return params.count == 1 ? kModifierCtrl : 0;
  if (final == kRxvtShiftFinal) return params.count == 1 ? kModifierShift : 0;
  if (params.count < 2 || params.values[1] == 0) return kModifierNone;
  return params.values[1];
}

// The scan code a complete CSI names, or 0 when it names no key we pass on.
int CsiScanCode(std::string_view parameterText, uint8_t final) {
  Parameters params = ParseParameters(parameterText);
  if (!params.valid) return 0;
  if (final == kTildeFinal || final == kRxvtCtrlFinal ||
      final == kRxvtShiftFinal) {
    const KeyScanCodes* key = FindNumberedKey(params.values[0]);
    if (key == nullptr) return 0;
    return ScanCodeWithModifier(*key, NumberedKeyModifier(params, final));
  }
  const KeyScanCodes* key =
      FindFinalKey(std::begin(kFinalKeys), std::end(kFinalKeys), final);
  if (key == nullptr) return 0;
  return ScanCodeWithModifier(*key, LetterKeyModifier(params));
}

// ---- CSI: ESC [ parameters intermediates final

enum class SequenceState { Complete, Incomplete, Broken };

struct SequenceScan {
  SequenceState state;
  size_t length;  // bytes used, final included when complete
};

// rxvt ends a key number with '$' for Shift, although '$' is otherwise an
// intermediate byte; only a bare number before it is taken as that form.
bool IsRxvtShiftEnd(std::string_view input, size_t i) {
  return input[i] == kRxvtShiftFinal && i > kEscapePrefixLength &&
         IsAllDigits(input.substr(kEscapePrefixLength, i - kEscapePrefixLength));
}

SequenceScan ScanCsi(std::string_view input) {
  size_t limit = std::min(input.size(), kMaxSequenceLength);
  for (size_t i = kEscapePrefixLength; i < limit; ++i) {
    uint8_t c = ByteAt(input, i);
    if (IsFinalByte(c) || IsRxvtShiftEnd(input, i)) {
      return {SequenceState::Complete, i + 1};
    }
    if (!IsParameterOrIntermediateByte(c)) return {SequenceState::Broken, i};
  }
  if (input.size() >= kMaxSequenceLength) {
    return {SequenceState::Broken, kMaxSequenceLength};
  }
  return {SequenceState::Incomplete, input.size()};
}

size_t DecodeLinuxFunctionKey(std::string_view input, bool moreMayFollow,
                              DecodedKey& key) {
  constexpr size_t kLength = 4;
  if (input.size() < kLength) {
    return WaitOrDrop(key, input.size(), moreMayFollow);
  }
  uint8_t letter = ByteAt(input, kLength - 1);
  if (letter >= 'A' && letter < 'A' + std::size(kLinuxFunctionKeys)) {
    return GiveScanCode(key, kLinuxFunctionKeys[letter - 'A'].plain, kLength);
  }
  return Drop(key, IsFinalByte(letter) ? kLength : kLength - 1);
}

// An X10 mouse report carries its button and position as raw bytes that
// would otherwise be read as typed characters.
size_t DecodeX10Mouse(std::string_view input, bool moreMayFollow,
                      DecodedKey& key) {
  if (input.size() < kX10MouseReportLength) {
    return WaitOrDrop(key, input.size(), moreMayFollow);
  }
  return Drop(key, kX10MouseReportLength);
}

// The fields of an SGR mouse report after its '<': button;column;row.
struct SgrReport {
  int button = 0;
  int col = 0;
  int row = 0;
};

bool ParseSgrReport(std::string_view text, SgrReport& report) {
  int* const fields[] = {&report.button, &report.col, &report.row};
  size_t field = 0;
  bool hasDigit = false;
  for (char c : text) {
    if (c == ';') {
      if (!hasDigit || ++field == std::size(fields)) return false;
      hasDigit = false;
    } else if (IsDigit(static_cast<uint8_t>(c))) {
      int& value = *fields[field];
      if (value < kParameterCeiling) value = value * 10 + (c - '0');
      hasDigit = true;
    } else {
      return false;
    }
  }
  return hasDigit && field == std::size(fields) - 1;
}

int SgrMouseKey(int button) {
  constexpr int kLeftPress = 0, kRightPress = 2, kWheelUp = 64, kWheelDown = 65;
  switch (button) {
    case kLeftPress: return kKeyMouseLeftButton;
    case kRightPress: return kKeyMouseRightButton;
    case kWheelUp: return kKeyMouseUp;
    case kWheelDown: return kKeyMouseDown;
    default: return -1;
  }
}

// An SGR mouse report: ESC [ < button ; column ; row, then M on a press and
// m on a release. Presses and the wheel become the mouse keys, with the cell
// the pointer is on; releases and motion are dropped.
size_t DecodeSgrMouse(std::string_view parameterText, uint8_t final, size_t used, DecodedKey& key) {
  SgrReport report;
  if (final != 'M' || !ParseSgrReport(parameterText.substr(1), report)) return Drop(key, used);
  Give(key, SgrMouseKey(report.button), used);
  if (key.Code >= 0) {
    key.Col = report.col;
    key.Row = report.row;
  }
  return used;
}

size_t DecodeCsi(std::string_view input, bool moreMayFollow, DecodedKey& key) {
  if (input.size() > kEscapePrefixLength) {
    uint8_t first = ByteAt(input, kEscapePrefixLength);
    if (first == kLinuxFunctionKeyIntroducer) {
      return DecodeLinuxFunctionKey(input, moreMayFollow, key);
    }
    if (first == kX10MouseFinal) {
      return DecodeX10Mouse(input, moreMayFollow, key);
    }
  }
  SequenceScan scan = ScanCsi(input);
  switch (scan.state) {
    case SequenceState::Incomplete:
      return WaitOrDrop(key, scan.length, moreMayFollow);
    case SequenceState::Broken:
      return Drop(key, scan.length);
    case SequenceState::Complete:
      break;
  }
  size_t finalAt = scan.length - 1;
  std::string_view parameterText =
      input.substr(kEscapePrefixLength, finalAt - kEscapePrefixLength);
  if (!parameterText.empty() && parameterText[0] == '<')
    return DecodeSgrMouse(parameterText, ByteAt(input, finalAt), scan.length, key);
  return GiveScanCode(key, CsiScanCode(parameterText, ByteAt(input, finalAt)),
                      scan.length);
}

// ---- SS3: ESC O [modifier digits] final

// The key ESC O names by its final byte, `modifier` coming from any digits
// before it.
size_t GiveSs3Key(uint8_t final, int modifier, size_t used, DecodedKey& key) {
  if (const KeyScanCodes* found =
          FindFinalKey(std::begin(kFinalKeys), std::end(kFinalKeys), final)) {
    return GiveScanCode(key, ScanCodeWithModifier(*found, modifier), used);
  }
  if (modifier != kModifierNone) return Drop(key, used);
  if (const KeyScanCodes* found = FindFinalKey(
          std::begin(kRxvtCtrlArrows), std::end(kRxvtCtrlArrows), final)) {
    return GiveScanCode(key, found->ctrl, used);
  }
  return GivePlain(key, KeypadCharFor(final), used);
}

size_t DecodeSs3(std::string_view input, bool moreMayFollow, DecodedKey& key) {
  size_t i = kEscapePrefixLength;
  int modifier = 0;
  while (i < input.size() && i < kMaxSequenceLength && IsDigit(ByteAt(input, i))) {
    if (modifier < kParameterCeiling) modifier = modifier * 10 + (input[i] - '0');
    ++i;
  }
  if (i == kMaxSequenceLength) return Drop(key, i);
  bool hasDigits = i > kEscapePrefixLength;
  if (i == input.size()) {
    // A lone ESC O that stays alone was Alt-O, not a cut-off sequence.
    if (!hasDigits && !moreMayFollow) return GiveAltLetter(key, kSs3Introducer, i);
    return WaitOrDrop(key, i, moreMayFollow);
  }
  uint8_t final = ByteAt(input, i);
  if (!IsFinalByte(final)) {
    if (!hasDigits) return GiveAltLetter(key, kSs3Introducer, i);
    return Drop(key, i);
  }
  return GiveSs3Key(final, modifier == 0 ? kModifierNone : modifier, i + 1,
                    key);
}

// ---- ESC and what follows it

size_t DecodeEscape(std::string_view input, bool moreMayFollow,
                    DecodedKey& key) {
  if (input.size() == 1) {
    return moreMayFollow ? Wait(key) : GivePlain(key, kKeyEsc, 1);
  }
  uint8_t next = ByteAt(input, 1);
  if (next == kCsiIntroducer) return DecodeCsi(input, moreMayFollow, key);
  if (next == kSs3Introducer) return DecodeSs3(input, moreMayFollow, key);
  if (next == kLinuxBackTabFinal) return GiveScanCode(key, kBackTab.plain, 2);
  if (IsAsciiLetter(next)) return GiveAltLetter(key, next, 2);
  if (IsDigit(next)) return GiveAltDigit(key, next, 2);
  return GivePlain(key, kKeyEsc, 1);
}

// ---- Single bytes and UTF-8

size_t DecodeAsciiByte(uint8_t c, DecodedKey& key) {
  switch (c) {
    case '\0': return Drop(key, 1);
    case '\r':
    case '\n': return GivePlain(key, kKeyEnter, 1);
    case '\b':
    case 0x7F: return GivePlain(key, kKeyBackspace, 1);
    default: return GivePlain(key, c, 1);
  }
}

// Length of the UTF-8 sequence `lead` starts, or 0 when no valid one can.
size_t Utf8SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Terminals that send Alt as the eighth bit send Alt-letter as letter | 0x80.
bool IsMetaLetter(uint8_t c) { return c >= 0x80 && IsAsciiLetter(c & 0x7F); }

bool IsUnicodeScalar(char32_t cp, size_t length) {
  constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return cp >= kSmallestOfLength[length] && cp <= 0x10FFFF && !surrogate;
}

size_t DecodeUtf8(std::string_view input, size_t length, bool moreMayFollow,
                  DecodedKey& key) {
  char32_t cp = ByteAt(input, 0) & (0x7F >> length);
  for (size_t have = 1; have < length; ++have) {
    if (have == input.size()) return WaitOrDrop(key, have, moreMayFollow);
    uint8_t c = ByteAt(input, have);
    if (!IsContinuationByte(c)) return Drop(key, have);
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!IsUnicodeScalar(cp, length)) return Drop(key, length);
  return GivePlain(key, Cp437FromUnicode(cp), length);
}

size_t DecodeHighByte(std::string_view input, bool moreMayFollow,
                      DecodedKey& key) {
  uint8_t lead = ByteAt(input, 0);
  size_t length = Utf8SequenceLength(lead);
  if (IsMetaLetter(lead)) {
    if (length == 0) return GiveAltLetter(key, lead & 0x7F, 1);
    if (input.size() == 1) {
      return moreMayFollow ? Wait(key) : GiveAltLetter(key, lead & 0x7F, 1);
    }
    if (!IsContinuationByte(ByteAt(input, 1))) {
      return GiveAltLetter(key, lead & 0x7F, 1);
    }
  }
  if (length == 0) return Drop(key, 1);
  return DecodeUtf8(input, length, moreMayFollow, key);
}

}  // namespace

size_t DecodeKey(std::string_view input, bool moreMayFollow, DecodedKey& key) {
  uint8_t first = ByteAt(input, 0);
  if (first == static_cast<uint8_t>(kEscByte)) {
    return DecodeEscape(input, moreMayFollow, key);
  }
  if (first < 0x80) return DecodeAsciiByte(first, key);
  return DecodeHighByte(input, moreMayFollow, key);
}
