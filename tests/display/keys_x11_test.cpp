// The X key mapping alone: which entry a key press adds by its keysym and the X state, and the text a
// screen reader hears a key by. No server needed.
#include "display/keys_x11.h"

#include <gtest/gtest.h>
// After gtest: X.h names macros (None) that gtest uses as names.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

using display::xkeys::EntryForKey;
using display::xkeys::HeardText;
using display::xkeys::IsSilent;
using display::xkeys::kExtended;

constexpr uint16_t E(int code) { return static_cast<uint16_t>(kExtended | code); }
constexpr unsigned kNum = Mod2Mask;  // Num Lock's modifier on the usual server
constexpr unsigned kAltGr = Mod5Mask;

// The same cases as the SDL mapping's, told in X's terms: the key's first-level keysym and the state.
TEST(XKeyMapping, EntryByKeysymAndState) {
  const struct {
    const char* what;
    uint32_t keysym;
    unsigned state;
    uint16_t entry;
  } cases[] = {
      // Silent keys add nothing.
      {"Shift", XK_Shift_L, ShiftMask, 0},
      {"Caps Lock", XK_Caps_Lock, LockMask, 0},
      {"Windows key", XK_Super_L, Mod4Mask, 0},
      {"Print Screen", XK_Print, 0, 0},
      // Printable keys come as text, unless Ctrl or Alt makes a combination of them.
      {"letter", XK_a, 0, 0},
      {"Shift letter", XK_a, ShiftMask, 0},
      {"Ctrl letter", XK_a, ControlMask, 1},
      {"Ctrl z", XK_z, ControlMask, 26},
      {"Ctrl Shift letter", XK_a, ControlMask | ShiftMask, 1},
      {"Alt letter", XK_a, Mod1Mask, E(30)},
      {"AltGr letter types", XK_q, kAltGr, 0},
      {"Ctrl [", XK_bracketleft, ControlMask, 27},
      {"Alt =", XK_equal, Mod1Mask, E(131)},
      {"Alt 0", XK_0, Mod1Mask, E(129)},
      {"Ctrl 1", XK_1, ControlMask, E(2)},
      // Keys without text, by modifier: Alt wins over Ctrl, Ctrl over Shift.
      {"Shift Tab", XK_Tab, ShiftMask, E(15)},
      {"Alt F4", XK_F4, Mod1Mask, E(107)},
      {"Ctrl Alt F4", XK_F4, Mod1Mask | ControlMask, E(107)},
      {"F12", XK_F12, 0, E(134)},
      {"Ctrl Enter", XK_Return, ControlMask, 10},
      {"Escape with Num Lock on", XK_Escape, kNum, 27},
      // The keypad: cursor keys with Num Lock off, digits (as text) with it on; Shift inverts it.
      {"keypad 7, Num Lock on", XK_KP_Home, kNum, 0},
      {"keypad 7, Num Lock off", XK_KP_Home, 0, E(71)},
      {"keypad 7, Num Lock on and Shift", XK_KP_Home, kNum | ShiftMask, E(71)},
      {"keypad 7 of a keymap whose first level is the digit", XK_KP_7, 0, E(71)},
      {"keypad 5, Num Lock off", XK_KP_Begin, 0, E(76)},
      {"Ctrl keypad 5", XK_KP_Begin, ControlMask, E(143)},
      {"Alt keypad 5", XK_KP_Begin, Mod1Mask, 0},
      {"Ctrl keypad 9, Num Lock on", XK_KP_Prior, ControlMask | kNum, E(132)},
      {"keypad /, alone", XK_KP_Divide, kNum, 0},
      {"Ctrl keypad /", XK_KP_Divide, ControlMask, E(149)},
      {"keypad Enter", XK_KP_Enter, kNum, 13},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryForKey(c.keysym, c.state, kNum), c.entry) << c.what;
}

TEST(XKeyMapping, SilentKeys) {
  for (const uint32_t key : {XK_Shift_R, XK_Control_L, XK_Alt_R, XK_Meta_L, XK_Super_R, XK_ISO_Level3_Shift,
                             XK_Mode_switch, XK_Num_Lock, XK_Scroll_Lock, XK_Caps_Lock, XK_Print}) {
    EXPECT_TRUE(IsSilent(key)) << XK_Shift_R << " " << key;
  }
  for (const uint32_t key : {XK_a, XK_Return, XK_dead_acute, XK_Multi_key, XK_abreve, XK_Menu}) {
    EXPECT_FALSE(IsSilent(key)) << key;
  }
}

// As GTK gives a key's text: the character typed in the layout, UTF-8 (a control character only
// with Ctrl), else the keysym's name.
TEST(XKeyMapping, TextTheScreenReaderHears) {
  const struct {
    const char* what;
    const char* typed;
    bool control;
    const char* name;
    const char* heard;
  } cases[] = {
      {"Romanian a breve", "\xC4\x83", false, "abreve", "\xC4\x83"},
      {"Romanian s comma", "\xC8\x99", false, "scommabelow", "\xC8\x99"},
      {"Latin-1 e acute", "\xC3\xA9", false, "eacute", "\xC3\xA9"},
      {"letter", "q", false, "q", "q"},
      {"space by its name", " ", false, "space", "space"},
      {"Enter by its name", "\r", false, "Return", "Return"},
      {"Delete by its name", "\x7F", false, "Delete", "Delete"},
      {"Ctrl a as its control character", "\x01", true, "a", "\x01"},
      {"a dead key types nothing", "", false, "dead_acute", "dead_acute"},
      {"two characters are no one key's", "ab", false, "a", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(HeardText(c.typed, c.control, c.name), c.heard) << c.what;
}

TEST(XKeyMapping, Latin1LookupAsUtf8) {
  EXPECT_EQ(display::xkeys::Latin1ToUtf8("a\xE9\xFF"), "a\xC3\xA9\xC3\xBF");
}

}  // namespace
