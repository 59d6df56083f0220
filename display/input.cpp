// The input state: the mouse state as one atomic word and the key queue. The window thread writes,
// the program's thread polls; a poll is one atomic load, so it never waits behind the writer.
#include "display/input.h"

#include "display/backend.h"
#include "display/core.h"
#include "display/graph.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace display::input {
namespace {

// --- Mouse state ---------------------------------------------------------------------------------
// One 64-bit word holds the state the program sees (x, y, buttons) and whether it is a press that
// waits for its read; a poll is one load of it. While a press waits, later events go to a short
// queue of states behind it, which the read that ends the hold moves on to. Writers, and the read
// that ends a hold, change the word and the queue under one lock; a poll that ends no hold takes none.

struct Mouse {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t buttons = 0;
};

constexpr int kXBits = 10;
constexpr int kYBits = 9;
constexpr int kButtonBits = 5;
constexpr int kMouseBits = kXBits + kYBits + kButtonBits;
static_assert(kWidth <= 1 << kXBits && kHeight <= 1 << kYBits);

constexpr uint64_t kMouseMask = (uint64_t{1} << kMouseBits) - 1;
constexpr uint64_t kHeld = uint64_t{1} << kMouseBits;  // a press waits for its read
constexpr uint32_t kMouseButtonBits = 1 | 2 | 4;       // left, right, middle

uint64_t Pack(const Mouse& m) {
  return uint64_t{m.x} | uint64_t{m.y} << kXBits | uint64_t{m.buttons} << (kXBits + kYBits);
}

Mouse Unpack(uint64_t bits) {
  return Mouse{static_cast<uint32_t>(bits & ((1u << kXBits) - 1)),
               static_cast<uint32_t>(bits >> kXBits & ((1u << kYBits) - 1)),
               static_cast<uint32_t>(bits >> (kXBits + kYBits) & ((1u << kButtonBits) - 1))};
}

uint32_t ShownButtons(uint64_t word) { return Unpack(word & kMouseMask).buttons; }

// Whether going from one button state to the next presses a mouse button.
bool IsPress(uint64_t from, uint64_t to) {
  return (Unpack(to).buttons & ~Unpack(from).buttons & kMouseButtonBits) != 0;
}

std::atomic<uint64_t> mouse{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

// A state behind the held one, and whether it pressed a button over the state before it (as the
// events came, not as the queue was collapsed).
struct Waiting {
  uint64_t state = 0;
  bool press = false;
};

std::mutex mouseLock;  // writers, and the read that ends a hold
std::atomic<PressWatch> pressWatch{nullptr};
uint16_t lastButtons = 0;  // under mouseLock, while a watch is set: the buttons last recorded
bool leftIsRight = false;  // under mouseLock: the left button down counts as the right one
std::array<Waiting, kMouseQueueCapacity> waiting;
int waitingFirst = 0;
int waitingCount = 0;

Waiting& WaitingAt(int i) { return waiting[static_cast<size_t>((waitingFirst + i) % kMouseQueueCapacity)]; }

// Queues a state behind the held one. One without a new press gives way to whatever comes next; when
// the queue is full the oldest gives way, so a flood keeps its latest states. Under mouseLock.
void Enqueue(uint64_t state, uint64_t shown) {
  const uint64_t before = waitingCount > 0 ? WaitingAt(waitingCount - 1).state : shown;
  const Waiting entry{state, IsPress(before, state)};
  if (waitingCount > 0 && !WaitingAt(waitingCount - 1).press) {
    WaitingAt(waitingCount - 1) = entry;
    return;
  }
  if (waitingCount == kMouseQueueCapacity) {
    waitingFirst = (waitingFirst + 1) % kMouseQueueCapacity;
    --waitingCount;
  }
  WaitingAt(waitingCount++) = entry;
}

// The read has seen the held press: the next queued press becomes the state, held in its turn, or
// with none queued the latest state. Under mouseLock.
uint64_t EndHold() {
  uint64_t next = mouse.load(std::memory_order_relaxed) & kMouseMask;
  while (waitingCount > 0) {
    const Waiting entry = WaitingAt(0);
    waitingFirst = (waitingFirst + 1) % kMouseQueueCapacity;
    --waitingCount;
    next = entry.state | (entry.press ? kHeld : 0);
    if (entry.press) break;
  }
  return next;
}

// --- Input changes and resting -------------------------------------------------------------------
// Writers increase the version after their change is in place, so a poll that sees the new version
// sees the change. The rest bookkeeping belongs to the program's thread.

std::atomic<uint32_t> version{0};

void Changed() {
  version.fetch_add(1, std::memory_order_release);
  version.notify_all();
}

uint32_t versionAtLastKeyPoll = 0;
bool activeSinceKeyPoll = true;

// The reading pass: the program reads x, y and then the buttons of one pass. A tap at a new place (a
// touch screen, a pen) writes a motion and a press at once; falling between those reads, the press
// would go with the position read before it and select what lay under the previous one. So GetMouseX
// opens a pass that notes the word it read, GetMouseY reads the same word, and GetMouseButtons closes
// the pass: a press that arrived after the pass opened is left held for the next buttons read, when
// the program will have read its position. Program's thread only.
struct ReadingPass {
  uint64_t word = 0;  // the mouse word GetMouseX read
  bool open = false;  // between GetMouseX and the next GetMouseButtons
};
ReadingPass pass;

// --- Key queue -----------------------------------------------------------------------------------
// A ring of entries under a lock that only writers take; polls read the atomic flag. Nothing takes
// entries out, so once set the flag stays set until Reset.

struct QueueEntry {
  uint8_t size = 0;
  std::array<uint8_t, 2> bytes{};
};

std::mutex queueLock;
std::array<QueueEntry, kKeyQueueCapacity> queue;
int queueFirst = 0;
int queueCount = 0;
std::atomic<bool> keyPending{false};

void Enqueue(QueueEntry entry) {
  std::lock_guard lock(queueLock);
  if (queueCount == kKeyQueueCapacity) {  // the oldest gives way
    queueFirst = (queueFirst + 1) % kKeyQueueCapacity;
    --queueCount;
  }
  queue[(queueFirst + queueCount) % kKeyQueueCapacity] = entry;
  ++queueCount;
  keyPending.store(true, std::memory_order_release);
  Changed();
}

}  // namespace

void WatchPresses(PressWatch watch) { pressWatch.store(watch, std::memory_order_release); }

void RecordMouse(uint16_t x, uint16_t y, uint16_t buttons) {
  if (const PressWatch watch = pressWatch.load(std::memory_order_acquire)) {
    bool pressed = false;
    {
      std::lock_guard lock(mouseLock);
      pressed = (buttons & ~lastButtons & 7) != 0;
      lastButtons = buttons;
    }
    const bool leftAsRight = pressed && watch(x, y, buttons) && (buttons & 1) != 0;
    std::lock_guard lock(mouseLock);
    if (pressed && (buttons & 1) != 0) leftIsRight = leftAsRight;
    if ((buttons & 1) == 0) leftIsRight = false;
    if (leftIsRight) buttons = static_cast<uint16_t>((buttons & ~1u) | 2u);
  }
  const uint64_t event = Pack(Mouse{std::min<uint32_t>(x, kWidth - 1), std::min<uint32_t>(y, kHeight - 1),
                                    buttons & ((1u << kButtonBits) - 1)});
  {
    std::lock_guard lock(mouseLock);
    const uint64_t word = mouse.load(std::memory_order_relaxed);
    if (word & kHeld) {
      Enqueue(event, word & kMouseMask);
    } else {
      mouse.store(event | (IsPress(word, event) ? kHeld : 0), std::memory_order_release);
    }
  }
  Changed();
}

void RecordKey(uint8_t code) { Enqueue(QueueEntry{1, {code, 0}}); }

void RecordExtendedKey(uint8_t code) { Enqueue(QueueEntry{2, {0, code}}); }

void RecordCloseRequest() { RecordExtendedKey(107); }

uint32_t Version() { return version.load(std::memory_order_acquire); }

void WaitForChange(uint32_t seen) { version.wait(seen, std::memory_order_acquire); }

void NoteProgramActivity() { activeSinceKeyPoll = true; }

std::vector<uint8_t> QueuedKeyBytes() {
  std::lock_guard lock(queueLock);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < queueCount; ++i) {
    const QueueEntry& entry = queue[(queueFirst + i) % kKeyQueueCapacity];
    bytes.insert(bytes.end(), entry.bytes.begin(), entry.bytes.begin() + entry.size);
  }
  return bytes;
}

