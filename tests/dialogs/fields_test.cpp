/*
 * Drives the form engine through its public calls: tables and fields are created, each field gets
 * its neighbours, position, variable and picture, and Run_Fields then takes the queued keys.
 * Fields store into gText and gSecond, so a test compares the variable with what the screen shows
 * to tell stored text from text still being edited. The engine keeps its state between calls,
 * which is why loops reset it before building the next form. Later tests cover hooks, error exits
 * and the values that disposing restores.
 */
#include "dialogs/fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/reset.h"
#include "dialogs/fieldtable.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "support/screen_reading.h"

namespace {

constexpr int kCol = 5;
constexpr int kRow = 3;
constexpr char kFill = '\xFA';

using Keys = std::vector<KeyCode>;

// These variables are at file scope because hooks and misuse cases are plain functions or lambdas
// without captures and could not reach locals of a test.
std::string gText;
std::string gSecond;

// The field each direction leads to, by ID. A 0 means no field: going there stores the current
// field and ends the run.
struct Around {
  int Up, Down, Left, Right;
};

// Up and Down end the run, while Left and Right lead back to field 1.
constexpr Around kEnds{0, 0, 1, 1};
constexpr Around kItself{1, 1, 1, 1};

void pushKeys(const Keys& keys) {
  for (KeyCode key : keys) PushKey(key);
}

// One field at (kCol, kRow) over gText, which holds up to 80 characters.
void oneField(std::string_view picture, Around around, KeyCode finishKey = kKeyF10) {
  Create_Tables(1);
  Create_Fields(1);
  Add_Field(1, around.Up, around.Down, around.Left, around.Right, kCol, kRow);
  Bind_String_Field(1, StringVariableOf(gText, 80), picture);
  // The finish key is kept in the table, so it can be set only after Create_Tables; earlier the
  // engine would stop with error 14.
  Set_Finish_Key(finishKey);
}

// Field 1 over gText at (kCol, kRow), field 2 over gSecond on the row below;
// Tab and Up or Down go from one to the other.
void twoFields(std::string_view picture) {
  Create_Tables(1);
  Create_Fields(2);
  Add_Field(1, 2, 2, 2, 2, kCol, kRow);
  Add_Field(2, 1, 1, 1, 1, kCol, kRow + 1);
  Bind_String_Field(1, StringVariableOf(gText, 80), picture);
  Bind_String_Field(2, StringVariableOf(gSecond, 80), picture);
}

// True when the form ended; false when it was still waiting for a key once
// the script ran out, so the screen shows it as the user would see it.
bool runEnds() {
  return EndsBeforeKeysRunOut([] { Run_Fields(1); });
}

class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    gText.clear();
    gSecond.clear();
  }
  void TearDown() override { ResetShell(); }
};

TEST_F(Fields, ANeighbourOfNoFieldStoresAndEndsTheRun) {
  const struct {
    const char* name;
    KeyCode key;
  } cases[] = {{"up", kKeyUp}, {"down", kKeyDown}, {"mouse up", kKeyMouseUp}, {"mouse down", kKeyMouseDown}};
  for (const auto& c : cases) {
    // Create_Fields refuses to run while fields exist, so the engine is reset before each case
    // builds its form.
    ResetFieldEngine();
    gText = "x";
    oneField(std::string(8, '!'), kEnds);
    PushText("ab");
    PushKey(c.key);
    EXPECT_TRUE(runEnds()) << c.name;
    // The cursor starts behind the existing x, and the picture capitalises typed letters only,
    // hence a small x followed by AB.
    EXPECT_EQ(gText, "xAB") << c.name;
    EXPECT_EQ(Last_Key, c.key) << c.name;
  }
}

