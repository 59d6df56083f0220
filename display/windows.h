// Private to the desktop's window backends: the ways of serving the window, each behind the same
// three calls, and display/window.cpp, which chooses one at Open and serves backend.h with it.
#pragma once

#include <string>
#include <string_view>

namespace display::backend::sdl {

// The window served by SDL on a thread of its own (display/window_sdl.cpp): as backend::Open,
// backend::Close and backend::Wake.
bool Open(std::string_view title, std::string& why);
void Close();
void Wake();

}  // namespace display::backend::sdl

namespace display::backend::x11 {

// The window served through Xlib on a thread of its own (display/window_x11.cpp): as backend::Open,
// backend::Close and backend::Wake. `noServer` says that Open failed because no X server answered.
bool Open(std::string_view title, std::string& why, bool& noServer);
void Close();
void Wake();

// The program's thread has drawn its first screen and waits for input (it polls or pauses): the
// first picture goes out at once rather than at the next refresh. Cheap after the first call.
void Ready();

}  // namespace display::backend::x11
