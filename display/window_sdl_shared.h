// Private to the SDL window backend: the one record of what the program's thread and the window
// thread share, with the rules for each field, and the user events that pass between them.
#pragma once

#include "display/windows.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace display::window {

// Codes of the user events of our registered type: a wake (repaint soon, or look at `stopping`), a
// flush for the tests, a settle (record the input the event filter held back), and a test's events
// to produce on the window thread.
inline constexpr int32_t kWakeCode = 0;
inline constexpr int32_t kFlushCode = 1;
inline constexpr int32_t kSettleCode = 2;
inline constexpr int32_t kProduceCode = 3;

// The rules:
// - Only the window thread calls SDL, except SDL_PushEvent (safe from any thread), which the
//   program's thread calls only while `serving` is set, and Close's last one, which the window
//   thread waits for (`stopSent`) before it shuts SDL down.
// - Flags are atomics read without a lock; each names its writer. The start-up report is a
//   hand-over (StartReport), read once by Open.
// - Nothing here is touched by a poll (GetMouseButtons, KeyPressed): those read the input state.
struct Shared {
  // --- Start-up: the thread, and the outcome of opening the window (Open, Close, the thread) ---
  std::thread thread;
  backend::StartReport start;

  // --- Lifecycle ---
  std::atomic<bool> serving{false};   // window thread: the window is up, Wake may push events
  std::atomic<bool> stopping{false};  // program's thread (Close): the window thread is to end
  std::atomic<bool> stopSent{false};  // program's thread (Close): its last SDL call is over
  std::atomic<uint32_t> wakeType{0};  // window thread, before `serving`: our registered event type
  std::atomic<uint32_t> windowId{0};  // window thread: SDL's id of the open window, 0 while closed

  // --- Repaint ---
  std::atomic<bool> dirty{false};        // both: the visible page changed (a drawing, an exposure);
                                         // the window thread clears it when it copies the page
  std::atomic<bool> wakePending{false};  // program's thread sets it with the wake event it pushes;
                                         // the window thread clears it at the present

  // --- Test hooks (window_sdl.h) ---
  std::atomic<uint64_t> presents{0};  // window thread
  std::atomic<bool> keepImages{false};
  std::atomic<bool> forceIndexed{false};
  std::mutex imageLock;
  std::vector<uint32_t> keptImage;  // under imageLock
  std::atomic<uint64_t> flushTickets{0};
  std::mutex flushLock;
  std::condition_variable flushed;
  uint64_t flushedTicket = 0;  // under flushLock
  std::function<void()> produce;  // under flushLock: what the kProduceCode event of `produceTicket` runs
  uint64_t produceTicket = 0;     // under flushLock
};

// The one instance.
Shared& SharedState();

// Pushes one user event of our type; false if SDL refused it. Any thread, while `serving`.
bool PushUserEvent(int32_t code, uint64_t data);

}  // namespace display::window
