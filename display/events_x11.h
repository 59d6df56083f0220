// X's input events into the input state (display/input.h), taken as the window thread reads them.
// Plain values in, no Xlib call: the window thread looks keys up and passes what they are, so these
// rules run the same wherever a screen reader's verdict lets held input go on.
#pragma once

#include "display/keys_at_focus.h"
#include "display/present.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace display::events {

// A key press as the window thread looked it up.
struct XKeyPress {
  uint8_t keycode = 0;     // 0: text an input method composed, with no key of its own
  uint32_t keysym = 0;     // the key's symbol at the first level of the current group
  unsigned state = 0;      // the X event's modifier state
  unsigned numLock = 0;    // the modifier bit of Num Lock on this server
  std::string text;        // what the key typed, UTF-8
  bool filtered = false;   // an input method took the press: it types nothing now
};

// Records X input events in the order the X server sends them. Thread-safe: held input may be let go
// on another thread than the window's.
class XRecorder {
 public:
  // The desktop's scale and the window's client size: mouse positions go through the placement of
  // the picture in the window (present::PlaceIn).
  void Place(double scale, int width, int height);

  // A key press adds its entry by its keysym, else its text, else (unless it is silent or an input
  // method took it) the entry of an untyped key; the repeat of a key down at the focus adds nothing.
  void Press(const XKeyPress& key);

  // A release that follows no entry adds one (keys an input method took, keys seen only by their
  // release), unless the key is silent or was down at the focus.
  void Release(uint8_t keycode, bool silent);

  // The focus came in; the keymap X sends after it; any other event (see KeysDownAtFocus).
  void Focused();
  void Keymap(const std::array<uint8_t, 32>& keys);

  // X buttons 1 (left), 2 (middle), 3 (right) change the state; 4 to 7 (the wheel) move the pointer
  // there; others do nothing. Shift and Ctrl come from the event's own state; a position outside the
  // picture leaves the state as it was.
  void Button(bool press, unsigned button, int x, int y, unsigned state);

  // The pointer moved, or came into the window, to this window position.
  void Motion(int x, int y, unsigned state);

  // The window manager asks the window to close: the entry (0, 107); the window stays open.
  void CloseRequest();

  // Back to no buttons, nothing held.
  void Reset();

 private:
  void RecordMouse(int x, int y, unsigned state);
  void AddEntry(uint16_t entry);

  std::mutex lock_;
  double scale_ = 1;
  present::Placement placement_;
  uint16_t buttons_ = 0;
  int entriesSinceRelease_ = 0;
  KeysDownAtFocus atFocus_;
};

}  // namespace display::events
