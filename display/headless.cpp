// The headless backend: a window that is never shown, for tests and tools.
#include "display/headless.h"

#include "display/backend.h"

#include <atomic>
#include <utility>

namespace display::headless {
namespace {
// Every hook starts empty; each backend call below runs its hook only when one is set, so with
// none set those calls do nothing.
std::function<void(unsigned)> pauseHook;
std::function<void()> pollHook;
std::function<void()> wakeHook;
std::function<void(uint32_t)> restHook;
// Increased on every Rest, whether or not a rest hook is set; ClearHooks leaves it as it is.
std::atomic<uint64_t> rests{0};
// Empty means Open succeeds; once set, every Open fails with this reason until SetOpenFailure is
// called again.
std::string openFailure;
bool open = false;
int opened = 0;
int closed = 0;
}  // namespace

void SetPauseHook(std::function<void(unsigned)> hook) { pauseHook = std::move(hook); }
void SetPollHook(std::function<void()> hook) { pollHook = std::move(hook); }
void SetWakeHook(std::function<void()> hook) { wakeHook = std::move(hook); }
void SetRestHook(std::function<void(uint32_t)> hook) { restHook = std::move(hook); }
uint64_t RestCount() { return rests.load(std::memory_order_relaxed); }
void ClearHooks() {
  pauseHook = {};
  pollHook = {};
  wakeHook = {};
  restHook = {};
}
void SetOpenFailure(std::string why) { openFailure = std::move(why); }
bool IsOpen() { return open; }
int OpenCount() { return opened; }
int CloseCount() { return closed; }

}  // namespace display::headless

namespace display::backend {
using namespace display::headless;

// A failing Open copies the reason into why and leaves open and opened untouched; the name
// argument is not used.
bool Open(std::string_view, std::string& why) {
  if (!openFailure.empty()) {
    why = openFailure;
    return false;
  }
  open = true;
  ++opened;
  return true;
}

// Counts even when nothing is open, so CloseCount can exceed OpenCount.
void Close() {
  open = false;
  ++closed;
}

void Wake() {
  if (wakeHook) wakeHook();
}

void Pause(unsigned milliseconds) {
  if (pauseHook) pauseHook(milliseconds);
}

void Described() {}

void Polled() {
  if (pollHook) pollHook();
}

// The count goes up before the hook runs, so a hook that reads RestCount already sees this rest
// counted.
void Rest(uint32_t seen) {
  rests.fetch_add(1, std::memory_order_relaxed);
  if (restHook) restHook(seen);
}

}  // namespace display::backend
