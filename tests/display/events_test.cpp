// The event recorder without a window: the X server's key events and SDL's events made of them, in
// the order the window thread's filter takes them, and the key entries they leave. Keys already down
// when the window gains the focus add nothing; every key pressed in the window adds its entry.
#include "display/events_sdl.h"
#include "display/graph.h"
#include "display/input.h"
#include "display/sdl_library.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One event as the filter takes it: an X event (the filter sees it before SDL makes its own of it)
// or one of SDL's.
struct Step {
  enum Kind { kFocusIn, kKeymap, kXPress, kXRelease, kXButton, kXOther, kSdl } kind;
  std::vector<uint8_t> keycodes;  // the keymap's keys down, or the one key pressed or released
  bool silent = false;            // a released key that adds nothing (a modifier, a lock)
  SDL_Event sdl{};
  int x = 0, y = 0;               // an X button's window position
};

constexpr uint8_t kReturn = 36, kLetterA = 38, kTab = 23, kAlt = 64, kDead = 34;

Step FocusIn() { return {Step::kFocusIn, {}}; }
Step Keymap(std::vector<uint8_t> down) { return {Step::kKeymap, std::move(down)}; }
Step XPress(uint8_t keycode) { return {Step::kXPress, {keycode}}; }
Step XRelease(uint8_t keycode, bool silent = false) { return {Step::kXRelease, {keycode}, silent}; }
Step XOther() { return {Step::kXOther, {}}; }

// An X button event at its window position and SDL's event made of it, at SDL's position.
std::vector<Step> Button(bool down, Uint8 button, int xX, int xY, int sdlX, int sdlY, Uint32 which = 0) {
  Step x{Step::kXButton, {}};
  x.x = xX;
  x.y = xY;
  Step sdl{Step::kSdl, {}};
  sdl.sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  sdl.sdl.button.button = button;
  sdl.sdl.button.which = which;
  sdl.sdl.button.x = sdlX;
  sdl.sdl.button.y = sdlY;
  if (which == SDL_TOUCH_MOUSEID) return {sdl};  // touch: no X button
  return {x, sdl};
}

Step Motion(int x, int y) {
  Step step{Step::kSdl, {}};
  step.sdl.type = SDL_MOUSEMOTION;
  step.sdl.motion.x = x;
  step.sdl.motion.y = y;
  return step;
}

Step KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  Step step{Step::kSdl, {}};
  step.sdl.type = SDL_KEYDOWN;
  step.sdl.key.state = SDL_PRESSED;
  step.sdl.key.repeat = repeat;
  step.sdl.key.keysym.sym = sym;
  step.sdl.key.keysym.mod = mod;
  return step;
}

Step KeyUp(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  Step step = KeyDown(sym, mod);
  step.sdl.type = SDL_KEYUP;
  step.sdl.key.state = SDL_RELEASED;
  return step;
}

Step Text(const char* utf8) {
  Step step{Step::kSdl, {}};
  step.sdl.type = SDL_TEXTINPUT;
  SDL_strlcpy(step.sdl.text.text, utf8, sizeof step.sdl.text.text);
  return step;
}

Step FocusGained() {
  Step step{Step::kSdl, {}};
  step.sdl.type = SDL_WINDOWEVENT;
  step.sdl.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  return step;
}

// The X press of a key and what SDL makes of it: its key down, then its text if it types one.
std::vector<Step> Pressed(uint8_t keycode, SDL_Keycode sym, const char* text = nullptr, Uint8 repeat = 0) {
  std::vector<Step> steps = {XPress(keycode), KeyDown(sym, KMOD_NONE, repeat)};
  if (text != nullptr) steps.push_back(Text(text));
  return steps;
}

std::vector<Step> Released(uint8_t keycode, SDL_Keycode sym) { return {XRelease(keycode), KeyUp(sym)}; }

// The window gains the focus with these keys down, as X and then SDL report it.
std::vector<Step> Focus(std::vector<uint8_t> down) { return {FocusIn(), FocusGained(), Keymap(std::move(down))}; }

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<uint8_t> queued;
  std::vector<uint16_t> buttonReads = {};  // then GetMouseButtons reads these, in order
  int x = 0, y = 0;                        // and the position after them
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Recorder : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    display::input::Reset();
    std::string why;
    ASSERT_TRUE(display::libsdl.Load(why)) << why;  // the focus reads SDL's modifier state
  }
  void TearDown() override { display::input::Reset(); }
};

