// What the desktop's accessibility bridge shows, as plain functions: the names and descriptions of
// the table's cells, and where a box of the page lies on the screen. No ATK here, so it is testable.
#pragma once

#include "display/core.h"
#include "display/describe.h"

#include <string>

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

// The session bus address that stands for "no bus": set when the user's session has none, so that
// libdbus (in SDL) does not launch one, and read by the bridge as "do not ask".
inline constexpr char kNoSessionBus[] = "unix:path=/nonexistent";

// Whether an address names a session bus worth asking (set, non-empty, not kNoSessionBus).
bool NamesABus(const char* address);

// Before SDL starts: when DBUS_SESSION_BUS_ADDRESS is unset, names the session's bus socket
// ($XDG_RUNTIME_DIR/bus) where there is one, and kNoSessionBus otherwise.
void ChooseSessionBus();

}  // namespace display::access
