// The screen facts' rules, without a server: Xft.dpi as Xrm reads it, the monitor the window opens
// on, the part of it the window may cover, and where the frame goes.
#include "display/screen_x11.h"

#include <gtest/gtest.h>

#include <ostream>

namespace display::x11 {

// Google Test finds PrintTo by argument-dependent lookup in Rect's own namespace, so it sits
// outside the unnamed namespace; failed comparisons of Rects then print as "width x height at x,
// y" instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* out) { *out << r.width << " x " << r.height << " at " << r.x << ", " << r.y; }

namespace {

// Lines are read as an X resource database: the tighter binding Xft.dpi beats *dpi in either
// order, a later line for the same name replaces an earlier one, and a value that is not a number,
// is zero or negative, or is as large as 99999999 gives 0, as does a name outside Xft such as
// Xterm.dpi.
TEST(ScreenX11, XftDpiAsXrmReadsIt) {
  const struct {
    const char* resources;
    double dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144.5\nXft.hinting:\t1\n", 144.5},
      {"Xft.dpi: 96", 96},
      {"*dpi:\t192\n", 192},                        // any program's dpi: libXft's too
      {"Xft*dpi:\t192\n", 192},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},       // the last line wins
      {"*dpi:\t96\nXft.dpi:\t192\n", 192},          // the tighter binding wins
      {"Xft.dpi:\t192\n*dpi:\t96\n", 192},
      {"", 0},
      {"Xft.antialias:\t1\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t0\n", 0},
      {"Xft.dpi:\t-96\n", 0},
      {"Xft.dpi:\t99999999\n", 0},
      {"NotXft.dpi:\t192\n", 0},
      {"Xterm.dpi:\t192\n", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(XftDpi(c.resources), c.dpi) << c.resources;
}

// Two 1280 x 1024 monitors side by side.
ScreenFacts TwoMonitors() {
  // The screen spans both monitors, 2560 x 1024; each monitor is its area and whether it is marked
  // primary, here only the right one.
  ScreenFacts facts;
  facts.screen = {0, 0, 2560, 1024};
  facts.monitors = {{{0, 0, 1280, 1024}, false}, {{1280, 0, 1280, 1024}, true}};
  return facts;
}

// The pointer's monitor comes first, then the primary, then the first listed; -1, -1 stands for a
// pointer on another screen, and x = 1280 falls on the right monitor, so a monitor's left edge
// belongs to it and its right edge does not.
TEST(ScreenX11, TheMonitorHoldingThePointerElseThePrimary) {
  const struct {
    int pointerX, pointerY;
    bool primaryMarked;
    Rect monitor;
    Chosen why;
  } cases[] = {
      {100, 100, true, {0, 0, 1280, 1024}, Chosen::kPointer},
      {1280, 0, true, {1280, 0, 1280, 1024}, Chosen::kPointer},
      {-1, -1, true, {1280, 0, 1280, 1024}, Chosen::kPrimary},  // the pointer on another screen
      {-1, -1, false, {0, 0, 1280, 1024}, Chosen::kFirst},
  };
  for (const auto& c : cases) {
    ScreenFacts facts = TwoMonitors();
    // Each case starts from fresh facts, so the primary mark set here does not leak into the next
    // case.
    facts.monitors[1].primary = c.primaryMarked;
    facts.pointerX = c.pointerX;
    facts.pointerY = c.pointerY;
    Chosen why = Chosen::kFirst;
    EXPECT_EQ(ChooseMonitor(facts, &why).area, c.monitor) << c.pointerX;
    EXPECT_EQ(why, c.why) << c.pointerX;
  }
}

// A panel's strut is its thickness from that edge of the whole screen and the inclusive span along
// the edge it covers; Left(40, 0, 1023) covers rows 0 to 1023, Bottom(48, 0, 1279) only the
// columns of the left monitor.
Strut Left(int width, int start, int end) {
  Strut s;
  s.left = width, s.leftStart = start, s.leftEnd = end;
  return s;
}
Strut Bottom(int height, int start, int end) {
  Strut s;
  s.bottom = height, s.bottomStart = start, s.bottomEnd = end;
  return s;
}

// A strut cuts only the monitor whose part of the edge it covers, and the work area cuts a monitor
// too unless a panel on the other monitor explains the cut: with a work area 724 high and a
// 300-pixel bottom panel on the left monitor (1024 - 300 = 724), the right monitor keeps all 1024
// rows, but a work area of 700 is more than that panel explains and cuts it to 700; an unexplained
// band at the top (y 30) moves and shortens it to 994.
TEST(ScreenX11, TheUsableAreaIsTheMonitorLessItsPanelsWithinTheWorkArea) {
  const struct {
    const char* name;
    Rect workArea;
    std::vector<Strut> struts;
    Rect monitor;
    Rect usable;
  } cases[] = {
      {"Nothing published", {}, {}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
      {"Work area", {0, 0, 2560, 976}, {}, {1280, 0, 1280, 1024}, {1280, 0, 1280, 976}},
      {"Bottom panel on this monitor", {}, {Bottom(48, 0, 1279)}, {0, 0, 1280, 1024}, {0, 0, 1280, 976}},
      {"Bottom panel on the other monitor", {}, {Bottom(48, 0, 1279)}, {1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}},
      {"Left panel", {}, {Left(40, 0, 1023)}, {0, 0, 1280, 1024}, {40, 0, 1240, 1024}},
      {"Left panel on the left monitor only", {}, {Left(40, 0, 1023)}, {1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}},
      {"Both panels and the work area", {40, 0, 2520, 976}, {Left(40, 0, 1023), Bottom(48, 0, 1279)},
       {0, 0, 1280, 1024}, {40, 0, 1240, 976}},
      {"A work area elsewhere is ignored", {3000, 0, 100, 100}, {}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
      // One work area for both monitors, cut by a panel on one of them: the other keeps its height.
      {"Work area cut by a panel on the other monitor", {0, 0, 2560, 724}, {Bottom(300, 0, 1279)},
       {1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}},
      {"Work area cut by a panel on this monitor", {0, 0, 2560, 724}, {Bottom(300, 0, 1279)}, {0, 0, 1280, 1024},
       {0, 0, 1280, 724}},
      {"Work area cut by a left panel on the other monitor", {40, 0, 2520, 1024}, {Left(40, 0, 1023)},
       {1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}},
      {"The window manager keeps more than the panel", {0, 0, 2560, 700}, {Bottom(300, 0, 1279)},
       {1280, 0, 1280, 1024}, {1280, 0, 1280, 700}},
      {"A band no panel explains", {0, 30, 2560, 946}, {Bottom(48, 0, 1279)}, {1280, 0, 1280, 1024},
       {1280, 30, 1280, 994}},
  };
  // An empty workArea stands for none published.
  for (const auto& c : cases) {
    ScreenFacts facts = TwoMonitors();
    facts.workArea = c.workArea;
    facts.struts = c.struts;
    EXPECT_EQ(UsableArea(c.monitor, facts), c.usable) << c.name;
  }
}

// The extents add left, right, top and bottom borders: 1280 x 960 with 1, 1, 23, 1 makes a 1282 x
// 984 frame, placed at (1920 - 1282) / 2 = 319 and (1032 - 984) / 2 = 24; when the frame is wider
// than the usable area it goes to that area's left edge, here x = 1280, still centred vertically
// at (1024 - 984) / 2 = 20.
TEST(ScreenX11, TheFrameIsCentredInTheUsableArea) {
  const struct {
    Rect usable;
    int width, height;
    Extents extents;
    Rect frame;
  } cases[] = {
      {{0, 0, 1024, 768}, 640, 480, {}, {192, 144, 640, 480}},
      {{0, 0, 1920, 1032}, 1280, 960, {1, 1, 23, 1}, {319, 24, 1282, 984}},  // above a 48-pixel panel
      {{40, 0, 1880, 1080}, 1280, 960, {1, 1, 23, 1}, {339, 48, 1282, 984}},
      {{1280, 0, 1280, 1024}, 1280, 960, {1, 1, 23, 1}, {1280, 20, 1282, 984}},  // too wide: at the left edge
  };
  for (const auto& c : cases) EXPECT_EQ(FramePlace(c.usable, c.width, c.height, c.extents), c.frame) << c.width;
}

}  // namespace
}  // namespace display::x11
