// SDL's input events into the input state, taken as SDL produces them (from its event filter), so
// that no backlog of SDL's queue can lose a click, a key or a close request.
#pragma once

#include "display/keys_at_focus.h"
#include "display/present.h"

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace display::events {

// Records input events in the order SDL produces them. Thread-safe: SDL calls its event filter on
// the thread that produces an event (the window thread, or a test pushing events).
class Recorder {
 public:
  // What Take did with an event.
  enum class Taken {
    kNo,              // not input: leave it in SDL's queue
    kYes,             // recorded (or dropped): keep it out of SDL's queue
    kYesSettleLater,  // as kYes, and something is held back until Settle is called
  };

  // Takes an input event. A motion is held back until the next event, because SDL puts a motion
  // clamped to the window's edge just before the pointer leaves, which is not where it went. A key
  // that may still come as text owes its entry until the next event.
  Taken Take(const SDL_Event& event);

  // Records what Take held back: call once the events produced with it have been taken.
  void Settle();

  // The X server's own record of a key released: SDL gives no event at all for some presses (keys
  // it has no scan code for, a dead key its input method took), so a release that follows no entry
  // adds one, unless the key is silent (a modifier, a lock, Print Screen) or was down at the focus.
  void TakeKeyRelease(uint8_t keycode, bool silent);

  // The X events behind SDL's key events, each taken just before SDL makes its own events of it:
  // a key down at the focus adds nothing (see KeysDownAtFocus).
  void TakeFocusIn();
  void TakeKeymap(const std::array<uint8_t, 32>& keys);
  void TakeKeyPress(uint8_t keycode);
  void TakeOtherXEvent();

  // An X button press or release at its own window position, taken before SDL's event of it: SDL
  // gives a button event the pointer's last position it knows, clamped to the window unless it
  // captures the mouse, so a release outside would look like one at the edge. The X server sends it
  // where it happened (its implicit grab delivers it to the window); SDL's button event made of it
  // takes this position. Touch makes SDL's buttons without any X button, and keeps SDL's position.
  void TakeXButton(int32_t x, int32_t y);

  // The desktop's scale and the window's client size: mouse positions go through the placement of
  // the picture in the window (present::PlaceIn), which each size change taken later moves. SDL's
  // positions and sizes are in its window units, `density` device pixels each (above 1 only where
  // the compositor counts in logical units, on a Wayland output with a scale); the picture is placed
  // in device pixels, and a position stands for the device pixel at the centre of its unit.
  void Place(double scale, int width, int height, double density = 1);

  // Shift and Ctrl from SDL's modifier state (when the window gains the focus, and at the start).
  void TrackModifiers(uint16_t mod);

  // Back to no buttons, nothing held.
  void Reset();

 private:
  void RecordMouse(int32_t x, int32_t y);
  void RecordHeldMotion();
  void TakeButtonPosition(uint32_t which, int32_t& x, int32_t& y);
  void PayOwedKey();
  void AddEntry(uint16_t entry);
  void Track(uint16_t mod);

  std::mutex lock_;
  int Pixels(int32_t units) const;
  double scale_ = 1;
  double density_ = 1;
  present::Placement placement_;
  uint16_t buttons_ = 0;
  bool shift_ = false;
  bool ctrl_ = false;
  bool swallowText_ = false;  // the key's entry is in by its code: its text would be a second one
  bool motionHeld_ = false;
  int32_t heldX_ = 0, heldY_ = 0;
  bool keyOwed_ = false;
  SDL_Scancode owedScancode_ = SDL_SCANCODE_UNKNOWN;
  int entriesSinceRelease_ = 0;
  bool xButtonPending_ = false;  // an X button was taken and SDL has not yet made its event
  int32_t xButtonX_ = 0, xButtonY_ = 0;
  KeysDownAtFocus atFocus_;
  // What SDL makes of the X press just taken, when that is the repeat of a key down at the focus:
  // its key down, then its text.
  enum class Drop { kNothing, kKeyDown, kText } drop_ = Drop::kNothing;
};

}  // namespace display::events
