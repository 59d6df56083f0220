// Private to the desktop's window backends: the ways of serving the window, each behind the same
// three calls, and display/window.cpp, which chooses one at Open and serves backend.h with it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace display::backend {

// The window thread's word on opening the window, handed over to Open, which waits for it.
class StartReport {
 public:
  // Starts `thread` running `run`, which reports once, and waits for its word: true if the window
  // opened; else the thread is joined, and `why` and `noServer` say what went wrong.
  bool Launch(std::thread& thread, std::function<void()> run, std::string& why, bool& noServer);
  // Before a window thread that is not launched (and so not waited for) starts: its word is to come.
  void Expect();
  // The window thread, once: whether the window opened, and if not, why (`noServer`: no X server
  // answered at all).
  void Report(bool ok, const std::string& why, bool noServer = false);
  // Waits for Report: true if the window opened; else `why` says what went wrong.
  bool Outcome(std::string& why);

 private:
  std::mutex lock_;
  std::condition_variable reported_;
  bool done_ = false;      // under lock_
  bool ok_ = false;        // under lock_
  bool noServer_ = false;  // under lock_
  std::string why_;        // under lock_
};

// At the process's exit with the window open: true if it ends from the window thread itself (a
// library calling exit there), which cannot be joined and is let go with the process (detached);
// false if the caller is to close the window.
bool LetGoAtExit(std::thread& thread);

// Writes one line on stderr and ends the process at once: for losses that leave nothing to close.
[[noreturn]] void EndWithLine(std::string_view line);

}  // namespace display::backend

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
