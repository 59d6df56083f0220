// SDL's input events into the input state, in the order SDL produces them.
#include "display/events_sdl.h"

#include "display/core.h"
#include "display/cp1252.h"
#include "display/input.h"
#include "display/keys_sdl.h"
#include "display/sdl_library.h"

#include <cmath>

namespace display::events {

// --- The recorder --------------------------------------------------------------------------------

Recorder::Taken Recorder::Take(const SDL_Event& event) {
  std::lock_guard guard(lock_);
  switch (event.type) {
    case SDL_MOUSEMOTION:
      PayOwedKey();
      RecordHeldMotion();
      motionHeld_ = true;
      heldX_ = event.motion.x;
      heldY_ = event.motion.y;
      return Taken::kYesSettleLater;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      PayOwedKey();
      RecordHeldMotion();
      const uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                           : event.button.button == SDL_BUTTON_RIGHT  ? 2
                           : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                      : 0;
      if (bit == 0) return Taken::kYes;  // extra buttons are not part of the state
      buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
      RecordMouse(event.button.x, event.button.y);
      return Taken::kYes;
    }
    case SDL_MOUSEWHEEL: {
      PayOwedKey();
      RecordHeldMotion();
      RecordMouse(event.wheel.mouseX, event.wheel.mouseY);
      return Taken::kYes;
    }
    case SDL_KEYDOWN: {
      PayOwedKey();
      RecordHeldMotion();
      const SDL_Keysym& key = event.key.keysym;
      Track(key.mod);  // Shift and Ctrl follow the key events in order; SDL's global state runs ahead
      const keys::Entry entry = keys::EntryForKey(key.sym, key.mod);
      AddEntry(entry);
      // The same key may also come as text (Alt or Ctrl with a printable key, Shift with the
      // keypad): its entry is in already. A key with no entry by its code owes one until its text
      // comes; a dead key, Compose or a multimedia key sends none.
      swallowText_ = entry != 0;
      keyOwed_ = entry == 0 && !keys::IsSilent(key.sym);
      owedScancode_ = key.scancode;
      return keyOwed_ ? Taken::kYesSettleLater : Taken::kYes;
    }
    case SDL_KEYUP:
      PayOwedKey();
      RecordHeldMotion();
      Track(event.key.keysym.mod);
      swallowText_ = false;
      return Taken::kYes;
    case SDL_TEXTINPUT:
      RecordHeldMotion();
      if (!swallowText_) {
        for (const char c : cp1252::FromUtf8(event.text.text)) AddEntry(static_cast<uint8_t>(c));
      }
      swallowText_ = false;
      keyOwed_ = false;
      return Taken::kYes;
    case SDL_TEXTEDITING:  // an input method composing: what it makes comes as text
      return Taken::kYes;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // A window manager or another client may give the window any size: the clicks after this
          // land in the picture as the next present places it.
          placement_ = present::PlaceIn(Pixels(event.window.data1), Pixels(event.window.data2), scale_);
          return Taken::kNo;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          return Taken::kNo;  // repaints, for the window thread
        case SDL_WINDOWEVENT_LEAVE:
          motionHeld_ = false;  // the motion just before it was clamped to the edge
          return Taken::kYes;
        case SDL_WINDOWEVENT_CLOSE:
          PayOwedKey();
          RecordHeldMotion();
          input::RecordCloseRequest();  // the window stays open until CloseGraph
          return Taken::kYes;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Modifier keys pressed or released while another window had the focus sent no events.
          Track(static_cast<uint16_t>(libsdl.SDL_GetModState()));
          return Taken::kYes;
        default:
          return Taken::kYes;
      }
    default:
      // Anything else SDL makes (quit, clipboard, key map changes...) is of no use to the program
      // and must not fill the queue either. Only our own user events stay; the caller passes them.
      return Taken::kYes;
  }
}

void Recorder::Settle() {
  std::lock_guard guard(lock_);
  PayOwedKey();
  RecordHeldMotion();
}

void Recorder::Place(double scale, int width, int height, double density) {
  std::lock_guard guard(lock_);
  scale_ = scale < 1 ? 1 : scale;
  density_ = density < 1 ? 1 : density;
  placement_ = present::PlaceIn(Pixels(width), Pixels(height), scale_);
}

int Recorder::Pixels(int32_t units) const {
  return density_ == 1 ? units : static_cast<int>(std::lround(units * density_));
}

void Recorder::TrackModifiers(uint16_t mod) {
  std::lock_guard guard(lock_);
  Track(mod);
}

void Recorder::Track(uint16_t mod) {
  shift_ = mod & KMOD_SHIFT;
  ctrl_ = mod & KMOD_CTRL;
}

void Recorder::Reset() {
  std::lock_guard guard(lock_);
  buttons_ = 0;
  swallowText_ = false;
  motionHeld_ = false;
  keyOwed_ = false;
}

// Writes the mouse state for an event at window pixel (x, y); events outside the picture (in the
// black around it, or a release after the pointer left with the button down) leave it as it was.
void Recorder::RecordMouse(int32_t x, int32_t y) {
  if (density_ != 1) {
    x = static_cast<int32_t>(std::floor((x + 0.5) * density_));
    y = static_cast<int32_t>(std::floor((y + 0.5) * density_));
  }
  int pageX = 0, pageY = 0;
  if (!present::PagePoint(placement_, x, y, pageX, pageY)) return;
  const uint16_t bits = static_cast<uint16_t>(buttons_ | (shift_ ? 8 : 0) | (ctrl_ ? 16 : 0));
  input::RecordMouse(static_cast<uint16_t>(pageX), static_cast<uint16_t>(pageY), bits);
}

void Recorder::RecordHeldMotion() {
  if (!motionHeld_) return;
  motionHeld_ = false;
  RecordMouse(heldX_, heldY_);
}

void Recorder::PayOwedKey() {
  if (!keyOwed_) return;
  keyOwed_ = false;
  AddEntry(keys::UntypedEntry(owedScancode_));
}

void Recorder::AddEntry(uint16_t entry) {
  if (entry == 0) return;
  keys::RecordEntry(entry);
}

}  // namespace display::events
