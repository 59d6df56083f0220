// X's input events into the input state without a server: key presses as the window thread looked
// them up, releases, the focus's keymap, buttons and motions, in the order X sends them; the key
// entries and the mouse state they leave.
#include "display/events_x11.h"
#include "display/graph.h"
#include "display/input.h"

#include <gtest/gtest.h>
// After gtest: X.h names macros (None) that gtest uses as names.
#include <X11/X.h>
#include <X11/keysym.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using display::events::XKeyPress;
using display::events::XRecorder;
using Step = std::function<void(XRecorder&)>;

constexpr uint8_t kReturn = 36, kLetterA = 38, kTab = 23, kAlt = 64, kDead = 34, kKeypad7 = 79;
constexpr unsigned kNum = Mod2Mask;

Step Press(uint8_t keycode, uint32_t keysym, const char* text = "", unsigned state = 0, bool filtered = false) {
  return [=](XRecorder& r) { r.Press(XKeyPress{keycode, keysym, state, kNum, text, filtered}); };
}
Step Release(uint8_t keycode, bool silent = false) {
  return [=](XRecorder& r) { r.Release(keycode, silent); };
}
// The keymap X sends with these keys down.
Step Keymap(std::vector<uint8_t> down) {
  return [=](XRecorder& r) {
    std::array<uint8_t, 32> keys{};
    for (const uint8_t code : down) keys[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
    r.Keymap(keys);
  };
}
// The focus comes in; the keymap follows.
Step Focused() {
  return [](XRecorder& r) { r.Focused(); };
}
// The focus comes in with these keys down.
Step Focus(std::vector<uint8_t> down) {
  return [focusIn = Focused(), keymap = Keymap(std::move(down))](XRecorder& r) {
    focusIn(r);
    keymap(r);
  };
}
Step Button(bool press, unsigned button, int x, int y, unsigned state = 0) {
  return [=](XRecorder& r) { r.Button(press, button, x, y, state); };
}
Step Motion(int x, int y, unsigned state = 0) {
  return [=](XRecorder& r) { r.Motion(x, y, state); };
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<uint8_t> queued;
  std::vector<uint16_t> buttonReads = {};  // then GetMouseButtons reads these, in order
  int x = 0, y = 0;                        // and the position after them
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Recorded : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { display::input::Reset(); }
  void TearDown() override { display::input::Reset(); }
};

TEST_P(Recorded, LeavesTheEntriesAndTheMouseState) {
  XRecorder recorder;
  recorder.Place(1, 640, 480);
  for (const Step& step : GetParam().steps) step(recorder);
  EXPECT_EQ(display::input::QueuedKeyBytes(), GetParam().queued);
  for (const uint16_t buttons : GetParam().buttonReads) EXPECT_EQ(GetMouseButtons(), buttons);
  EXPECT_EQ(GetMouseX(), GetParam().x);
  EXPECT_EQ(GetMouseY(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Recorded,
    ::testing::Values(
        Case{"ALetterTypesItsCharacter", {Press(kLetterA, XK_a, "a"), Release(kLetterA)}, {'a'}},
        Case{"AnEntryByItsKeysymWinsOverItsText", {Press(kLetterA, XK_a, "\x01", ControlMask)}, {1}},
        Case{"EnterByItsKeysym", {Press(kReturn, XK_Return, "\r")}, {13}},
        Case{"AltF4IsTheCloseRequestsEntry", {Press(70, XK_F4, "", Mod1Mask)}, {0, 107}},
        Case{"ACharacterOutsideTheCodePage", {Press(kLetterA, XK_abreve, "\xC4\x83"), Release(kLetterA)}, {'?'}},
        Case{"ACodePageCharacter", {Press(kLetterA, XK_eacute, "\xC3\xA9")}, {0xE9}},
        Case{"TheKeypadTypesItsDigitWithNumLock", {Press(kKeypad7, XK_KP_Home, "7", kNum)}, {'7'}},
        Case{"TheKeypadMovesWithout", {Press(kKeypad7, XK_KP_Home, "")}, {0, 71}},
        // A dead key or Compose (the compose table empty): a key of its own, its scan code.
        Case{"ADeadKeyAloneAddsItsScanCode", {Press(kDead, XK_dead_acute), Release(kDead)}, {0, kDead - 8}},
        // An input method took the press: its release adds the entry.
        Case{"AKeyAnInputMethodTookCountsByItsRelease", {Press(kDead, XK_dead_acute, "", 0, true), Release(kDead)},
             {0, kDead - 8}},
        Case{"TextAnInputMethodComposed", {Press(kDead, XK_dead_acute, "", 0, true), Press(0, 0, "\xC3\xA9")},
             {0xE9}},
        Case{"ModifiersAddNothing", {Press(kAlt, XK_Alt_L, "", 0), Release(kAlt, true)}, {}},
        // A repeat is a press without a release: each adds its entry.
        Case{"ARepeatIsAPress", {Press(kLetterA, XK_a, "a"), Press(kLetterA, XK_a, "a"), Release(kLetterA)},
             {'a', 'a'}}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    KeysAtFocus, Recorded,
    ::testing::Values(
        Case{"EnterReleasedBeforeItRepeats",
             {Focus({kReturn}), Release(kReturn), Press(kLetterA, XK_a, "a"), Release(kLetterA)}, {'a'}},
        Case{"EnterHeldAndRepeating",
             {Focus({kReturn}), Press(kReturn, XK_Return, "\r"), Press(kReturn, XK_Return, "\r"), Release(kReturn)}, {}},
        Case{"ItsNextPressCounts",
             {Focus({kReturn}), Press(kReturn, XK_Return), Release(kReturn), Press(kReturn, XK_Return)}, {13}},
        Case{"AltTabIntoTheWindow", {Focus({kAlt, kTab}), Release(kTab), Release(kAlt, true)}, {}},
        Case{"AKeyPressedWhileAnotherIsHeld",
             {Focus({kReturn}), Press(kReturn, XK_Return), Press(kLetterA, XK_a, "a"), Press(kLetterA, XK_a, "a")},
             {'a', 'a'}},
        Case{"ALetterHeldTypesNothing",
             {Focus({kLetterA}), Press(kLetterA, XK_a, "a"), Press(kLetterA, XK_a, "a"), Release(kLetterA)}, {}},
        // Keys that reach the window only by their release, or as a dead key, still add their entry
        // while a key from before is held.
        Case{"AKeySeenOnlyByItsReleaseCounts", {Focus({kReturn}), Release(kDead)}, {0, kDead - 8}},
        Case{"AKeyAnInputMethodTookCountsWhileAnotherIsHeld",
             {Focus({kReturn}), Press(kDead, XK_dead_acute, "", 0, true), Motion(1, 1), Release(kDead)},
             {0, kDead - 8}, {}, 1, 1},
        Case{"ADeadKeyCountsWhileAnotherIsHeld",
             {Focus({kReturn}), Press(kReturn, XK_Return), Press(kDead, XK_dead_acute), Release(kDead)},
             {0, kDead - 8}},
        // A keymap after another event (the pointer coming in) is not the focus's: its keys count.
        Case{"AKeymapAfterAnotherEventIsNotTheFocuss",
             {Focused(), Motion(1, 1), Keymap({kLetterA}), Press(kLetterA, XK_a, "a")}, {'a'}, {}, 1, 1},
        Case{"AKeyPressedHereStaysTheWindows",
             {Focus({}), Press(kLetterA, XK_a, "a"), Focus({kLetterA}), Press(kLetterA, XK_a, "a")}, {'a', 'a'}}),
    [](const auto& test) { return std::string(test.param.name); });

// Buttons at the X event's own position, with Shift and Ctrl from its state; a release outside the
// picture (the X server's grab sends it to the window) leaves the state as it was.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Recorded,
    ::testing::Values(
        Case{"AClick", {Button(true, Button1, 100, 50), Button(false, Button1, 100, 50)}, {}, {1, 0}, 100, 50},
        Case{"RightAndMiddle", {Button(true, Button3, 5, 6), Button(true, Button2, 5, 6)}, {}, {2, 6}, 5, 6},
        Case{"ShiftAndCtrlFromTheEventsState",
             {Button(true, Button1, 10, 10, ShiftMask | ControlMask), Motion(11, 10, ShiftMask)}, {}, {25, 9}, 11, 10},
        Case{"AReleaseOutsideLeavesTheState", {Button(true, Button1, 10, 10), Button(false, Button1, -5, 10)}, {},
             {1, 1}, 10, 10},
        Case{"TheNextEventInsideWritesItAgain",
             {Button(true, Button1, 10, 10), Button(false, Button1, 700, 10), Motion(20, 20)}, {}, {1, 0}, 20, 20},
        Case{"TheWheelMovesThePointerOnly", {Button(true, 4, 30, 40), Button(false, 4, 30, 40)}, {}, {0}, 30, 40},
        Case{"ExtraButtonsDoNothing", {Button(true, 8, 30, 40)}, {}, {0}, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RecordedAtAScale, PositionsGoThroughThePicturesPlacement) {
  display::input::Reset();
  XRecorder recorder;
  recorder.Place(2, 1400, 960);  // the picture 1280 wide, centred: 60 pixels of black on each side
  recorder.Button(true, Button1, 60 + 2 * 100 + 1, 2 * 50 + 1, 0);
  EXPECT_EQ(GetMouseX(), 100);
  EXPECT_EQ(GetMouseY(), 50);
  EXPECT_EQ(GetMouseButtons(), 1);
  recorder.Button(false, Button1, 30, 30, 0);  // in the black: as it was
  EXPECT_EQ(GetMouseButtons(), 1);
  recorder.CloseRequest();
  EXPECT_EQ(display::input::QueuedKeyBytes(), (std::vector<uint8_t>{0, 107}));
  display::input::Reset();
}

}  // namespace
