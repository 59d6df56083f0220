// What the desktop's accessibility bridge shows, as plain functions: the names and descriptions of
// the table's cells, and where a box of the page lies on the screen. No ATK here, so it is testable.
#pragma once

#include "display/core.h"
#include "display/describe.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace display::access {

// Where the window shows the page: the origin of its client area on the screen, the page's scale
// (present::PlaceIn's: a page pixel covers about s x s window pixels) and the offset of the picture
// inside the client area.
struct Placement {
  int windowX = 0;
  int windowY = 0;
  int windowWidth = kWidth;
  int windowHeight = kHeight;
  double scale = 1;
  int offsetX = 0;
  int offsetY = 0;

  bool operator==(const Placement&) const = default;
};

// A rectangle in the coordinates assistive technology asks for (window or screen).
struct Extents {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Extents&) const = default;
};

// A page box (inclusive corners) in the window's client area, or on the screen.
Extents InWindow(const Box& box, const Placement& placement);
Extents OnScreen(const Box& box, const Placement& placement);

// A cell's accessible name, UTF-8: the element's Romanian name and its symbol, "FIER (FE)".
std::string CellName(const DescribedCell& cell);

// A cell's accessible description, UTF-8: the atomic number and the mass as the cell shows them.
std::string CellDescription(const DescribedCell& cell);

// What a text of the element screen means where it is cryptic, UTF-8 Romanian: the nucleus's
// "  26 +" is "26 de protoni", "  30 N" "30 de neutroni", the configuration line "configurația
// electronică 1S2+2S2+...". Empty for the texts that say what they are.
std::string ElementTextDescription(std::string_view text);

// What a label of the element screen says, UTF-8: its text as drawn and, where it is cryptic, what it
// means after a comma ("  26 +, 26 de protoni"). Screen readers speak names and texts, not always
// descriptions.
std::string LabelText(std::string_view text);

// Where the element screen's way back ("Înapoi la tabel") is, for a screen reader's click: the top
// left corner, where neither screen draws anything and a click on the table selects no cell.
inline constexpr Box kBackBox{0, 0, 21, 31};

// The session bus address that stands for "no bus": set when the user's session has none, so that
// libdbus (the bridge's, or SDL's) does not launch one, and read by the bridge as "do not ask".
inline constexpr char kNoSessionBus[] = "unix:path=/nonexistent";

// Whether an address names a session bus worth asking (set, non-empty, not kNoSessionBus).
bool NamesABus(const char* address);

// Before the window opens: when DBUS_SESSION_BUS_ADDRESS is unset, names the session's bus socket
// ($XDG_RUNTIME_DIR/bus) where there is one, and kNoSessionBus otherwise; and GLib's slice allocator
// to plain malloc (G_SLICE), unless the user says otherwise.
void ChooseSessionBus();

// A key as a screen reader hears it, in X's terms (what ATK's AtkKeyEventStruct carries).
struct KeyStroke {
  bool press = true;
  uint32_t keysym = 0;  // the symbol the key gives with the modifiers in `state`
  uint32_t state = 0;   // X's modifier and button mask at the event
  uint16_t keycode = 0;
  uint32_t time = 0;    // X's timestamp, in milliseconds
  std::string text;     // UTF-8: the character typed, else the keysym's name ("KP_Enter")
};

// Holds input in order while a screen reader judges keys: the window thread must not wait for it.
// Each key goes to the screen reader as it comes; the input it makes, and all input after it, waits
// until that key's verdict (or its deadline). A consumed key's own input is dropped. A key whose
// press was consumed stays the screen reader's to its release: the input of its repeats and of its
// release is dropped too, whatever their verdicts and even when no listener judges them any more
// (Unjudged); everything else runs in its order.
// A listener that misses a deadline costs that one deadline: the keys behind it go through with it.
// Thread-safe: the window thread gives keys and input, other threads verdicts and the clock. Input
// runs outside the hold's lock (it may wait on the window library's own locks) and never twice at
// once: the thread that lets held input through runs all that becomes free meanwhile.
class KeyHold {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a key waits for its verdict before it goes through as not consumed.
  explicit KeyHold(Clock::duration bound) : bound_(bound) {}

  // A key now being judged: returns its number for Verdict. Input given with ofKey from here on is
  // this key's own.
  uint64_t Key(uint16_t keycode, bool press, Clock::time_point now);

  // A key that no listener judges (none listens now). True: give its input with ofKey; the hold
  // drops it, in its turn, when the key is still the screen reader's (a repeat or the release of a
  // press it consumed). False: the key is the program's; its input is not a judged key's.
  bool Unjudged(uint16_t keycode, bool press);

  // The keys down now are not the screen reader's any more (the window lost the keyboard focus:
  // their releases go elsewhere, and what comes back pressed is pressed anew). In order with input.
  void ForgetPresses();

  // Runs `action` now when nothing is held, else after what is held. ofKey: the input the latest
  // key made (dropped with it), not a mouse event or the like.
  void Input(bool ofKey, std::function<void()> action);

  // The screen reader's verdict on a key; a number already settled (by its deadline) is ignored.
  void Verdict(uint64_t key, bool consumed);

  // Lets through the keys whose deadline has passed, and every key behind them; returns the next
  // deadline, if any is held.
  std::optional<Clock::time_point> Expire(Clock::time_point now);

  // Drops everything held, unrun (the window is closing: its input means nothing any more, and the
  // closing thread must not run what belongs to the window thread).
  void Discard();

  // Whether a key still waits for its verdict (a key let through is never worth asking about).
  bool Pending(uint64_t key) const;

  // Whether anything waits or runs (any thread; when false, nothing is queued or running).
  bool Holding() const { return holding_.load(std::memory_order_acquire); }

 private:
  enum class Verdicts : uint8_t { kPending, kPassed, kConsumed };
  struct Held {
    uint64_t key = 0;  // a key's mark (its number), or 0 for input
    bool ofKey = false;
    bool forget = false;  // ForgetPresses' mark
    std::function<void()> action;
  };
  struct Judged {
    uint64_t key = 0;
    uint16_t keycode = 0;
    bool press = true;
    Verdicts verdict = Verdicts::kPending;
    Clock::time_point deadline;
  };

  void Run(std::unique_lock<std::mutex>& guard);       // lets through what may go; lock_ held on entry
  std::vector<std::function<void()>> TakeReady();     // under lock_
  void Settle(uint16_t keycode, bool press, bool consumed);  // under lock_: a key leaves the hold
  Judged* Find(uint64_t key);
  const Judged* Find(uint64_t key) const;

  const Clock::duration bound_;
  mutable std::mutex lock_;
  std::deque<Held> held_;         // under lock_
  std::deque<Judged> judged_;     // under lock_: the keys held, oldest first
  std::set<uint16_t> consumedPresses_;  // under lock_: keys whose press was consumed, until released
  uint64_t nextKey_ = 1;          // under lock_
  bool dropping_ = false;         // under lock_: the latest key let through is dropped with its input
  bool running_ = false;          // under lock_: a thread is running input let through
  std::atomic<bool> holding_{false};
  std::atomic<bool> owing_{false};  // consumedPresses_ is not empty: Unjudged must look
};

}  // namespace display::access
