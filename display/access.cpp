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

}  // namespace display::access
