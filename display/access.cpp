// The accessibility bridge's plain parts: names, descriptions, extents and the session bus choice.
#include "display/access.h"

#include "display/cp1252.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace display::access {

Extents InWindow(const Box& box, const Placement& placement) {
  if (box.Empty()) return Extents{};
  const int scale = placement.scale < 1 ? 1 : placement.scale;
  return Extents{box.left * scale + placement.offsetX, box.top * scale + placement.offsetY,
                 (box.right - box.left + 1) * scale, (box.bottom - box.top + 1) * scale};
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

bool NamesABus(const char* address) {
  return address != nullptr && *address != '\0' && std::strcmp(address, kNoSessionBus) != 0;
}

void ChooseSessionBus() {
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
  held_.push_back(Held{key, false, nullptr});
  holding_.store(true, std::memory_order_release);
  return key;
}

void KeyHold::Input(bool ofKey, std::function<void()> action) {
  std::lock_guard guard(lock_);
  if (held_.empty()) {
    if (!(ofKey && dropping_)) action();
    return;
  }
  held_.push_back(Held{0, ofKey, std::move(action)});
}

void KeyHold::Verdict(uint64_t key, bool consumed) {
  std::lock_guard guard(lock_);
  Judged* judged = Find(key);
  if (judged == nullptr || judged->verdict != Verdicts::kPending) return;
  judged->verdict = consumed ? Verdicts::kConsumed : Verdicts::kPassed;
  Flush();
}

std::optional<KeyHold::Clock::time_point> KeyHold::Expire(Clock::time_point now) {
  std::lock_guard guard(lock_);
  for (Judged& judged : judged_) {
    if (judged.verdict == Verdicts::kPending && judged.deadline <= now) judged.verdict = Verdicts::kPassed;
  }
  Flush();
  std::optional<Clock::time_point> next;
  for (const Judged& judged : judged_) {
    if (judged.verdict == Verdicts::kPending && (!next || judged.deadline < *next)) next = judged.deadline;
  }
  return next;
}

KeyHold::Judged* KeyHold::Find(uint64_t key) {
  for (Judged& judged : judged_) {
    if (judged.key == key) return &judged;
  }
  return nullptr;
}

void KeyHold::Flush() {
  while (!held_.empty()) {
    Held& next = held_.front();
    if (next.key != 0) {
      const Judged& judged = judged_.front();  // keys leave both queues in the same order
      if (judged.verdict == Verdicts::kPending) break;
      const bool consumed = judged.verdict == Verdicts::kConsumed;
      if (judged.press) {
        dropping_ = consumed;
        if (consumed) consumedPresses_.insert(judged.keycode);
      } else {
        // The program never saw this key go down, so it must not see it come up either.
        dropping_ = consumed || consumedPresses_.erase(judged.keycode) > 0;
      }
      judged_.pop_front();
    } else if (!(next.ofKey && dropping_)) {
      next.action();
    }
    held_.pop_front();
  }
  holding_.store(!held_.empty(), std::memory_order_release);
}

}  // namespace display::access