TEST_F(Fields, AFieldThatIsItsOwnNeighbourStoresAndKeepsTheCursor) {
  const struct {
    const char* name;
    KeyCode key;
  } cases[] = {{"tab", kKeyTab}, {"shift-tab", kKeyShiftTab}, {"up", kKeyUp}, {"down", kKeyDown}};
  for (const auto& c : cases) {
    ResetFieldEngine();
    gText = "ABC";
    oneField(std::string(5, '!'), kItself, kKeyEnter);
    // Left moves from behind the C onto it, and the x goes in before it as X. That gives ABXC with
    // the cursor at offset 3, the C again, where the movement key must leave it.
    pushKeys({kKeyLeft, 'x', c.key});
    EXPECT_FALSE(runEnds()) << c.name;
    EXPECT_EQ(gText, "ABXC") << c.name;
    EXPECT_EQ(Cursor().Col, kCol + 3) << c.name << ": on the C, where typing left it";
    EXPECT_EQ(Cursor().Row, kRow) << c.name;
  }
  ResetFieldEngine();
  gText = "ABC";
  oneField(std::string(5, '!'), kItself, kKeyEnter);
  pushKeys({'d', kKeyEnter});
  EXPECT_TRUE(runEnds()) << "Enter is the finish key";
  EXPECT_EQ(gText, "ABCD");
  EXPECT_EQ(Last_Key, kKeyEnter);
}

// The first case shows that the finish key is checked before the abandon rule: with Esc as finish
// key the text is stored although Esc is also allowed to abandon. Where abandoning is not allowed,
// the key is refused and the run goes on until the script is empty.
TEST_F(Fields, HowARunEnds) {
  const struct {
    const char* name;
    KeyCode finishKey;
    bool escAllowed;
    Keys keys;
    bool ends;
    const char* stored;
  } cases[] = {
      {"the finish key Esc stores", kKeyEsc, true, {'a', kKeyEsc}, true, "A"},
      {"Esc abandons", kKeyF10, true, {'a', kKeyEsc}, true, ""},
      {"F10 stores by default", kKeyF10, true, {'a', kKeyF10}, true, "A"},
      {"the right mouse button abandons", kKeyF10, true, {'a', kKeyMouseRightButton}, true, ""},
      {"Esc not allowed", kKeyF10, false, {'a', kKeyEsc}, false, ""},
      {"the right mouse button not allowed", kKeyF10, false, {'a', kKeyMouseRightButton}, false, ""},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText.clear();
    oneField(std::string(8, '!'), kItself, c.finishKey);
    Set_Esc_Allowed(c.escAllowed);
    pushKeys(c.keys);
    EXPECT_EQ(runEnds(), c.ends) << c.name;
    EXPECT_EQ(gText, c.stored) << c.name;
    // A refused key rings the bell once; a key that ends the run rings nothing.
    EXPECT_EQ(BellCount(), c.ends ? 0 : 1) << c.name;
  }
}

// Code 132 is a letter here and must stay distinct from the right mouse button. If the two were
// confused, the first run would abandon and leave "a" in the variable instead of storing the
// second character.
TEST_F(Fields, ATyped132IsTheLetterAndTheRightButtonAbandons) {
  gText = "a";
  oneField("***", kItself);
  PushKey(0x84);  // ä
  PushKey(kKeyF10);
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(gText, "a\x84");
  ResetFieldEngine();
  oneField("***", kItself);
  PushKey('b');
  PushKey(kKeyMouseRightButton);
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(gText, "a\x84") << "ended without storing";
}

TEST_F(Fields, TextKeepsItsCaseAndTypedLettersBecomeCapitals) {
  gText = "c:\\dos";
  oneField(std::string(72, '!'), kEnds, kKeyEnter);
  PushText("ab");
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 71), "c:\\dosAB" + std::string(64, kFill));
  EXPECT_EQ(CellAt(kCol, kRow).Attr, MakeAttr(15, 1)) << "the current field in the active colours";
  // The first run ended without storing, so gText still holds the six original characters. The
  // form is built again from them and the same letters are typed, this time with the finish key.
  ResetFieldEngine();
  oneField(std::string(72, '!'), kEnds, kKeyEnter);
  PushText("ab");
  PushKey(kKeyEnter);
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(gText, "c:\\dosAB");
}

