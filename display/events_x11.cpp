// X's input events into the input state, in the order the X server sends them.
#include "display/events_x11.h"

#include "display/cp1252.h"
#include "display/input.h"
#include "display/keys_x11.h"


namespace display::events {
namespace {

// X's modifier bits and buttons (X.h's names are macros that clash with ours).
constexpr unsigned kShiftMask = 1u << 0, kControlMask = 1u << 2;
constexpr unsigned kLeft = 1, kMiddle = 2, kRight = 3;

}  // namespace

void XRecorder::Place(double scale, int width, int height) {
  std::lock_guard guard(lock_);
  scale_ = scale < 1 ? 1 : scale;
  placement_ = present::PlaceIn(width, height, scale_);
}

void XRecorder::Press(const XKeyPress& key) {
  std::lock_guard guard(lock_);
  if (key.keycode != 0 && !atFocus_.Press(key.keycode)) return;  // the repeat of a key down at the focus
  if (key.filtered) return;
  if (const xkeys::Entry entry = xkeys::EntryForKey(key.keysym, key.state, key.numLock); entry != 0) {
    AddEntry(entry);
  } else if (xkeys::IsText(key.text)) {
    for (const char c : cp1252::FromUtf8(key.text)) AddEntry(static_cast<uint8_t>(c));
  } else if (key.keycode != 0 && !xkeys::IsSilent(key.keysym)) {
    AddEntry(xkeys::UntypedEntry(key.keycode));
  }
}

void XRecorder::Release(uint8_t keycode, bool silent) {
  std::lock_guard guard(lock_);
  if (!atFocus_.Release(keycode)) return;  // down at the focus: it adds nothing
  if (!silent && entriesSinceRelease_ == 0) AddEntry(xkeys::UntypedEntry(keycode));
  entriesSinceRelease_ = 0;
}

void XRecorder::Focused() {
  std::lock_guard guard(lock_);
  atFocus_.FocusIn();
}

void XRecorder::Keymap(const std::array<uint8_t, 32>& keys) {
  std::lock_guard guard(lock_);
  atFocus_.Keymap(keys);
}

void XRecorder::Button(bool press, unsigned button, int x, int y, unsigned state) {
  std::lock_guard guard(lock_);
  atFocus_.Other();
  const uint16_t bit = button == kLeft ? 1 : button == kRight ? 2 : button == kMiddle ? 4 : 0;
  if (bit == 0) {
    if (press && button >= 4 && button <= 7) RecordMouse(x, y, state);  // the wheel: where it turned
    return;
  }
  buttons_ = press ? buttons_ | bit : buttons_ & ~bit;
  RecordMouse(x, y, state);
}

void XRecorder::Motion(int x, int y, unsigned state) {
  std::lock_guard guard(lock_);
  atFocus_.Other();
  RecordMouse(x, y, state);
}

void XRecorder::CloseRequest() {
  std::lock_guard guard(lock_);
  atFocus_.Other();
  input::RecordCloseRequest();
}

void XRecorder::Reset() {
  std::lock_guard guard(lock_);
  buttons_ = 0;
  entriesSinceRelease_ = 0;
  atFocus_ = KeysDownAtFocus();
}

// Writes the mouse state for an event at window pixel (x, y); events outside the picture (in the
// black around it, or a release after the pointer left with the button down) leave it as it was.
void XRecorder::RecordMouse(int x, int y, unsigned state) {
  int pageX = 0, pageY = 0;
  if (!present::PagePoint(placement_, x, y, pageX, pageY)) return;
  const uint16_t bits = static_cast<uint16_t>(buttons_ | ((state & kShiftMask) != 0 ? 8 : 0) |
                                              ((state & kControlMask) != 0 ? 16 : 0));
  input::RecordMouse(static_cast<uint16_t>(pageX), static_cast<uint16_t>(pageY), bits);
}

void XRecorder::AddEntry(uint16_t entry) {
  if (entry == 0) return;
  xkeys::RecordEntry(entry);
  ++entriesSinceRelease_;
}

}  // namespace display::events