void Reset() {
  {
    std::lock_guard lock(mouseLock);
    mouse.store(0, std::memory_order_release);
    waitingFirst = 0;
    waitingCount = 0;
  }
  pass = ReadingPass{};
  activeSinceKeyPoll = true;
  std::lock_guard lock(queueLock);
  queueFirst = 0;
  queueCount = 0;
  keyPending.store(false, std::memory_order_release);
}

}  // namespace display::input

using namespace display::input;

// Opens a reading pass.
uint16_t GetMouseX() {
  pass = ReadingPass{mouse.load(std::memory_order_acquire), true};
  return static_cast<uint16_t>(Unpack(pass.word & kMouseMask).x);
}

// Within a pass, the position GetMouseX read.
uint16_t GetMouseY() {
  const uint64_t word = pass.open ? pass.word : mouse.load(std::memory_order_acquire);
  return static_cast<uint16_t>(Unpack(word & kMouseMask).y);
}

// Closes the reading pass. Reading the buttons ends a hold: the next queued press, if any, becomes the
// state right after (see EndHold); but a press that arrived after the pass opened stays held for the
// next read.
uint16_t GetMouseButtons() {
  display::backend::Polled();
  const uint64_t word = mouse.load(std::memory_order_acquire);
  const bool pressAfterPosition = pass.open && (word & kHeld) && !(pass.word & kHeld);
  pass.open = false;
  if (pressAfterPosition) return static_cast<uint16_t>(ShownButtons(pass.word));
  if (word & kHeld) {
    // Only this thread ends a hold, and writers leave a held state as it is, so the word read above
    // is still the one shown.
    std::lock_guard lock(mouseLock);
    mouse.store(EndHold(), std::memory_order_release);
    // What the next read sees changed with no new event (a press queued behind may show now): the
    // next KeyPressed must not rest on it.
    activeSinceKeyPoll = true;
  }
  return static_cast<uint16_t>(ShownButtons(word));
}

// Rests when nothing happened since the previous call (see input.h); the version it returns with is
// the one the next call compares against, so a change after it is never slept through.
bool KeyPressed() {
  display::backend::Polled();
  uint32_t now = version.load(std::memory_order_acquire);
  // With a key pending there is nothing to wait for: the answer stays true.
  if (!activeSinceKeyPoll && now == versionAtLastKeyPoll && !keyPending.load(std::memory_order_acquire)) {
    display::backend::Rest(now);
    now = version.load(std::memory_order_acquire);
  }
  versionAtLastKeyPoll = now;
  activeSinceKeyPoll = false;
  return keyPending.load(std::memory_order_acquire);
}