// A character the picture does not take rings the bell and is dropped, and typing continues at the
// same position. For "####" the input 1a-e loses the a but keeps the minus and the e, giving
// "1-e". For '!' the letters a and z are raised while byte 0x84 stays as it is.
TEST_F(Fields, PicturesTakeTheirOwnCharacters) {
  const struct {
    const char* name;
    const char* picture;
    const char* typed;
    const char* stored;
    int bells;
  } cases[] = {
      {"digits", "####", "1a-e", "1-e", 1},
      {"letters", "@@@@@@", "aB1;\x81", "aB;\x81", 1},
      {"anything", "****", "a1~\xE1", "a1~\xE1", 0},
      {"capitals", "!!!!", "a\x84z", "A\x84Z", 0},
      {"literals are skipped", "(!!)-!", "abc", "ABC", 0},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText.clear();
    oneField(c.picture, kItself);
    PushText(c.typed);
    PushKey(kKeyF10);
    EXPECT_TRUE(runEnds()) << c.name;
    EXPECT_EQ(gText, c.stored) << c.name;
    EXPECT_EQ(BellCount(), c.bells) << c.name;
  }
  // The other direction: literals are not part of the value, so ABC is spread over the free
  // positions and shown as (AB)-C.
  UseHeadlessScreen();
  ResetFieldEngine();
  gText = "ABC";
  oneField("(!!)-!", kItself);
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 5), "(AB)-C");
}

// A full field has no position behind its last character. In overwrite mode a key at the end
// therefore replaces the C, giving ABX. In the last case Ins is pressed twice, so insert mode is
// back; Del then removes the A and makes room for the X to go in without a bell, giving XBC.
TEST_F(Fields, AFullFieldBeepsInInsertModeAndIsOverwritten) {
  const struct {
    const char* name;
    Keys keys;
    const char* stored;
    int bells;
    CursorShape shape;
  } cases[] = {
      {"insert beeps", {'x'}, "ABC", 1, CursorShape::Underline},
      {"overwrite at the end replaces the last", {kKeyIns, 'x'}, "ABX", 0, CursorShape::Block},
      {"overwrite from home", {kKeyIns, kKeyHome, 'x', 'y'}, "XYC", 0, CursorShape::Block},
      {"ins twice inserts again", {kKeyIns, kKeyIns, kKeyHome, kKeyDel, 'x'}, "XBC", 0, CursorShape::Underline},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText = "ABC";
    oneField("!!!", kItself);
    pushKeys(c.keys);
    EXPECT_FALSE(runEnds()) << c.name;
    EXPECT_EQ(Cursor().Shape, c.shape) << c.name;
    // The edited text stays in the field when the script runs out. A second run with nothing but
    // the finish key therefore stores the result of the first one.
    PushKey(kKeyF10);
    Run_Fields(1);
    EXPECT_EQ(gText, c.stored) << c.name;
    EXPECT_EQ(BellCount(), c.bells) << c.name;
  }
}

// With one position even insert mode replaces: b takes the place of A without a bell, where a
// longer full field would refuse it.
TEST_F(Fields, AOnePositionFieldTakesEachNewCharacter) {
  oneField("!", kItself);
  PushText("ab");
  PushKey(kKeyF10);
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(gText, "B");
  EXPECT_EQ(BellCount(), 0);
}

