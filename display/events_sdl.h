// SDL's input events into the input state, taken as SDL produces them (from its event filter), so
// that no backlog of SDL's queue can lose a click, a key or a close request.
#pragma once

#include "display/present.h"

#include <SDL_events.h>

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
};

}  // namespace display::events
