// Keys already down when the window gains the focus, from the X server's own keymap at the focus.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace display::events {

// Keys already down when the window gains the focus were not pressed in the window: the launcher's or
// the terminal's Enter that started the program, Alt+Tab's Tab. The X server sends their auto-repeat
// and their release to the focused window. Such a key adds nothing until it is released; its next
// press counts. Keys are X key codes; the keymap is the X server's at the focus (its KeymapNotify,
// which follows each FocusIn at once, so no press is mistaken for a held key).
class KeysDownAtFocus {
 public:
  // The focus came in: the next keymap is the one at the focus.
  void FocusIn();
  // A keymap as X gives it, one bit a key code (byte code / 8, bit code % 8).
  void Keymap(const std::array<uint8_t, 32>& keys);
  // A press, and whether it was pressed in the window (false: the repeat of a key held at the focus).
  bool Press(uint8_t keycode);
  // A release, and whether it ends a key pressed in the window (false: a key held at the focus).
  bool Release(uint8_t keycode);
  // Any other X event: a keymap after it is not the focus's.
  void Other() { focusArriving_ = false; }

 private:
  std::bitset<256> heldAtFocus_;
  std::bitset<256> downHere_;  // pressed in the window and not yet released
  bool focusArriving_ = false;
};

}  // namespace display::events
