/*
 * Checks how DecodeKey turns the bytes a terminal sends into one key code and a count of bytes
 * used. Tables of byte strings drive most tests: keys that are complete whatever follows, and
 * prefixes whose meaning depends on whether more input may come. DecodeStream then calls the
 * decoder in a loop over a growing buffer, which shows that the byte counts fit together from key
 * to key. A sweep over short inputs checks the bounds of the results, and the last test covers the
 * step from PC scan codes to special keys.
 */
#include "screen/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keys.h"

namespace {

using namespace std::string_view_literals;

// The code expected when no key comes out. The byte count tells the two reasons apart: above 0 the
// bytes were consumed and dropped, while 0 means that the decoder waits for more.
constexpr int kDropped = -1;

struct KeyCase {
  const char* name;
  // A view carries its own length, but one made from a plain literal ends at the first NUL. The
  // row for the NUL byte therefore needs the sv suffix, or its input would be empty.
  std::string_view bytes;
  int code;       // the PC keyboard's code: 128 + scan code for a special key
  bool extended;  // a special key, never equal to a typed character
  // Bytes taken from the front of the input; the caller removes just these and decodes again from
  // there.
  size_t used;
};

// A special key's KeyCode from the PC keyboard's code for it.
int Special(int pcCode) { return pcCode < 0 || pcCode >= kSpecialKey ? pcCode : kSpecialKey + pcCode; }

// Rows may give a special key as a kKey constant or as its PC code, since Special adds kSpecialKey
// only to values from 0 up to kSpecialKey - 1. The flag keeps equal numbers apart: 132 is the
// typed a umlaut and stays 132, but for the right mouse press it becomes kSpecialKey + 132.
int ExpectedCode(const KeyCase& c) { return c.extended ? Special(c.code) : c.code; }

// Keys that are complete whatever follows: the result must not depend on
// moreMayFollow or on the bytes after them.
const KeyCase kCompleteKeys[] = {
    // Plain bytes
    {"letter", "a", 'a', false, 1},
    {"space", " ", kKeySpace, false, 1},
    {"tilde", "~", '~', false, 1},
    {"tab", "\t", kKeyTab, false, 1},
    {"ctrl-a", "\x01", 1, false, 1},
    {"ctrl-z", "\x1a", 26, false, 1},
    {"carriage return is enter", "\r", kKeyEnter, false, 1},
    {"line feed is enter", "\n", kKeyEnter, false, 1},
    {"delete is backspace", "\x7f", kKeyBackspace, false, 1},
    {"backspace", "\b", kKeyBackspace, false, 1},
    {"nul dropped", "\0"sv, kDropped, false, 1},

    // UTF-8
    {"a umlaut", "ä", 132, false, 2},
    {"e acute", "é", 130, false, 2},
    {"pound", "£", 156, false, 2},
    {"box drawing", "─", 196, false, 3},
    {"euro lacks a code", "€", kDropped, false, 3},
    {"emoji lacks a code", "😀", kDropped, false, 4},
    {"stray continuation", "\x80", kDropped, false, 1},
    {"overlong a umlaut", "\xe0\x83\xa4", kDropped, false, 3},
    {"cut-off utf8 then ascii", "\xe2\x94" "A", kDropped, false, 2},

    // Alt with an Esc prefix
    {"esc x", "\x1bx", kKeyAltX, true, 2},
    {"esc upper x", "\x1bX", kKeyAltX, true, 2},
    {"esc i", "\x1bi", kKeyAltI, true, 2},
    {"esc d", "\x1b" "d", kKeyAltD, true, 2},
    {"esc e", "\x1b" "e", kKeyAltE, true, 2},
    {"esc q", "\x1bq", 128 + 16, true, 2},
    {"esc m", "\x1bm", 128 + 50, true, 2},
    {"esc 1", "\x1b" "1", 128 + 120, true, 2},
    {"esc 8", "\x1b" "8", 128 + 127, true, 2},
    {"esc 9", "\x1b" "9", 134, true, 2},
    {"esc 0", "\x1b" "0", 135, true, 2},

    // Alt as the eighth bit
    {"meta x", "\xf8", kKeyAltX, true, 1},
    {"meta upper a", "\xc1", 128 + 30, true, 1},
    {"meta i before ascii", "\xe9" "A", kKeyAltI, true, 1},
    {"meta d before esc", "\xe4\x1b", kKeyAltD, true, 1},

    // Esc
    {"esc esc", "\x1b\x1b", kKeyEsc, false, 1},
    {"esc then dot", "\x1b.", kKeyEsc, false, 1},
    {"esc then utf8", "\x1bä", kKeyEsc, false, 1},

    // Cursor keys: xterm normal and application mode, linux, rxvt, screen
    {"up csi", "\x1b[A", kKeyUp, true, 3},
    {"down csi", "\x1b[B", kKeyDown, true, 3},
    {"right csi", "\x1b[C", kKeyRight, true, 3},
    {"left csi", "\x1b[D", kKeyLeft, true, 3},
    {"up ss3", "\x1bOA", kKeyUp, true, 3},
    {"down ss3", "\x1bOB", kKeyDown, true, 3},
    {"right ss3", "\x1bOC", kKeyRight, true, 3},
    {"left ss3", "\x1bOD", kKeyLeft, true, 3},
    {"home xterm csi", "\x1b[H", kKeyHome, true, 3},
    {"home xterm ss3", "\x1bOH", kKeyHome, true, 3},
    {"home linux screen", "\x1b[1~", kKeyHome, true, 4},
    {"home rxvt", "\x1b[7~", kKeyHome, true, 4},
    {"end xterm csi", "\x1b[F", kKeyEnd, true, 3},
    {"end xterm ss3", "\x1bOF", kKeyEnd, true, 3},
    {"end linux screen", "\x1b[4~", kKeyEnd, true, 4},
    {"end rxvt", "\x1b[8~", kKeyEnd, true, 4},
    {"ins", "\x1b[2~", kKeyIns, true, 4},
    {"del", "\x1b[3~", kKeyDel, true, 4},
    {"page up", "\x1b[5~", kKeyPgUp, true, 4},
    {"page down", "\x1b[6~", kKeyPgDn, true, 4},
    {"keypad centre csi", "\x1b[E", kDropped, false, 3},
    {"keypad centre ss3", "\x1bOE", kDropped, false, 3},
    {"keypad centre linux", "\x1b[G", kDropped, false, 3},

    // Function keys per terminal family
    {"f1 xterm", "\x1bOP", kKeyF1, true, 3},
    {"f2 xterm", "\x1bOQ", kKeyF2, true, 3},
    {"f3 xterm", "\x1bOR", kKeyF3, true, 3},
    {"f4 xterm", "\x1bOS", 190, true, 3},
    {"f1 rxvt", "\x1b[11~", kKeyF1, true, 5},
    {"f2 rxvt", "\x1b[12~", kKeyF2, true, 5},
    {"f3 rxvt", "\x1b[13~", kKeyF3, true, 5},
    {"f4 rxvt", "\x1b[14~", 190, true, 5},
    {"f1 linux", "\x1b[[A", kKeyF1, true, 4},
    {"f2 linux", "\x1b[[B", kKeyF2, true, 4},
    {"f3 linux", "\x1b[[C", kKeyF3, true, 4},
    {"f4 linux", "\x1b[[D", 190, true, 4},
    {"f5 linux", "\x1b[[E", 191, true, 4},
    {"linux unknown letter", "\x1b[[Z", kDropped, false, 4},
    {"f5", "\x1b[15~", 191, true, 5},
    {"f6", "\x1b[17~", 192, true, 5},
    {"f7", "\x1b[18~", 193, true, 5},
    {"f8", "\x1b[19~", 194, true, 5},
    {"f9", "\x1b[20~", 195, true, 5},
    {"f10", "\x1b[21~", kKeyF10, true, 5},
    {"f11", "\x1b[23~", 139, true, 5},
    {"f12", "\x1b[24~", 140, true, 5},

    // Modifiers
    {"shift-tab", "\x1b[Z", kKeyShiftTab, true, 3},
    {"shift-tab linux", "\x1b\t", kKeyShiftTab, true, 2},
    {"ctrl-left xterm", "\x1b[1;5D", kKeyCtrlLeft, true, 6},
    {"ctrl-right xterm", "\x1b[1;5C", kKeyCtrlRight, true, 6},
    {"ctrl-left old xterm csi", "\x1b[5D", kKeyCtrlLeft, true, 4},
    {"ctrl-left old xterm ss3", "\x1bO5D", kKeyCtrlLeft, true, 4},
    {"ctrl-left rxvt", "\x1bOd", kKeyCtrlLeft, true, 3},
    {"ctrl-right rxvt", "\x1bOc", kKeyCtrlRight, true, 3},
    {"ctrl-home", "\x1b[1;5H", 128 + 119, true, 6},
    {"ctrl-end", "\x1b[1;5F", 128 + 117, true, 6},
    {"ctrl-page-up", "\x1b[5;5~", 138, true, 6},
    {"ctrl-page-down", "\x1b[6;5~", 128 + 118, true, 6},
    {"ctrl-home rxvt", "\x1b[7^", 128 + 119, true, 4},
    {"ctrl-end rxvt", "\x1b[8^", 128 + 117, true, 4},
    {"ctrl-page-up rxvt", "\x1b[5^", 138, true, 4},
    {"ctrl-page-down rxvt", "\x1b[6^", 128 + 118, true, 4},
    {"shift-home rxvt", "\x1b[7$", kDropped, false, 4},
    {"shift-page-up rxvt", "\x1b[5$", kDropped, false, 4},
    {"shift-f1 xterm", "\x1b[1;2P", 128 + 84, true, 6},
    {"ctrl-f1 xterm", "\x1b[1;5P", 128 + 94, true, 6},
    {"alt-f1 xterm", "\x1b[1;3P", 128 + 104, true, 6},
    {"shift-f4 xterm", "\x1b[1;2S", 128 + 87, true, 6},
    {"shift-f5", "\x1b[15;2~", 128 + 88, true, 7},
    {"ctrl-f10", "\x1b[21;5~", 128 + 103, true, 7},
    {"alt-f10", "\x1b[21;3~", 128 + 113, true, 7},
    {"ctrl-f1 rxvt", "\x1b[11^", 128 + 94, true, 5},
    {"shift-f11", "\x1b[23;2~", 141, true, 7},
    {"shift-f12", "\x1b[24;2~", 142, true, 7},
    {"ctrl-f11", "\x1b[23;5~", 143, true, 7},
    {"ctrl-f12", "\x1b[24;5~", 144, true, 7},
    {"alt-f11", "\x1b[23;3~", 145, true, 7},
    {"alt-f12", "\x1b[24;3~", 146, true, 7},

    // Combinations the BIOS has no code for
    {"alt-up", "\x1b[1;3A", kDropped, false, 6},
    {"ctrl-up", "\x1b[1;5A", kDropped, false, 6},
    {"ctrl-up rxvt", "\x1bOa", kDropped, false, 3},
    {"shift-left", "\x1b[1;2D", kDropped, false, 6},
    {"ctrl-shift-left", "\x1b[1;6D", kDropped, false, 6},
    {"shift-alt-f1", "\x1b[1;4P", kDropped, false, 6},
    {"ctrl-ins", "\x1b[2;5~", kDropped, false, 6},
    {"shift-tab with ctrl", "\x1b[1;5Z", kDropped, false, 6},

    // Mouse presses and the wheel, in SGR form
    {"mouse left press", "\x1b[<0;10;5M", 133, true, 10},
    {"mouse right press", "\x1b[<2;80;25M", 132, true, 11},
    {"mouse wheel up", "\x1b[<64;1;1M", 128, true, 10},
    {"mouse wheel down", "\x1b[<65;1;1M", 129, true, 10},

    // Sequences that name no key
    {"unknown key number", "\x1b[99~", kDropped, false, 5},
    {"unknown final", "\x1b[1;2q", kDropped, false, 6},
    {"focus in", "\x1b[I", kDropped, false, 3},
    {"focus out", "\x1b[O", kDropped, false, 3},
    {"sgr mouse left release", "\x1b[<0;10;5m", kDropped, false, 10},
    {"sgr mouse drag", "\x1b[<32;10;5M", kDropped, false, 11},
    {"sgr mouse middle press", "\x1b[<1;10;5M", kDropped, false, 10},
    {"sgr mouse without a row", "\x1b[<0;10M", kDropped, false, 8},
    {"sgr mouse with an empty column", "\x1b[<0;;5M", kDropped, false, 8},
    {"sgr mouse with a fourth field", "\x1b[<0;1;2;3M", kDropped, false, 11},
    {"urxvt mouse", "\x1b[32;10;5M", kDropped, false, 10},
    {"x10 mouse", "\x1b[M !!", kDropped, false, 6},
    {"x10 mouse with letters", "\x1b[MaBC", kDropped, false, 6},
    {"bracketed paste start", "\x1b[200~", kDropped, false, 6},
    {"device attributes reply", "\x1b[?1;2c", kDropped, false, 7},
    {"mode report reply", "\x1b[?2004;1$y", kDropped, false, 11},
    {"unknown ss3", "\x1bOz", kDropped, false, 3},
    {"csi cut by esc", "\x1b[1;5\x1b[A", kDropped, false, 5},
    {"endless csi", "\x1b[111111111111111111111111111111111111111", kDropped,
     false, 32},

    // Keypad in application mode
    {"keypad enter", "\x1bOM", kKeyEnter, false, 3},
    {"keypad 1", "\x1bOq", '1', false, 3},
    {"keypad star", "\x1bOj", '*', false, 3},
};

void ExpectKey(const KeyCase& c, std::string_view input, bool moreMayFollow) {
  DecodedKey key;
  size_t used = DecodeKey(input, moreMayFollow, key);
  EXPECT_EQ(key.Code, ExpectedCode(c)) << c.name;
  // This also guards the table: a row with kKeyUp wrongly marked as not extended would pass the
  // comparison above, because ExpectedCode returns the constant unchanged, and fail here.
  EXPECT_EQ(key.Code >= kSpecialKey, c.extended) << c.name;
  EXPECT_EQ(used, c.used) << c.name;
}

TEST(DecodeKey, CompleteKeys) {
  // Bytes chosen to look like a continuation of almost anything.
  const std::string_view followers[] = {"", "A", "~", "\x1b", "\x80"};
  // In some rows the expected count is shorter than the row's own bytes, because the decoder must
  // leave the start of the next key alone. Esc Esc uses 1 byte, a UTF-8 character cut off by an A
  // uses 2 and keeps the A, and a CSI sequence cut by a new Esc uses 5 of its 8 bytes. A sequence
  // of endless digits is given up after 32 bytes. The old mouse report is the opposite case: the
  // three bytes after its M belong to it even when they are letters.
  for (const KeyCase& c : kCompleteKeys) {
    for (std::string_view follower : followers) {
      // Building the string from the view keeps a NUL inside it, which a conversion through a C
      // string would lose.
      std::string input = std::string(c.bytes) + std::string(follower);
      ExpectKey(c, input, true);
      ExpectKey(c, input, false);
    }
  }
}

// A mouse key tells where the pointer was; any other key tells nothing, even
// when it is decoded into the record a mouse key filled before.
TEST(DecodeKey, MouseKeysCarryThePointersCell) {
  // The report's fields are button, column and row, in that order: "<2;80;25M" is button 2 at
  // column 80, row 25.
  const struct {
    const char* name;
    std::string_view bytes;
    int col;
    int row;
  } cases[] = {
      {"left press", "\x1b[<0;10;5M", 10, 5},
      {"right press", "\x1b[<2;80;25M", 80, 25},
      {"wheel down", "\x1b[<65;3;7M", 3, 7},
      {"a letter", "a", 0, 0},
      {"an arrow", "\x1b[A", 0, 0},
      {"a release", "\x1b[<0;10;5m", 0, 0},
  };
  for (const auto& c : cases) {
    DecodedKey key;
    // Stale values that no case expects. If the decoder left the fields alone for a letter, an
    // arrow or a release, 99 would remain and the comparison with 0 would fail.
    key.Col = 99;
    key.Row = 99;
    DecodeKey(c.bytes, false, key);
    EXPECT_EQ(key.Col, c.col) << c.name;
    EXPECT_EQ(key.Row, c.row) << c.name;
  }
}

// At the end of the input, what a prefix means depends on whether more bytes
// may still arrive.
TEST(DecodeKey, EndOfInput) {
  struct Case {
    KeyCase key;
    bool moreMayFollow;
  };
  // Each prefix comes twice, first with more input possible, where nothing may be used, then at
  // the true end, where it must be settled. Esc O could begin a cursor key, so it waits, and ends
  // as Alt-O, 128 + 24. The byte 0xC3 could begin a UTF-8 character; left alone it loses its
  // eighth bit, 0xC3 - 0x80 = 0x43, the letter C, and becomes Alt-C, 128 + 46. Two bytes of an
  // unfinished character have no such second reading and are dropped.
  const Case cases[] = {
      {{"lone esc waits", "\x1b", kDropped, false, 0}, true},
      {{"lone esc is esc", "\x1b", kKeyEsc, false, 1}, false},
      {{"csi prefix waits", "\x1b[", kDropped, false, 0}, true},
      {{"csi prefix dropped", "\x1b[", kDropped, false, 2}, false},
      {{"partial csi waits", "\x1b[1;5", kDropped, false, 0}, true},
      {{"partial csi dropped", "\x1b[1;5", kDropped, false, 5}, false},
      {{"linux f-key prefix waits", "\x1b[[", kDropped, false, 0}, true},
      {{"linux f-key prefix dropped", "\x1b[[", kDropped, false, 3}, false},
      {{"partial x10 mouse waits", "\x1b[M !", kDropped, false, 0}, true},
      {{"partial x10 mouse dropped", "\x1b[M !", kDropped, false, 5}, false},
      {{"ss3 prefix waits", "\x1bO", kDropped, false, 0}, true},
      {{"lone esc O is alt-o", "\x1bO", 128 + 24, true, 2}, false},
      {{"ss3 modifier waits", "\x1bO5", kDropped, false, 0}, true},
      {{"ss3 modifier dropped", "\x1bO5", kDropped, false, 3}, false},
      {{"utf8 lead waits", "\xc3", kDropped, false, 0}, true},
      {{"utf8 lead alone is meta c", "\xc3", 128 + 46, true, 1}, false},
      {{"partial utf8 waits", "\xe2\x94", kDropped, false, 0}, true},
      {{"partial utf8 dropped", "\xe2\x94", kDropped, false, 2}, false},
      {{"meta i waits", "\xe9", kDropped, false, 0}, true},
      {{"meta i", "\xe9", kKeyAltI, true, 1}, false},
  };
  for (const Case& c : cases) {
    // No followers are added here, since the input has to stop right after the prefix.
    ExpectKey(c.key, c.key.bytes, c.moreMayFollow);
  }
}

using Keys = std::vector<std::pair<int, bool>>;

// Decodes `stream` the way the input loop does: bytes arrive `chunk` at a
// time, and once they stop, what is left is decoded with no more to come.
Keys DecodeStream(std::string_view stream, size_t chunk) {
  Keys keys;
  // Holds the bytes not yet used, so that a sequence split between two chunks is whole again once
  // the later chunk is appended.
  std::string pending;
  auto drain = [&](bool moreMayFollow) {
    while (!pending.empty()) {
      DecodedKey key;
      size_t used = DecodeKey(pending, moreMayFollow, key);
      // Using nothing is allowed only while more may arrive. The return is needed in both cases,
      // because the buffer would not shrink and the loop would run forever.
      if (used == 0) {
        EXPECT_TRUE(moreMayFollow) << "no progress on " << pending;
        return;
      }
      // The erase below stops at the end of the string without complaint, so a count that is too
      // large would go unnoticed without this check.
      EXPECT_LE(used, pending.size());
      // Dropped sequences add no key, but their bytes are still erased below, or they would be
      // decoded again.
      if (key.Code >= 0) keys.emplace_back(key.Code, IsSpecialKey(static_cast<KeyCode>(key.Code)));
      pending.erase(0, used);
    }
  };
  // The step must be above 0 or the loop never ends. The last chunk may be shorter, as substr
  // stops at the end of the stream.
  for (size_t at = 0; at < stream.size(); at += chunk) {
    pending += stream.substr(at, chunk);
    drain(true);
  }
  // Only this call can settle a trailing Esc, which until now might have been the start of a
  // longer sequence.
  drain(false);
  return keys;
}

TEST(DecodeKey, StreamOfKeys) {
  // The order puts ambiguous neighbours side by side. The lone Esc stands before the Esc of an F1
  // sequence, and 0xE9, which could lead a UTF-8 character, stands before an Esc and so must come
  // out as Alt-I. The last byte is an Esc with nothing after it.
  const std::string_view stream =
      "a\x1b[A\x1bx\xc3\xa4\x1b[1;5D\r\x1b\x1b[11~\x1bOP\x1b[<0;3;4M"
      "\xe9\x1b[24~\x7f\x1b[[E\x1b";
  const Keys expected = {
      {'a', false},           {kKeyUp, true},        {kKeyAltX, true},
      {132, false},           {kKeyCtrlLeft, true},  {kKeyEnter, false},
      {kKeyEsc, false},       {kKeyF1, true},        {kKeyF1, true},
      {kKeyMouseLeftButton, true},
      {kKeyAltI, true},       {Special(140), true},           {kKeyBackspace, false},
      {Special(191), true},   {kKeyEsc, false},
  };
  // The keys must not depend on how the bytes are split. Chunks of 1 stop inside every longer
  // sequence at each of its bytes, while 2 and 5 cut the sequences at varying places. The braces
  // around the numbers give the list one element type, that of stream.size().
  for (size_t chunk : {stream.size(), size_t{1}, size_t{2}, size_t{5}}) {
    EXPECT_EQ(DecodeStream(stream, chunk), expected) << "chunk " << chunk;
  }
}

// Every short input, whatever its bytes, is consumed within its bounds and
// gives a key code in range; without more to come it always makes progress.
TEST(DecodeKey, AnyShortInputIsSafe) {
  // The prefixes put the two free bytes at different depths: at the start, after Esc, inside CSI
  // or SS3, and after a modifier's semicolon.
  const std::string_view prefixes[] = {"", "\x1b", "\x1b[", "\x1bO", "\x1b[1;"};
  for (std::string_view prefix : prefixes) {
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        std::string input(prefix);
        input += static_cast<char>(first);
        input += static_cast<char>(second);
        for (bool moreMayFollow : {true, false}) {
          DecodedKey key;
          size_t used = DecodeKey(input, moreMayFollow, key);
          ASSERT_LE(used, input.size());
          ASSERT_TRUE(moreMayFollow || used > 0);
          ASSERT_GE(key.Code, kDropped);
          ASSERT_LT(key.Code, kKeyCodeCount);
          // With the checks above, a code is -1, a typed character below kSpecialKey, or a special
          // key from kSpecialKey + 128 up to kKeyCodeCount - 1. The gap between them is never
          // used, because the PC codes of special keys start at 128.
          ASSERT_TRUE(key.Code < kSpecialKey || key.Code >= kSpecialKey + 128);
        }
      }
    }
  }
}

