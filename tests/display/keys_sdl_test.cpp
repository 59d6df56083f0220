// The key mapping alone: which entry a key press adds by its code and modifiers, no window needed.
#include "display/keys_sdl.h"

#include <gtest/gtest.h>

namespace {

using display::keys::EntryForKey;
using display::keys::kExtended;

constexpr uint16_t E(int code) { return static_cast<uint16_t>(kExtended | code); }

TEST(KeyMapping, EntryByKeyAndModifiers) {
  const struct {
    const char* what;
    SDL_Keycode key;
    uint16_t mod;
    uint16_t entry;
  } cases[] = {
      // Silent keys add nothing.
      {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, 0},
      {"Caps Lock", SDLK_CAPSLOCK, KMOD_CAPS, 0},
      {"Windows key", SDLK_LGUI, KMOD_LGUI, 0},
      {"Print Screen", SDLK_PRINTSCREEN, KMOD_NONE, 0},
      // Printable keys come as text, unless Ctrl or the left Alt makes a combination of them.
      {"letter", 'a', KMOD_NONE, 0},
      {"Shift letter", 'a', KMOD_LSHIFT, 0},
      {"Ctrl letter", 'a', KMOD_LCTRL, 1},
      {"Ctrl z", 'z', KMOD_RCTRL, 26},
      {"Alt letter", 'a', KMOD_LALT, E(30)},
      {"AltGr letter types", 'q', KMOD_RALT, 0},
      {"Ctrl [", '[', KMOD_LCTRL, 27},
      {"Alt =", '=', KMOD_LALT, E(131)},
      // Keys without text, by modifier: Alt wins over Ctrl, Ctrl over Shift.
      {"Shift Tab", SDLK_TAB, KMOD_LSHIFT, E(15)},
      {"Alt F4", SDLK_F4, KMOD_LALT, E(107)},
      {"Ctrl Alt F4", SDLK_F4, KMOD_LALT | KMOD_LCTRL, E(107)},
      {"F12", SDLK_F12, KMOD_NONE, E(134)},
      {"Ctrl Enter", SDLK_RETURN, KMOD_LCTRL, 10},
      // The keypad: cursor keys with Num Lock off, digits (as text) with it on; Shift inverts it.
      {"keypad 7, Num Lock on", SDLK_KP_7, KMOD_NUM, 0},
      {"keypad 7, Num Lock off", SDLK_KP_7, KMOD_NONE, E(71)},
      {"keypad 7, Num Lock on and Shift", SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT, E(71)},
      {"keypad 5, Num Lock off", SDLK_KP_5, KMOD_NONE, E(76)},
      {"Ctrl keypad 5", SDLK_KP_5, KMOD_LCTRL, E(143)},
      {"Alt keypad 5", SDLK_KP_5, KMOD_LALT, 0},
      {"keypad /, alone", SDLK_KP_DIVIDE, KMOD_NUM, 0},
      {"Ctrl keypad /", SDLK_KP_DIVIDE, KMOD_LCTRL, E(149)},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryForKey(c.key, c.mod), c.entry) << c.what;
}

}  // namespace
