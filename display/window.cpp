// The desktop's side of the backend seam: chooses how the window is served, and holds what every way
// of serving it shares (the pause, the rest, telling the accessibility bridge of a new description).
#include "display/access_atk.h"
#include "display/backend.h"
#include "display/input.h"
#include "display/windows.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace display::backend {

namespace {

// How the window is served, chosen at Open.
enum class Served { kNone, kX11, kSdl };
std::atomic<Served> served{Served::kNone};

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// An X server is named and SDL is not asked for another driver (the tests name "dummy").
bool ServedByX11() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return Set("DISPLAY") && (driver == nullptr || *driver == '\0' || std::strcmp(driver, "x11") == 0);
}

}  // namespace

// Our own X11 window wherever there is an X server (unless another SDL driver is named); SDL where
// there is none, or when the X server named does not answer but a Wayland display is there.
bool Open(std::string_view title, std::string& why) {
  if (ServedByX11()) {
    bool noServer = false;
    if (x11::Open(title, why, noServer)) {
      served.store(Served::kX11, std::memory_order_release);
      return true;
    }
    if (!noServer || !Set("WAYLAND_DISPLAY")) return false;
    // SDL would try the same X server first: unless the user names its driver, Wayland's.
    if (!Set("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "wayland", 1);
    why.clear();
  }
  if (!sdl::Open(title, why)) return false;
  served.store(Served::kSdl, std::memory_order_release);
  return true;
}

void Close() {
  const Served was = served.exchange(Served::kNone, std::memory_order_acq_rel);
  if (was == Served::kX11) x11::Close();
  if (was == Served::kSdl) sdl::Close();
}

void Wake() {
  switch (served.load(std::memory_order_acquire)) {
    case Served::kX11: x11::Wake(); break;
    case Served::kSdl: sdl::Wake(); break;
    case Served::kNone: break;
  }
}

void Pause(unsigned milliseconds) {
  Polled();
  // The kernel may stretch a sleep by the thread's timer slack (50 us by default); at one 4 ms pause
  // per frame that alone is over 1 % of the frame period, so ask for the tightest wake-up.
  static thread_local const bool tight = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)tight;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Described() { access::Described(); }

// The program polls input: whatever it drew before is its first screen, to show at once.
void Polled() {
  if (served.load(std::memory_order_relaxed) == Served::kX11) x11::Ready();
}

void Rest(uint32_t seen) { input::WaitForChange(seen); }

bool StartReport::Launch(std::thread& thread, std::function<void()> run, std::string& why, bool& noServer) {
  Expect();
  thread = std::thread(std::move(run));
  {
    std::unique_lock lock(lock_);
    reported_.wait(lock, [&] { return done_; });
    if (ok_) return true;
    why = why_;
    noServer = noServer_;
  }
  thread.join();
  return false;
}

void StartReport::Expect() {
  std::lock_guard lock(lock_);
  done_ = false;
}

bool StartReport::Outcome(std::string& why) {
  std::unique_lock lock(lock_);
  reported_.wait(lock, [&] { return done_; });
  if (!ok_) why = why_;
  return ok_;
}

void StartReport::Report(bool ok, const std::string& why, bool noServer) {
  std::lock_guard lock(lock_);
  done_ = true;
  ok_ = ok;
  noServer_ = noServer;
  why_ = why;
  reported_.notify_all();
}

bool LetGoAtExit(std::thread& thread) {
  if (!thread.joinable() || thread.get_id() != std::this_thread::get_id()) return false;
  thread.detach();
  return true;
}

void EndWithLine(std::string_view line) {
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing more can be said.
  }
  _exit(1);
}

}  // namespace display::backend
