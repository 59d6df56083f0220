// The accessibility bridge's plain parts: names, descriptions, extents and the session bus choice.
#include "display/access.h"

#include "display/cp1252.h"
#include "display/present.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace display::access {

Extents InWindow(const Box& box, const Placement& placement) {
  if (box.Empty()) return Extents{};
  // The box's scaled edges, as the picture draws them (display/record.h).
  const present::PictureSize size = present::SizeAt(placement.scale);
  const auto column = [&](int x) { return static_cast<int>(int64_t{x} * size.width / kWidth); };
  const auto row = [&](int y) { return static_cast<int>(int64_t{y} * size.height / kHeight); };
  const int left = column(box.left), top = row(box.top);
  return Extents{left + placement.offsetX, top + placement.offsetY, column(box.right + 1) - left,
                 row(box.bottom + 1) - top};
}

Extents OnScreen(const Box& box, const Placement& placement) {
  Extents extents = InWindow(box, placement);
  if (box.Empty()) return extents;
  extents.x += placement.windowX;
  extents.y += placement.windowY;
  return extents;
}

std::string CellName(const DescribedCell& cell) { return cp1252::ToUtf8(cell.name + " (" + cell.symbol + ")"); }

std::string CellDescription(const DescribedCell& cell) {
  // Written as UTF-8 bytes: the screens' code page has no a with breve.
  std::string description = "num\xC4\x83rul atomic " + std::to_string(cell.z);
  if (!cell.mass.empty()) description += ", masa atomic\xC4\x83 " + cp1252::ToUtf8(cell.mass);
  return description;
}