TEST(ExtendedKeyFromScanCode, Ranges) {
  struct Case {
    const char* name;
    int scanCode;
    int code;
  };
  // Each accepted range is tested at its ends and just outside them. Scan codes up to 127 gain
  // 128, so Alt-Q, 16, gives 144. Those from 128 to 140 gain only 6, so 128 gives 134 and 140
  // gives 146, which keeps them above the mouse codes 128, 129, 132 and 133 in the table of
  // complete keys. Codes in the gaps, such as 26 to 29 between the letter rows, give -1, as do
  // negative ones and those from 141 on.
  const Case cases[] = {
      {"below shift-tab", 14, -1},      {"shift-tab", 15, kKeyShiftTab},
      {"alt-q", 16, 144},               {"alt-p", 25, 153},
      {"after alt-p", 26, -1},          {"before alt-a", 29, -1},
      {"alt-a", 30, 158},               {"alt-l", 38, 166},
      {"after alt-l", 39, -1},          {"before alt-z", 43, -1},
      {"alt-z", 44, 172},               {"alt-m", 50, 178},
      {"after alt-m", 51, -1},          {"before f1", 58, -1},
      {"f1", 59, kKeyF1},               {"f10", 68, kKeyF10},
      {"after f10", 69, -1},            {"home", 71, kKeyHome},
      {"page up", 73, kKeyPgUp},        {"keypad minus", 74, -1},
      {"left", 75, kKeyLeft},           {"keypad centre", 76, -1},
      {"right", 77, kKeyRight},         {"keypad plus", 78, -1},
      {"end", 79, kKeyEnd},             {"last passed", 127, 255},
      {"first moved up", 128, 134},     {"f11", 133, 139},
      {"f12", 134, 140},                {"last moved up", 140, 146},
      {"ctrl-up", 141, -1},             {"zero", 0, -1},
      {"negative", -1, -1},             {"far out", 1000, -1},
  };
  for (const Case& c : cases) {
    // Special passes -1 through unchanged, so one comparison serves both the keys and the rejected
    // codes.
    EXPECT_EQ(ExtendedKeyFromScanCode(c.scanCode), Special(c.code)) << c.name;
  }
}

}  // namespace