// The point fills the first column of the picture, so value offset n is at column kCol + 1 + n. AB
// occupies kCol + 1 and kCol + 2, and the cursor may stand one further on, at kCol + 3, but not on
// the point.
TEST_F(Fields, CursorKeysOnAPictureWithALiteral) {
  const struct {
    const char* name;
    Keys keys;
    const char* stored;
    int col;
  } cases[] = {
      {"the cursor starts after the value", {}, "AB", kCol + 3},
      {"home goes to the first position after the point", {kKeyHome}, "AB", kCol + 1},
      {"backspace at the first position does nothing", {kKeyHome, kKeyBackspace}, "AB", kCol + 1},
      {"backspace at the end", {kKeyBackspace}, "A", kCol + 2},
      {"right stops after the last character", {kKeyHome, kKeyRight, kKeyRight, kKeyRight}, "AB", kCol + 3},
      {"left and delete", {kKeyLeft, kKeyDel}, "A", kCol + 2},
      {"end", {kKeyHome, kKeyEnd}, "AB", kCol + 3},
      {"delete past the end does nothing", {kKeyDel}, "AB", kCol + 3},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText = "AB";
    oneField(".!!!", kItself);
    pushKeys(c.keys);
    EXPECT_FALSE(runEnds()) << c.name;
    EXPECT_EQ(Cursor().Col, c.col) << c.name;
    PushKey(kKeyF10);
    Run_Fields(1);
    EXPECT_EQ(gText, c.stored) << c.name;
  }
}

TEST_F(Fields, AltDStoresTheEmptiedFieldAtOnce) {
  gText = "KEEP";
  oneField(std::string(8, '!'), kItself);
  // Esc would abandon an unstored change, so finding gText empty afterwards shows that Alt-D had
  // stored it before Esc arrived.
  pushKeys({kKeyAltD, kKeyEsc});
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(gText, "");
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 7), std::string(8, kFill));
}

TEST_F(Fields, AltEAsksOnThePromptLine) {
  gText = "ONE";
  gSecond = "TWO";
  twoFields("!!!!");
  // No answer is queued, so the run stops while the question is on the screen and its text,
  // colours and bell can be checked.
  PushKey(kKeyAltE);
  EXPECT_FALSE(runEnds());
  const std::string question = "Erase all entries!  Are you sure? (Y/N)";
  EXPECT_EQ(RowChars(24, 1, 80), CentreText(question, 80, ' '));
  EXPECT_EQ(CellAt(1, 24).Attr, MakeAttr(14, 4)) << "the prompt colours";
  EXPECT_EQ(BellCount(), 1);

  const struct {
    const char* name;
    KeyCode answer;
    const char* first;
    const char* second;
  } cases[] = {{"N keeps", 'N', "ONE", "TWO"},
               {"Enter keeps", kKeyEnter, "ONE", "TWO"},
               {"Y clears", 'Y', "", ""},
               {"y clears", 'y', "", ""}};
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText = "ONE";
    gSecond = "TWO";
    twoFields("!!!!");
    // Tab goes to field 2 first, so the question is asked from there and Y must clear the other
    // field as well. The closing Esc stores nothing, which means the empty variables come from the
    // answer itself.
    pushKeys({kKeyTab, kKeyAltE, c.answer, kKeyEsc});
    EXPECT_TRUE(runEnds()) << c.name;
    EXPECT_EQ(gText, c.first) << c.name;
    EXPECT_EQ(gSecond, c.second) << c.name;
    EXPECT_EQ(RowChars(24, 1, 3), "   ") << c.name << ": the prompt line is put back";
  }
  // After Y field 1 is current again.
  UseHeadlessScreen();
  ResetFieldEngine();
  gText = "ONE";
  twoFields("!!!!");
  pushKeys({kKeyTab, kKeyAltE, 'Y', 'z'});
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 3), std::string("Z") + kFill + kFill + kFill);
}

// Tab stores A and Up stores B. The c typed after coming back is appended behind the A on the
// screen but not yet stored, so gText is A while the row shows AC.
TEST_F(Fields, TabAndUpMoveBetweenFieldsStoringEach) {
  twoFields("!!!!");
  pushKeys({'a', kKeyTab, 'b', kKeyUp, 'c'});
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(gText, "A");
  EXPECT_EQ(gSecond, "B");
  EXPECT_EQ(CellAt(kCol, kRow + 1).Attr, MakeAttr(1, 7)) << "the field left in the inactive colours";
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 1), "AC");
}

