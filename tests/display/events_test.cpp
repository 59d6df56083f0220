// SDL's event recorder without a window: events in the order the filter takes them, and the mouse
// state they leave. Touch keeps SDL's own position; on a Wayland output with a scale a position
// lands on the page pixel drawn there.
#include "display/events_sdl.h"
#include "display/graph.h"
#include "display/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

SDL_Event Button(bool down, int x, int y, Uint32 which) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override { display::input::Reset(); }
  void TearDown() override { display::input::Reset(); }
};

// A tap makes SDL's buttons with no X button behind them: they stand where SDL puts them.
TEST_F(Recorder, ATapStandsWhereSdlPutsIt) {
  display::events::Recorder recorder;
  recorder.Place(1, 640, 480);
  recorder.Take(Button(true, 30, 40, SDL_TOUCH_MOUSEID));
  recorder.Take(Button(false, 30, 40, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(GetMouseButtons(), 1);  // the click is seen once
  EXPECT_EQ(GetMouseButtons(), 0);
  EXPECT_EQ(GetMouseX(), 30);
  EXPECT_EQ(GetMouseY(), 40);
  EXPECT_TRUE(display::input::QueuedKeyBytes().empty());
}

// On a Wayland output with a scale SDL counts in logical units, `density` device pixels each, and
// the picture is placed in device pixels: a position stands for the device pixel at its unit's centre.
struct DensityCase {
  const char* name;
  double scale, density;
  int width, height;  // the window, in SDL's units
  int x, y;           // a motion there
  int pageX, pageY;   // the page pixel it lands on
};

void PrintTo(const DensityCase& c, std::ostream* out) { *out << c.name; }

class RecorderAtDensity : public ::testing::TestWithParam<DensityCase> {
 protected:
  void SetUp() override { display::input::Reset(); }
  void TearDown() override { display::input::Reset(); }
};

TEST_P(RecorderAtDensity, MotionsLandOnThePagePixelDrawnThere) {
  const DensityCase& c = GetParam();
  display::events::Recorder recorder;
  recorder.Place(c.scale, c.width, c.height, c.density);
  recorder.Take(Motion(c.x, c.y));
  recorder.Settle();
  EXPECT_EQ(GetMouseX(), c.pageX);
  EXPECT_EQ(GetMouseY(), c.pageY);
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, RecorderAtDensity,
    ::testing::Values(
        // 1280 x 960 device pixels: the page pixel under each logical point.
        DensityCase{"Scale2", 2, 2, 640, 480, 272, 177, 272, 177},
        // 2000 x 1400 pixels: the picture at scale 2, centred 360 and 220 pixels in.
        DensityCase{"Scale2InALargerWindow", 2, 2, 1000, 700, 190, 115, 10, 5},
        // 1200 x 900 pixels: the picture at 1.875, the largest step that fits; the point (300, 225) is
        // pixel (601, 451), in page column 321 (pixels 601 to 602) and row 241.
        DensityCase{"Scale2InASmallerWindow", 2, 2, 600, 450, 300, 225, 321, 241}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
