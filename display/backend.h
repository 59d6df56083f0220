// The seam between the display core and whatever serves the window: a window thread in the program
// (our own Xlib layer where there is an X server, SDL elsewhere), a headless stand-in in the tests. Exactly one backend is linked into each binary.
#pragma once

#include <string>
#include <string_view>

namespace display::backend {

// Opens and shows the window and starts serving it. On failure returns false and says why.
bool Open(std::string_view title, std::string& why);

// Closes the window; returns once it is gone.
void Close();

// The visible page changed (drawn on, or another page made visible): repaint it soon.
// Called by the program's thread with the page lock held; must not block.
void Wake();

// Delay: suspends the program's thread while the window goes on being served.
void Pause(unsigned milliseconds);

// A new screen description was published (display/describe.h): expose it. Called by the program's
// thread; must not block.
void Described();

// Called by each input poll; lets the headless backend script input deterministically.
void Polled();

// The program's thread has nothing to do but wait for input: returns once input::Version() differs
// from `seen` (at once if it already does), or never when the window is lost (the window layer then
// ends the process). Called by KeyPressed only; see display/input.h.
void Rest(uint32_t seen);

}  // namespace display::backend