// The pictures have 12 positions, but the variables hold 9 and 3 characters. After OVL nine more
// letters fit the first field, and storing cuts its 12 characters to OVLABCDEF. In the second,
// abcdef becomes ABC. Down leads to no field there and ends the run.
TEST_F(Fields, StoringCutsToTheVariable) {
  PascalString<9> list{};
  SetFieldText(list, "OVL");
  Create_Tables(1);
  Create_Fields(2);
  Add_Field(1, 2, 2, 2, 2, kCol, kRow);
  Add_Field(2, 0, 0, 1, 1, kCol, kRow + 1);
  Bind_String_Field(1, StringVariableOf(list), std::string(12, '!'));
  Bind_String_Field(2, StringVariableOf(gText, 3), std::string(12, '!'));
  PushText("abcdefghijk");
  PushKey(kKeyTab);
  PushText("abcdef");
  PushKey(kKeyDown);
  EXPECT_TRUE(runEnds());
  EXPECT_EQ(FieldText(list), "OVLABCDEF");
  EXPECT_EQ(gText, "ABC");
}

// A value longer than its picture shows what fits and is stored whole.
TEST_F(Fields, AValueLongerThanThePictureIsKept) {
  gText = "ABCDEFGHIJ";
  oneField("[!!!!!!!!]", kItself);
  pushKeys({'x', kKeyHome, kKeyIns, 'y', kKeyEnd, kKeyDel});
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(RowChars(kRow, kCol, kCol + 9), "[YBCDEFGI]");
  EXPECT_EQ(Cursor().Col, kCol + 8);
  PushKey(kKeyF10);
  Run_Fields(1);
  EXPECT_EQ(gText, "YBCDEFGIJ") << "End went to the last position and Del took the H";
  EXPECT_EQ(BellCount(), 1) << "insert into a full field";
}

// ---- hooks

KeyCode gHookKey = 0;
// Below 0 testKeyHook leaves the engine's target alone; 0 asks for no field, which ends the run.
int gHookTarget = 0;
int gHookAction = FieldActNone;
int gEnterCalls = 0;

// Setting key to 0 swallows it, so the engine does not act on it. Writing NEW into the variable
// behind the engine's back makes the outcome visible: NEW on the screen means it was reloaded, AB
// in gText means the field was stored over it.
void testKeyHook(KeyCode& key, int& target, int& action) {
  if (key != gHookKey) return;
  key = 0;
  if (gHookTarget >= 0) target = gHookTarget;
  action = gHookAction;
  gText = "NEW";
}

void redirectToTwo(int& target, int&) { target = 2; }
// For a leave hook a target of 0 means staying in the field, unlike for a key hook, where it ends
// the run.
void stayWhereYouAre(int& target, int&) { target = 0; }
void countEnter(int&, int&) { ++gEnterCalls; }

// Leaving by target stores first, so AB replaces the hook's NEW both for field 2 and for no field.
// Target 7 is beyond the two fields and is ignored: nothing is stored and the cursor stays. The
// reload and finish actions never store, so NEW survives in the variable and appears in the field.
TEST_F(Fields, KeyHookActions) {
  const struct {
    const char* name;
    int target;  // -1: left alone
    int action;
    bool ends;
    const char* first;
    const char* second;
    const char* shown;
  } cases[] = {
      {"a swallowed key", -1, FieldActNone, false, "NEW", "", "AB\xFA\xFA"},
      {"reload the field", -1, FieldActReload, false, "NEW", "", "NEW\xFA"},
      {"reload all", -1, FieldActReloadAll, false, "NEW", "", "NEW\xFA"},
      {"finish without storing", -1, FieldActFinish, true, "NEW", "", "NEW\xFA"},
      {"move to field 2", 2, FieldActNone, false, "AB", "", "AB\xFA\xFA"},
      {"move to no field ends", 0, FieldActNone, true, "AB", "", "AB\xFA\xFA"},
      {"a field that does not exist", 7, FieldActNone, false, "NEW", "", "AB\xFA\xFA"},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    ResetFieldEngine();
    gText.clear();
    gSecond.clear();
    gHookKey = kKeyF2;
    gHookTarget = c.target;
    gHookAction = c.action;
    twoFields("!!!!");
    Set_Key_Hook(testKeyHook);
    pushKeys({'a', 'b', kKeyF2});
    EXPECT_EQ(runEnds(), c.ends) << c.name;
    EXPECT_EQ(gText, c.first) << c.name;
    EXPECT_EQ(gSecond, c.second) << c.name;
    EXPECT_EQ(RowChars(kRow, kCol, kCol + 3), c.shown) << c.name;
    EXPECT_EQ(BellCount(), 0) << c.name << ": F2 never reached the engine";
  }
}

