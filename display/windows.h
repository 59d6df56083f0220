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
