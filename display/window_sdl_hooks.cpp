// The SDL window backend's test hooks: what a test may ask of the real window thread.
#include "display/window_sdl.h"

#include "display/window_sdl_shared.h"

namespace display::window {

uint32_t WindowId() { return SharedState().windowId.load(std::memory_order_acquire); }

// Each call takes the next number from the counter it shares with Produce, so a wait for ticket 3
// also ends once the window thread reports a later ticket; the first call gets 1 (fetch_add
// returns 0, plus 1).
bool Flush(std::chrono::milliseconds timeout) {
  Shared& shared = SharedState();
  if (!shared.serving.load(std::memory_order_acquire)) return false;
  const uint64_t ticket = shared.flushTickets.fetch_add(1) + 1;
  if (!PushUserEvent(kFlushCode, ticket)) return false;
  std::unique_lock lock(shared.flushLock);
  return shared.flushed.wait_for(lock, timeout, [&] { return shared.flushedTicket >= ticket; });
}

bool Produce(std::function<void()> produce, std::chrono::milliseconds timeout) {
  Shared& shared = SharedState();
  if (!shared.serving.load(std::memory_order_acquire)) return false;
  const uint64_t ticket = shared.flushTickets.fetch_add(1) + 1;
  {
    // The function and its ticket are stored before the event is pushed, so the window thread
    // finds them when it handles that event.
    std::lock_guard lock(shared.flushLock);
    shared.produce = std::move(produce);
    shared.produceTicket = ticket;
  }
  if (!PushUserEvent(kProduceCode, ticket)) return false;
  std::unique_lock lock(shared.flushLock);
  // On a timeout, a newer Produce may already have replaced `produce`; the ticket check keeps that
  // one.
  const bool ran = shared.flushed.wait_for(lock, timeout, [&] { return shared.flushedTicket >= ticket; });
  if (!ran && shared.produceTicket == ticket) shared.produce = nullptr;  // too late: it must not run
  return ran;
}

uint64_t PresentCount() { return SharedState().presents.load(std::memory_order_acquire); }

void KeepPresentedImages(bool on) { SharedState().keepImages.store(on, std::memory_order_relaxed); }

std::vector<uint32_t> LastPresentedImage() {
  // Returns a copy taken under imageLock, so later presents never change the caller's vector.
  std::lock_guard lock(SharedState().imageLock);
  return SharedState().keptImage;
}

void ForceIndexedPresent(bool on) { SharedState().forceIndexed.store(on, std::memory_order_relaxed); }

}  // namespace display::window
