// Keys already down when the window gains the focus.
#include "display/keys_at_focus.h"

namespace display::events {

void KeysDownAtFocus::FocusIn() { focusArriving_ = true; }

void KeysDownAtFocus::Keymap(const std::array<uint8_t, 32>& keys) {
  if (!focusArriving_) return;  // the keymap after the pointer came in: the focus did not change
  focusArriving_ = false;
  std::bitset<256> down;
  for (size_t code = 8; code < 256; ++code) down[code] = (keys[code / 8] >> (code % 8) & 1) != 0;  // 0-7: no keys
  // A key pressed in the window and still down (across a window manager's grab) stays the window's.
  downHere_ &= down;
  heldAtFocus_ = down & ~downHere_;
}

bool KeysDownAtFocus::Press(uint8_t keycode) {
  focusArriving_ = false;
  if (heldAtFocus_[keycode]) return false;
  downHere_[keycode] = true;
  return true;
}

bool KeysDownAtFocus::Release(uint8_t keycode) {
  focusArriving_ = false;
  downHere_[keycode] = false;
  if (!heldAtFocus_[keycode]) return true;
  heldAtFocus_[keycode] = false;
  return false;
}

}  // namespace display::events