TEST_P(Recorder, LeavesTheEntriesAndTheMouseState) {
  display::events::Recorder recorder;
  recorder.Place(1, 640, 480);
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::kFocusIn:
        recorder.TakeFocusIn();
        break;
      case Step::kKeymap: {
        std::array<uint8_t, 32> keys{};
        for (const uint8_t code : step.keycodes) keys[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
        recorder.TakeKeymap(keys);
        break;
      }
      case Step::kXPress:
        recorder.TakeKeyPress(step.keycodes[0]);
        break;
      case Step::kXRelease:
        recorder.TakeKeyRelease(step.keycodes[0], step.silent);
        break;
      case Step::kXButton:
        recorder.TakeXButton(step.x, step.y);
        break;
      case Step::kXOther:
        recorder.TakeOtherXEvent();
        break;
      case Step::kSdl:
        recorder.Take(step.sdl);
        break;
    }
  }
  recorder.Settle();
  EXPECT_EQ(display::input::QueuedKeyBytes(), GetParam().queued);
  for (const uint16_t buttons : GetParam().buttonReads) EXPECT_EQ(GetMouseButtons(), buttons);
  EXPECT_EQ(GetMouseX(), GetParam().x);
  EXPECT_EQ(GetMouseY(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAtFocus, Recorder,
    ::testing::Values(
        // Enter held from the launcher: released before it repeats, then a letter typed.
        Case{"EnterReleasedBeforeItRepeats",
             Join({Focus({kReturn}), {XRelease(kReturn)}, Pressed(kLetterA, 'a', "a"), Released(kLetterA, 'a')}),
             {'a'}},
        // Held long enough to repeat: SDL makes presses of the repeat, the first with no repeat flag.
        Case{"EnterHeldAndRepeating",
             Join({Focus({kReturn}), Pressed(kReturn, SDLK_RETURN), Pressed(kReturn, SDLK_RETURN, nullptr, 1),
                   Released(kReturn, SDLK_RETURN)}),
             {}},
        Case{"ALetterHeldTypesNothing",
             Join({Focus({kLetterA}), Pressed(kLetterA, 'a', "a"), Pressed(kLetterA, 'a', "a", 1),
                   Released(kLetterA, 'a')}),
             {}},
        Case{"ItsNextPressCounts",
             Join({Focus({kReturn}), Pressed(kReturn, SDLK_RETURN), Released(kReturn, SDLK_RETURN),
                   Pressed(kReturn, SDLK_RETURN), Pressed(kReturn, SDLK_RETURN, nullptr, 1)}),
             {13, 13}},
        // Alt+Tab into the window: Tab (and Alt) still down at the focus, released in it.
        Case{"AltTabIntoTheWindow",
             Join({Focus({kAlt, kTab}), {XRelease(kTab)}, {XRelease(kAlt, true)}}),
             {}},
        // A key pressed while another is held from before counts at once, and repeats.
        Case{"AKeyPressedWhileAnotherIsHeld",
             Join({Focus({kReturn}), Pressed(kReturn, SDLK_RETURN), Pressed(kLetterA, 'a', "a"),
                   Pressed(kLetterA, 'a', "a", 1), Pressed(kReturn, SDLK_RETURN, nullptr, 1)}),
             {'a', 'a'}},
        // Keys that reach the window only by their release, or as a dead key, still add their entry.
        Case{"AKeySdlHasNoEventForCountsByItsRelease",
             Join({Focus({kReturn}), {XPress(kDead), XOther(), XRelease(kDead)}}),
             {0, 0}},
        Case{"ADeadKeyCountsWhileAnotherIsHeld",
             Join({Focus({kReturn}), Pressed(kReturn, SDLK_RETURN), Pressed(kDead, SDLK_UNKNOWN),
                   Released(kDead, SDLK_UNKNOWN)}),
             {0, 0}},
        // The keymap after the pointer comes in, with no focus change, is not the focus's.
        Case{"AKeymapWithoutAFocusChangesNothing",
             Join({Focus({}), Pressed(kLetterA, 'a', "a"), {XOther(), Keymap({kLetterA})},
                   Pressed(kLetterA, 'a', "a", 1)}),
             {'a', 'a'}},
        // A key pressed in the window and still down when the focus comes back is the window's.
        Case{"AKeyPressedHereStaysTheWindows",
             Join({Focus({}), Pressed(kLetterA, 'a', "a"), Focus({kLetterA}), Pressed(kLetterA, 'a', "a", 1)}),
             {'a', 'a'}}),
    [](const auto& test) { return std::string(test.param.name); });

// SDL does not capture the pointer, so it gives a button event the last position it knows, clamped to
// the window; the X server's own position goes with it. A release outside the window (the X server's
// grab sends it to the window) leaves the state as it was until the next event inside.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Recorder,
    ::testing::Values(
        Case{"AClickWhereTheXServerSaysItWas",
             Join({Button(true, SDL_BUTTON_LEFT, 100, 50, 99, 49), Button(false, SDL_BUTTON_LEFT, 100, 50, 99, 49)}),
             {}, {1, 0}, 100, 50},
        Case{"AReleaseOutsideLeavesTheState",
             Join({Button(true, SDL_BUTTON_LEFT, 10, 10, 10, 10), Button(false, SDL_BUTTON_LEFT, -5, 10, 0, 10)}),
             {}, {1, 1}, 10, 10},
        Case{"TheNextEventInsideWritesItAgain",
             Join({Button(true, SDL_BUTTON_LEFT, 10, 10, 10, 10), Button(false, SDL_BUTTON_LEFT, 700, 10, 639, 10),
                   {Motion(20, 20), XOther()}}),
             {}, {1, 0}, 20, 20},
        Case{"ATapKeepsSdlsPosition",
             Join({Button(true, SDL_BUTTON_LEFT, 0, 0, 30, 40, SDL_TOUCH_MOUSEID),
                   Button(false, SDL_BUTTON_LEFT, 0, 0, 30, 40, SDL_TOUCH_MOUSEID)}),
             {}, {1, 0}, 30, 40}),
    [](const auto& test) { return std::string(test.param.name); });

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
  recorder.Take(Motion(c.x, c.y).sdl);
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
