// The desktop's side of the backend seam: chooses how the window is served, and holds what every way
// of serving it shares (the pause, the rest, telling the accessibility bridge of a new description).
#include "display/access_atk.h"
#include "display/backend.h"
#include "display/input.h"
#include "display/windows.h"

#include <sys/prctl.h>

#include <chrono>
#include <thread>

namespace display::backend {

bool Open(std::string_view title, std::string& why) { return sdl::Open(title, why); }

void Close() { sdl::Close(); }

void Wake() { sdl::Wake(); }

void Pause(unsigned milliseconds) {
  // The kernel may stretch a sleep by the thread's timer slack (50 us by default); at one 4 ms pause
  // per frame that alone is over 1 % of the frame period, so ask for the tightest wake-up.
  static thread_local const bool tight = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)tight;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Described() { access::Described(); }

void Polled() {}

void Rest(uint32_t seen) { input::WaitForChange(seen); }

}  // namespace display::backend