TEST_F(Fields, LeaveAndEnterHooks) {
  Create_Tables(1);
  Create_Fields(3);
  // Left and Right both go one field on, 1 to 2 to 3 and back to 1, while Up and Down would end
  // the run.
  for (int id = 1; id <= 3; ++id) Add_Field(id, 0, 0, id == 3 ? 1 : id + 1, id == 3 ? 1 : id + 1, kCol, kRow + id);
  for (int id = 1; id <= 3; ++id) Bind_String_Field(id, StringVariableOf(id == 1 ? gText : gSecond, 80), "!!!");
  // Both hooks belong to the active table, so they are set once the tables exist.
  ActiveFieldTable().LeaveFieldHook = stayWhereYouAre;
  ActiveFieldTable().EnterFieldHook = countEnter;
  gEnterCalls = 0;
  pushKeys({'a', kKeyTab, 'b'});
  EXPECT_FALSE(runEnds());
  EXPECT_EQ(gText, "A") << "stored before the leave hook kept the cursor here";
  EXPECT_EQ(RowChars(kRow + 1, kCol, kCol + 2), "AB\xFA");
  EXPECT_EQ(gEnterCalls, 2) << "entered at the start and again after the move";

  ResetFieldEngine();
  Create_Tables(1);
  Create_Fields(3);
  for (int id = 1; id <= 3; ++id) Add_Field(id, 0, 0, 3, 3, kCol, kRow + id);
  for (int id = 1; id <= 3; ++id) Bind_String_Field(id, StringVariableOf(id == 1 ? gText : gSecond, 80), "!!!");
  ActiveFieldTable().EnterFieldHook = redirectToTwo;
  PushKey('c');
  EXPECT_FALSE(runEnds());
  // Field 2 is on row kRow + 2; the c appears there although the run was started on field 1.
  EXPECT_EQ(RowChars(kRow + 2, kCol, kCol + 2), "C\xFA\xFA") << "field 2 was entered in place of field 1";
}

// ---- errors that end the program

void disposeFields(KeyCode&, int&, int&) { Dispose_fields(); }

