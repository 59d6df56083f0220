// The accessibility bridge's plain parts: where a page box lies for assistive technology (scale,
// offset, window position), the names a cell is read by, and which session bus addresses count.
#include "display/access.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using display::Box;
using display::access::Extents;
using display::access::Placement;

struct MappingCase {
  const char* what;
  Box box;
  Placement placement;
  Extents window;
  Extents screen;
};

TEST(AccessExtents, PageBoxesThroughScaleOffsetAndWindowPosition) {
  const MappingCase cases[] = {
      {"iron's cell at scale 1", Box{256, 156, 288, 195}, Placement{100, 50, 640, 480, 1, 0, 0},
       Extents{256, 156, 33, 40}, Extents{356, 206, 33, 40}},
      {"HiDPI: each pixel a 2 x 2 block", Box{256, 156, 288, 195}, Placement{10, 20, 1280, 960, 2, 0, 0},
       Extents{512, 312, 66, 80}, Extents{522, 332, 66, 80}},
      {"a picture centred in a larger window", Box{0, 0, 639, 479}, Placement{0, 0, 1400, 1000, 2, 60, 20},
       Extents{60, 20, 1280, 960}, Extents{60, 20, 1280, 960}},
      {"at 150 %: the box's scaled edges", Box{256, 156, 288, 195}, Placement{10, 20, 960, 720, 1.5, 0, 0},
       Extents{384, 234, 49, 60}, Extents{394, 254, 49, 60}},
      {"an empty box stays empty", Box{5, 5, 4, 4}, Placement{100, 100, 640, 480, 1, 0, 0}, Extents{}, Extents{}},
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(display::access::InWindow(c.box, c.placement), c.window) << c.what;
    EXPECT_EQ(display::access::OnScreen(c.box, c.placement), c.screen) << c.what;
  }
}

TEST(AccessNames, CellsByNameAndSymbolDescribedByNumberAndMassAsShown) {
  display::DescribedCell cell;
  cell.z = 26;
  cell.symbol = "FE";
  cell.name = "FIER";
  cell.mass = "55.85";
  EXPECT_EQ(display::access::CellName(cell), "FIER (FE)");
  EXPECT_EQ(display::access::CellDescription(cell), "num\xC4\x83rul atomic 26, masa atomic\xC4\x83 55.85");
  cell.z = 118;
  cell.symbol = "OG";
  cell.name = "OGANESSON";
  cell.mass = "";  // unknown: the cell shows none
  EXPECT_EQ(display::access::CellDescription(cell), "num\xC4\x83rul atomic 118");
}

TEST(AccessSessionBus, OnlyANamedRealBusIsAsked) {
  EXPECT_FALSE(display::access::NamesABus(nullptr));
  EXPECT_FALSE(display::access::NamesABus(""));
  EXPECT_FALSE(display::access::NamesABus(display::access::kNoSessionBus));
  EXPECT_TRUE(display::access::NamesABus("unix:path=/run/user/1000/bus"));
}

// Unset, with no socket in the runtime directory: no bus is named, so libdbus launches none.
TEST(AccessSessionBus, TheSessionsSocketOrNone) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string keep = saved != nullptr ? saved : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keepRuntime = runtime != nullptr ? runtime : "";
  setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
  display::access::ChooseSessionBus();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), display::access::kNoSessionBus);
  // Unset, with the session's socket in the runtime directory: that bus, as libdbus would find it.
  char directory[] = "/tmp/tp-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string socketPath = std::string(directory) + "/bus";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  setenv("XDG_RUNTIME_DIR", directory, 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  display::access::ChooseSessionBus();
  EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), "unix:path=" + socketPath);
  close(listener);
  unlink(socketPath.c_str());
  rmdir(directory);
  // A bus the user named stays.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/named", 1);
  display::access::ChooseSessionBus();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/tmp/named");
  if (saved != nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1); else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (runtime != nullptr) setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