namespace {

// A count of things in Romanian: "1 proton", "19 protoni", "20 de protoni" ("de" from 20 on, and
// again after each hundred's 20, as in "120 de protoni" but "101 protoni").
std::string Count(long n, const char* one, const char* many) {
  if (n == 1) return "1 " + std::string(one);
  const long rest = n % 100;
  const bool de = n >= 20 && (rest == 0 || rest >= 20);
  return std::to_string(n) + (de ? " de " : " ") + many;
}

// The number a text shows before its last word ("  26 +"), or -1.
long LeadingNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  const size_t end = text.find(' ', first);
  if (first == std::string_view::npos || end == std::string_view::npos || end == first) return -1;
  long n = 0;
  for (size_t i = first; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// The configuration line: subshells such as "1S2" joined by "+", nothing else.
bool IsConfiguration(std::string_view text) {
  if (text.empty() || text.front() < '1' || text.front() > '9') return false;
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '+' || c == 'S' || c == 'P' || c == 'D' || c == 'F';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::string ElementTextDescription(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return "";
  const std::string_view shown = text.substr(0, last + 1);
  const long n = LeadingNumber(shown);
  if (n >= 0 && shown.ends_with(" +")) return Count(n, "proton", "protoni");
  if (n >= 0 && shown.ends_with(" N")) return Count(n, "neutron", "neutroni");
  // Written as UTF-8 bytes: the screens' code page has no s with comma below nor a with breve.
  if (IsConfiguration(shown)) return "configura\xC8\x9Bia electronic\xC4\x83 " + std::string(shown);
  return "";
}

std::string LabelText(std::string_view text) {
  std::string meaning = ElementTextDescription(text);
  std::string said = cp1252::ToUtf8(text);
  if (meaning.empty()) return said;
  // Said once: "1S2+2S2, configurația electronică", not the configuration twice.
  const size_t last = text.find_last_not_of(' ');
  const std::string_view shown = text.substr(0, last + 1);
  if (meaning.ends_with(" " + std::string(shown))) meaning.resize(meaning.size() - shown.size() - 1);
  return said + ", " + meaning;
}

bool NamesABus(const char* address) {
  return address != nullptr && *address != '\0' && std::strcmp(address, kNoSessionBus) != 0;
}

void ChooseSessionBus() {
  // GLib before 2.76 keeps what its slice allocator frees in caches of its own for good: the
  // bridge's objects of every screen a screen reader was told of would stay resident. With plain
  // malloc their memory goes back once the bridge's leases let them go.
  setenv("G_SLICE", "always-malloc", 0);
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  // libdbus and GDBus look for the session's socket there when the variable is unset; naming it
  // keeps that bus, and naming none spares libdbus its auto-launch (forking dbus-launch).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat facts;
    if (stat(socket.c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode) && facts.st_uid == geteuid()) {
      setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 0);
      return;
    }
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 0);
}

uint64_t KeyHold::Key(uint16_t keycode, bool press, Clock::time_point now) {
  std::lock_guard guard(lock_);
  const uint64_t key = nextKey_++;
  judged_.push_back(Judged{key, keycode, press, Verdicts::kPending, now + bound_});
  held_.push_back(Held{key, false, false, nullptr});
  holding_.store(true, std::memory_order_release);
  return key;
}

bool KeyHold::Unjudged(uint16_t keycode, bool press) {
  // Without a screen reader, or once it has left and its keys are up, this costs two atomic loads.
  if (!holding_.load(std::memory_order_acquire) && !owing_.load(std::memory_order_acquire)) return false;
  std::lock_guard guard(lock_);
  if (!held_.empty() || running_) {
    // Behind keys still judged: settled in its turn, which may yet make it the screen reader's.
    const uint64_t key = nextKey_++;
    judged_.push_back(Judged{key, keycode, press, Verdicts::kPassed, Clock::time_point{}});
    held_.push_back(Held{key, false, false, nullptr});
    holding_.store(true, std::memory_order_release);
    return true;
  }
  if (!consumedPresses_.contains(keycode)) return false;
  Settle(keycode, press, false);
  return true;
}

void KeyHold::ForgetPresses() {
  std::lock_guard guard(lock_);
  if (held_.empty() && !running_) {
    consumedPresses_.clear();
    owing_.store(false, std::memory_order_release);
    return;
  }
  held_.push_back(Held{0, false, true, nullptr});
  holding_.store(true, std::memory_order_release);
}

void KeyHold::Input(bool ofKey, std::function<void()> action) {
  {
    std::lock_guard guard(lock_);
    if (!held_.empty() || running_) {
      held_.push_back(Held{0, ofKey, false, std::move(action)});
      return;
    }
    if (ofKey && dropping_) return;
  }
  action();  // nothing waits, and only this thread gives input
}

void KeyHold::Verdict(uint64_t key, bool consumed) {
  std::unique_lock guard(lock_);
  Judged* judged = Find(key);
  if (judged == nullptr || judged->verdict != Verdicts::kPending) return;
  judged->verdict = consumed ? Verdicts::kConsumed : Verdicts::kPassed;
  Run(guard);
}

std::optional<KeyHold::Clock::time_point> KeyHold::Expire(Clock::time_point now) {
  std::unique_lock guard(lock_);
  // Verdicts come in order, so the keys behind one that is overdue wait on the same stalled
  // listener: they go with it rather than each waiting its own deadline.
  bool overdue = false;
  for (Judged& judged : judged_) {
    if (judged.verdict != Verdicts::kPending) continue;
    overdue = overdue || judged.deadline <= now;
    if (overdue) judged.verdict = Verdicts::kPassed;
  }
  Run(guard);
  std::optional<Clock::time_point> next;
  for (const Judged& judged : judged_) {
    if (judged.verdict == Verdicts::kPending && (!next || judged.deadline < *next)) next = judged.deadline;
  }
  return next;
}

void KeyHold::Discard() {
  std::lock_guard guard(lock_);
  held_.clear();
  judged_.clear();
  dropping_ = false;
  holding_.store(running_, std::memory_order_release);
}

bool KeyHold::Pending(uint64_t key) const {
  std::lock_guard guard(lock_);
  const Judged* judged = Find(key);
  return judged != nullptr && judged->verdict == Verdicts::kPending;
}

KeyHold::Judged* KeyHold::Find(uint64_t key) {
  for (Judged& judged : judged_) {
    if (judged.key == key) return &judged;
  }
  return nullptr;
}

const KeyHold::Judged* KeyHold::Find(uint64_t key) const {
  for (const Judged& judged : judged_) {
    if (judged.key == key) return &judged;
  }
  return nullptr;
}

void KeyHold::Settle(uint16_t keycode, bool press, bool consumed) {
  if (press) {
    // A press of a key whose press was consumed and not yet released is its auto-repeat.
    dropping_ = consumed || consumedPresses_.contains(keycode);
    if (consumed) consumedPresses_.insert(keycode);
  } else {
    // The program never saw this key go down, so it must not see it come up either.
    dropping_ = consumedPresses_.erase(keycode) > 0 || consumed;
  }
  owing_.store(!consumedPresses_.empty(), std::memory_order_release);
}

std::vector<std::function<void()>> KeyHold::TakeReady() {
  std::vector<std::function<void()>> ready;
  while (!held_.empty()) {
    Held& next = held_.front();
    if (next.key != 0) {
      const Judged& judged = judged_.front();  // keys leave both queues in the same order
      if (judged.verdict == Verdicts::kPending) break;
      Settle(judged.keycode, judged.press, judged.verdict == Verdicts::kConsumed);
      judged_.pop_front();
    } else if (next.forget) {
      consumedPresses_.clear();
      owing_.store(false, std::memory_order_release);
    } else if (!(next.ofKey && dropping_)) {
      ready.push_back(std::move(next.action));
    }
    held_.pop_front();
  }
  return ready;
}
void KeyHold::Run(std::unique_lock<std::mutex>& guard) {
  if (running_) return;  // the running thread takes what became free before it stops
  running_ = true;
  for (std::vector<std::function<void()>> ready = TakeReady(); !ready.empty(); ready = TakeReady()) {
    guard.unlock();
    for (const std::function<void()>& action : ready) action();
    guard.lock();
  }
  running_ = false;
  holding_.store(!held_.empty(), std::memory_order_release);
}

}  // namespace display::access