// EXPECT_EXIT runs each misuse in a child process, so the half-built forms and the exit itself do
// not touch the next case. The message is a pattern looked for in the child's error output, which
// lets a case give just the start of the text.
TEST_F(Fields, MisuseEndsTheProgramWithCode10) {
  const struct {
    const char* name;
    void (*misuse)();
    const char* message;
  } cases[] = {
      {"too many fields", [] { Create_Fields(41); },
       "Error 1: Invalid value of 41 in Create_Fields with a MaxInputFields of 40"},
      {"no fields", [] { Create_Fields(0); }, "Error 1: Invalid value of 0 in Create_Fields"},
      {"a field before Create_Fields",
       [] {
         Create_Tables(1);
         Add_Field(1, 0, 0, 0, 0, 1, 1);
       },
       "Error 3 : Field operation not allowed before before Create_Fields"},
      {"a run before Create_Fields",
       [] {
         Create_Tables(1);
         Run_Fields(1);
       },
       "Error 3 : Field operation not allowed before before Create_Fields"},
      {"fields disposed of during the run",
       [] {
         oneField("!!!", kItself);
         Set_Key_Hook(disposeFields);
         PushKey('a');
         Run_Fields(1);
       },
       "Error 3 : Field operation not allowed before before Create_Fields"},
      {"a field past the count",
       [] {
         // Create_Fields alone is enough: it provides the tables too, so the bad ID is reported as
         // error 4 and not as missing tables.
         Create_Fields(2);
         Bind_String_Field(3, StringVariableOf(gText, 80), "!");
       },
       "Error 4 : Field ID: 3 out of range"},
      {"a column past the screen",
       [] {
         Create_Fields(2);
         Add_Field(2, 0, 0, 0, 0, 81, 1);
       },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 2"},
      {"a row past the screen",
       [] {
         Create_Fields(1);
         Add_Field(1, 0, 0, 0, 0, 1, 26);
       },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 1"},
      {"disposing of no fields",
       [] {
         Create_Tables(1);
         Dispose_fields();
       },
       "Error 10 : Cannot Dispose_fields, no fields exist"},
      {"creating fields twice",
       [] {
         Create_Fields(1);
         Create_Fields(1);
       },
       "Error 11 : Cannot Create_Fields - fields already created, reset with Dispose_fields"},
      {"no tables", [] { Set_Finish_Key(kKeyEnter); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"tables disposed of",
       [] {
         Create_Fields(1);
         Dispose_Tables();
         Set_Esc_Allowed(true);
       },
       "Error 14 : call Create_Tables or Create_Fields first"},
  };
  for (const auto& c : cases) {
    // The engine shows its message and waits for a key before it exits; with an empty queue the
    // wait would throw and the exit code would never be reached.
    PushKey(kKeySpace);
    EXPECT_EXIT(c.misuse(), ::testing::ExitedWithCode(kFieldEngineExitCode), c.message) << c.name;
  }
}

// The message waits at column 1, row 12 for a key.
TEST_F(Fields, AnErrorIsShownOnRow12BeforeTheKey) {
  // With no key queued the wait for one throws inside the child, while the message is still on the
  // screen. The handler prints the row and its attribute to the error output and leaves with code
  // 3, which tells this path from the engine's own exit.
  EXPECT_EXIT(
      {
        try {
          Create_Fields(41);
        } catch (const HeadlessKeysExhausted&) {
          std::fprintf(stderr, "[%s] %d", RowChars(12, 1, 9).c_str(), CellAt(1, 12).Attr);
          std::exit(3);
        }
      },
      ::testing::ExitedWithCode(3), "\\[Error 1: \\] 112");
}

// The texts are asked for directly, as no call in the program leads to these errors. A number
// without a text of its own, such as 15, gives "Aborting".
TEST_F(Fields, ErrorTextsOfOperationsTheProgramDoesNotHave) {
  EXPECT_EQ(FieldErrorText(2, 100, 240), "Error 2 : Insufficient Memory on Heap. Available 100. Required 240");
  EXPECT_EQ(FieldErrorText(5, 9), "Error 5 : cannot change fields, invalid target field ID: 9");
  EXPECT_EQ(FieldErrorText(9, 4), "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 4");
  EXPECT_EQ(FieldErrorText(15), "Aborting");
}

TEST_F(Fields, DisposingStartsTheNextFormFromTheCreationValues) {
  oneField("!!!", kItself);
  Set_Esc_Allowed(false);
  // Ins switches insert mode off and Esc was forbidden above, so both settings differ from their
  // defaults when the fields are disposed of.
  pushKeys({kKeyIns, kKeyF10});
  EXPECT_TRUE(runEnds());
  Dispose_fields();
  const FieldTable& table = ActiveFieldTable();
  EXPECT_TRUE(table.InsertMode);
  EXPECT_TRUE(table.EscAllowed);
  EXPECT_EQ(table.FinishKey, kKeyF10);
  // Without fields the count returns to the maximum, not to 0, so FieldsCreated is what tells
  // whether a form exists.
  EXPECT_EQ(table.FieldCount, kMaxInputFields);
  EXPECT_FALSE(table.FieldsCreated);
  Dispose_Tables();
}

}  // namespace
