// The SDL window thread under SDL's dummy video driver: events pushed into SDL's queue reach the input
// state by the same path as real ones, and what the thread presents is read back from its surface.
#include "display/core.h"
#include "display/graph.h"
#include "display/input.h"
#include "display/window_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using display::window::Flush;

// Generous: only a failing wait reaches it, and a loaded machine (two TSan runs and a CPU hog on two
// cores) has stalled the window thread for over 2 s.
constexpr auto kDeadline = 10s;

// Polls a condition until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// --- Events as SDL makes them ------------------------------------------------------------------------

SDL_Event Motion(int x, int y, Uint32 state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = display::window::WindowId();
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

SDL_Event Button(bool down, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = display::window::WindowId();
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

constexpr Uint8 kLeftButton = SDL_BUTTON_LEFT;

SDL_Event Wheel(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = display::window::WindowId();
  e.wheel.y = 1;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

// `mod` is SDL's modifier state after the event, as SDL reports it: a Shift press carries KMOD_LSHIFT.
SDL_Event Key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = display::window::WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = display::window::WindowId();
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = display::window::WindowId();
  e.window.event = event;
  return e;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }

  void SetUp() override {
    display::input::Reset();
    display::window::KeepPresentedImages(true);
    InitGraph(3, 4, "TABELUL PERIODIC AL LUI MENDELEEV");
    ASSERT_NE(display::window::WindowId(), 0u);
  }

  void TearDown() override {
    CloseGraph();
    display::window::KeepPresentedImages(false);
    display::window::ForceIndexedPresent(false);
    display::input::Reset();
  }

  // Makes the events and waits until the window thread has handled them. Events sent `together`
  // enter SDL's queue in one step, as SDL itself queues the motion and the leave of a pointer going out.
  static void Send(std::vector<SDL_Event> events, bool together = false) {
    if (together) {
      ASSERT_EQ(SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_ADDEVENT, 0, 0),
                static_cast<int>(events.size()));
    } else {
      // On the window thread, in one turn, as SDL makes them there: the event filter takes each as it
      // is pushed (0: kept out of the queue), and nothing it queued, such as the settle a key owing
      // its entry asks for, is handled before the key's text has come. Pushed one by one from here,
      // that settle could run between a key and its text and pay the entry as (0, 0).
      auto failure = std::make_shared<std::string>();  // outlives a late run
      ASSERT_TRUE(display::window::Produce(
          [events, failure]() mutable {
            for (SDL_Event& e : events) {
              if (SDL_PushEvent(&e) < 0) *failure = SDL_GetError();
            }
          },
          kDeadline))
          << "the window thread did not make the events";
      ASSERT_EQ(*failure, "");
    }
    ASSERT_TRUE(Flush(kDeadline)) << "the window thread did not handle the events";
  }

  // The visible page as the window should show it.
  static std::vector<uint32_t> ExpectedImage() {
    std::vector<uint32_t> rgb(static_cast<size_t>(display::kWidth) * display::kHeight);
    display::IndicesToXrgb(display::PagePixels(display::VisiblePage()), rgb.data(), rgb.size());
    return rgb;
  }

  static bool ShowsVisiblePage() { return display::window::LastPresentedImage() == ExpectedImage(); }
};

// --- Opening and closing -------------------------------------------------------------------------------

TEST_F(WindowTest, OpensShowingTheBlackPageZeroWithNoInput) {
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetMouseButtons(), 0);
  EXPECT_FALSE(KeyPressed());
  // The first present happens before InitGraph returns.
  EXPECT_GE(display::window::PresentCount(), 1u);
  const std::vector<uint32_t> image = display::window::LastPresentedImage();
  ASSERT_EQ(image.size(), static_cast<size_t>(640 * 480));
  EXPECT_EQ(image, std::vector<uint32_t>(image.size(), 0u));
}

TEST_F(WindowTest, InitGraphWhileOpenDoesNothing) {
  const uint32_t id = display::window::WindowId();
  InitGraph(3, 4, "another");
  EXPECT_EQ(display::window::WindowId(), id);
  Send({Window(SDL_WINDOWEVENT_EXPOSED)});
}

TEST_F(WindowTest, CloseGraphEndsTheThreadAndTheWindowCanOpenAgain) {
  CloseGraph();
  EXPECT_EQ(display::window::WindowId(), 0u);
  EXPECT_FALSE(Flush(kDeadline)) << "no thread serves a closed window";
  InitGraph(3, 4, "again");
  EXPECT_NE(display::window::WindowId(), 0u);
  Send({Key(true, SDLK_F2)});
  EXPECT_TRUE(KeyPressed());
}

TEST(WindowExit, ExitWithTheWindowOpenClosesItAndEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EXPECT_EXIT(
      {
        InitGraph(3, 4, "exit");
        std::exit(display::window::WindowId() != 0 ? 7 : 8);
      },
      ::testing::ExitedWithCode(7), "");
}

// SDL's quit event is its only word for a lost display (its signal handlers and its quit on the last
// window's close are off): the program ends at once, with one line and status 1.
TEST(WindowLost, SdlsQuitEndsTheProgramWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EXPECT_EXIT(
      {
        InitGraph(3, 4, "lost");
        SDL_Event quit = Quit();
        display::window::Produce([&] { SDL_PushEvent(&quit); }, kDeadline);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      "^tabelul-periodic: lost the connection to the display \\(SDL's dummy driver\\)\n$");
}

// --- Presents ----------------------------------------------------------------------------------------

class PresentPath : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PresentPath, TheWindowShowsTheVisiblePageOnly) {
  display::window::ForceIndexedPresent(GetParam());
  // On the visible page: shows.
  SetFillStyle(1, 15);
  Bar(10, 10, 20, 20);
  ASSERT_TRUE(WaitFor(ShowsVisiblePage));
  EXPECT_EQ(display::window::LastPresentedImage()[15 * 640 + 15], display::kPalette[15]);

  // On a hidden page: nothing changes, though a later drawing on the visible page is presented.
  SetActivePage(1);
  SetFillStyle(1, 4);
  Bar(100, 100, 110, 110);
  SetActivePage(0);
  SetFillStyle(1, 2);
  Bar(30, 30, 40, 40);
  ASSERT_TRUE(WaitFor(ShowsVisiblePage));
  EXPECT_EQ(display::window::LastPresentedImage()[105 * 640 + 105], 0u);

  // SetVisualPage shows the whole other page.
  SetVisualPage(1);
  ASSERT_TRUE(WaitFor(ShowsVisiblePage));
  const std::vector<uint32_t> image = display::window::LastPresentedImage();
  EXPECT_EQ(image[105 * 640 + 105], display::kPalette[4]);
  EXPECT_EQ(image[15 * 640 + 15], 0u);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PresentPath, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Indexed" : "Direct"; });

class RepaintEvent : public WindowTest, public ::testing::WithParamInterface<SDL_WindowEventID> {};

TEST_P(RepaintEvent, PresentsAgain) {
  ASSERT_TRUE(WaitFor(ShowsVisiblePage));
  const uint64_t before = display::window::PresentCount();
  Send({Window(GetParam())});
  EXPECT_TRUE(WaitFor([&] { return display::window::PresentCount() > before; }));
}

INSTANTIATE_TEST_SUITE_P(Events, RepaintEvent,
                         ::testing::Values(SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED,
                                           SDL_WINDOWEVENT_SIZE_CHANGED));

// A close request is a key; it does not close the window.
struct StayOpenCase {
  const char* name;
  SDL_Event event;
  std::vector<uint8_t> queued;
};

// Test lists and failures name the case.
void PrintTo(const StayOpenCase& c, std::ostream* out) { *out << c.name; }

class StaysOpen : public WindowTest, public ::testing::WithParamInterface<StayOpenCase> {};

TEST_P(StaysOpen, AfterTheEvent) {
  Send({GetParam().event});
  EXPECT_EQ(display::input::QueuedKeyBytes(), GetParam().queued);
  EXPECT_EQ(KeyPressed(), !GetParam().queued.empty());
  SetFillStyle(1, 14);
  Bar(0, 0, 639, 479);
  EXPECT_TRUE(WaitFor(ShowsVisiblePage)) << "the window no longer presents";
  EXPECT_NE(display::window::WindowId(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Events, StaysOpen,
                         ::testing::Values(StayOpenCase{"CloseRequest", Window(SDL_WINDOWEVENT_CLOSE), {0, 107}}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Any window size ----------------------------------------------------------------------------------

// A window manager or another client may give the window any size: the picture is centred in it with
// black around (a window smaller than the page shows its top-left part), and clicks land on the
// page pixel shown under them; a click on the black changes nothing.
struct SizeCase {
  const char* name;
  int width, height;
  int x, y;  // where the picture's top-left shows
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WindowSize : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSize, ThePictureAndTheClicksFollowIt) {
  const SizeCase& c = GetParam();
  SetFillStyle(1, 14);
  Bar(100, 50, 100, 50);  // one pixel to find
  const uint64_t before = display::window::PresentCount();
  ASSERT_TRUE(display::window::Produce(
      [&] { SDL_SetWindowSize(SDL_GetWindowFromID(display::window::WindowId()), c.width, c.height); }, kDeadline));
  ASSERT_TRUE(Flush(kDeadline));
  std::vector<uint32_t> image;
  ASSERT_TRUE(WaitFor([&] {
    image = display::window::LastPresentedImage();
    return display::window::PresentCount() > before &&
           image.size() == static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
  })) << "no present at the new size";
  const auto at = [&](int x, int y) { return image[static_cast<size_t>(y) * static_cast<size_t>(c.width) + x]; };
  EXPECT_EQ(at(c.x + 100, c.y + 50), display::kPalette[14]);
  EXPECT_EQ(at(c.x + 99, c.y + 50), 0u);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.width - 1, c.height - 1}}) EXPECT_EQ(at(x, y), 0u);

  Send({Button(true, kLeftButton, c.x + 100, c.y + 50), Button(false, kLeftButton, c.x + 100, c.y + 50)});
  EXPECT_EQ(GetMouseButtons(), 1);
  EXPECT_EQ(GetMouseX(), 100);
  EXPECT_EQ(GetMouseY(), 50);
  if (c.x > 0) {  // on the black left of the picture: nothing changes
    Send({Button(true, SDL_BUTTON_RIGHT, c.x - 1, c.y + 50)});
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(GetMouseX(), 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         ::testing::Values(SizeCase{"Larger", 700, 500, 30, 10},
                                           SizeCase{"Wider", 1400, 480, 380, 0},
                                           SizeCase{"Smaller", 500, 300, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Floods and rest ---------------------------------------------------------------------------------

// SDL's queue holds 65,535 events and drops what comes when it is full. Input is taken by the event
// filter as it is produced, so no flood of motions can fill the queue and push out what follows.
TEST_F(WindowTest, AKeyAndAClickAfterAFloodOfMotionsAreSeen) {
  constexpr int kMotions = 100000;
  std::thread flood([] {
    for (int i = 0; i < kMotions; ++i) {
      SDL_Event motion = Motion(i % 640, i % 480);
      ASSERT_GE(SDL_PushEvent(&motion), 0) << "event " << i << ": " << SDL_GetError();
    }
  });
  flood.join();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0)
      << "motions wait in SDL's queue, where a flood fills it";
  Send({Button(true, SDL_BUTTON_RIGHT, 7, 8), Button(false, SDL_BUTTON_RIGHT, 7, 8), Key(true, SDLK_F1)});
  EXPECT_EQ(GetMouseButtons(), 2) << "the click was lost";
  EXPECT_EQ(GetMouseX(), 7);
  EXPECT_EQ(display::input::QueuedKeyBytes(), (std::vector<uint8_t>{0, 59})) << "the key was lost";
}

// The table screen's wait rests in the real window backend and wakes for an event SDL produces.
TEST_F(WindowTest, ARestingPollWakesForAnEvent) {
  using namespace std::chrono_literals;
  KeyPressed();
  auto poll = std::async(std::launch::async, [] { return KeyPressed(); });
  EXPECT_EQ(poll.wait_for(100ms), std::future_status::timeout) << "the poll did not rest";
  SDL_Event key = Key(true, SDLK_ESCAPE);
  ASSERT_GE(SDL_PushEvent(&key), 0);
  ASSERT_EQ(poll.wait_for(kDeadline), std::future_status::ready) << "the key did not wake the poll";
  EXPECT_TRUE(poll.get());
}

// --- Mouse -------------------------------------------------------------------------------------------

// Events, then the values of successive GetMouseButtons and the position after them.
struct MousePhase {
  std::vector<SDL_Event> events;
  std::vector<uint16_t> reads;
  int x, y;
  bool together = false;
};

struct MouseCase {
  const char* name;
  std::vector<MousePhase> phases;
};

// Test lists and failures name the case.
void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.name; }

class Mouse : public WindowTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(Mouse, EventsReachTheState) {
  int index = 0;
  for (const MousePhase& phase : GetParam().phases) {
    SCOPED_TRACE("phase " + std::to_string(index++));
    Send(phase.events, phase.together);
    for (const uint16_t expected : phase.reads) EXPECT_EQ(GetMouseButtons(), expected);
    EXPECT_EQ(GetMouseX(), phase.x);
    EXPECT_EQ(GetMouseY(), phase.y);
    GetMouseButtons();  // ends the pass: a press after a position read waits for the next buttons read
  }
}

constexpr Uint8 kLeft = SDL_BUTTON_LEFT, kRight = SDL_BUTTON_RIGHT, kMiddle = SDL_BUTTON_MIDDLE;

INSTANTIATE_TEST_SUITE_P(
    Cases, Mouse,
    ::testing::Values(
        MouseCase{"LeftIsALevel",
                  {{{Button(true, kLeft, 100, 50)}, {1, 1}, 100, 50}, {{Button(false, kLeft, 101, 51)}, {0}, 101, 51}}},
        MouseCase{"RightAndMiddle",
                  {{{Button(true, kRight, 3, 4)}, {2}, 3, 4},
                   {{Button(true, kMiddle, 3, 4)}, {6}, 3, 4},
                   {{Button(false, kRight, 3, 4), Button(false, kMiddle, 3, 4)}, {0}, 3, 4}}},
        MouseCase{"BothButtons",
                  {{{Button(true, kLeft, 9, 9), Button(true, kRight, 9, 9)}, {1, 3}, 9, 9},
                   {{Button(false, kLeft, 9, 9)}, {2}, 9, 9},
                   {{Button(false, kRight, 9, 9)}, {0}, 9, 9}}},
        MouseCase{"ShiftHeldFromKeyEvents",
                  {{{Key(true, SDLK_LSHIFT, KMOD_LSHIFT), Button(true, kLeft, 200, 100)}, {9}, 200, 100},
                   {{Key(false, SDLK_LSHIFT), Button(false, kLeft, 200, 100)}, {0}, 200, 100}}},
        MouseCase{"CtrlHeldFromKeyEvents",
                  {{{Key(true, SDLK_RCTRL, KMOD_RCTRL), Button(true, kLeft, 20, 10)}, {17}, 20, 10}}},
        MouseCase{"ShiftReleasedBeforeTheClick",
                  {{{Key(true, SDLK_LSHIFT, KMOD_LSHIFT), Key(false, SDLK_LSHIFT), Button(true, kLeft, 1, 2)},
                    {1},
                    1,
                    2}}},
        MouseCase{"ModifiersAloneChangeNothing",
                  {{{Motion(5, 5)}, {0}, 5, 5},
                   {{Key(true, SDLK_LSHIFT, KMOD_LSHIFT), Key(true, SDLK_LCTRL, KMOD_LSHIFT | KMOD_LCTRL)}, {0}, 5, 5},
                   {{Motion(6, 5)}, {24}, 6, 5},
                   {{Key(false, SDLK_LSHIFT, KMOD_LCTRL), Key(false, SDLK_LCTRL)}, {24}, 6, 5}}},
        MouseCase{"FocusGainedTakesSdlsModifiers",  // SDL's own keyboard state has no Shift down
                  {{{Key(true, SDLK_LSHIFT, KMOD_LSHIFT), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                     Button(true, kLeft, 7, 7)},
                    {1},
                    7,
                    7}}},
        MouseCase{"WheelWritesThePosition", {{{Wheel(300, 200)}, {0}, 300, 200}}},
        MouseCase{"MotionOutsideIsDropped",
                  {{{Motion(50, 60), Motion(640, 60), Motion(50, 480), Motion(-1, 3)}, {0}, 50, 60}}},
        MouseCase{"MotionBeforeLeavingIsDropped",
                  {{{Motion(50, 60)}, {0}, 50, 60},
                   {{Motion(639, 60), Window(SDL_WINDOWEVENT_LEAVE)}, {0}, 50, 60, true}}},
        MouseCase{"ReleaseOutsideKeepsTheState",
                  {{{Button(true, kLeft, 10, 10)}, {1}, 10, 10},
                   {{Motion(-5, 10, SDL_BUTTON_LMASK), Button(false, kLeft, -5, 10)}, {1, 1}, 10, 10},
                   {{Motion(20, 20)}, {0}, 20, 20}}},
        MouseCase{"AQuickClickIsReadOnce",
                  {{{Button(true, kLeft, 33, 44), Button(false, kLeft, 33, 44)}, {1, 0}, 33, 44, true}}},
        MouseCase{"ExtraButtonsAreIgnored",
                  {{{Motion(5, 5)}, {0}, 5, 5}, {{Button(true, SDL_BUTTON_X1, 9, 9)}, {0}, 5, 5}}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- Keys --------------------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<uint8_t> queued;
};

// Test lists and failures name the case.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class Keys : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, AddTheirEntries) {
  Send(GetParam().events);
  EXPECT_EQ(display::input::QueuedKeyBytes(), GetParam().queued);
  EXPECT_EQ(KeyPressed(), !GetParam().queued.empty());
}

// A key down and its release.
std::vector<SDL_Event> Press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return {Key(true, sym, mod), Key(false, sym, mod)};
}

// A key down that SDL follows with text, then the release.
std::vector<SDL_Event> Type(SDL_Keycode sym, Uint16 mod, const char* text) {
  return {Key(true, sym, mod), Text(text), Key(false, sym, mod)};
}

std::vector<SDL_Event> Join(std::initializer_list<std::vector<SDL_Event>> parts) {
  std::vector<SDL_Event> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, Keys,
    ::testing::Values(
        KeyCase{"Letter", Type('a', KMOD_NONE, "a"), {'a'}},
        KeyCase{"ShiftedLetter", Type('a', KMOD_LSHIFT, "A"), {'A'}},
        KeyCase{"Digit", Type('7', KMOD_NONE, "7"), {'7'}},
        KeyCase{"Space", Type(' ', KMOD_NONE, " "), {' '}},
        KeyCase{"AccentedLetter", Type('e', KMOD_NONE, "\xC3\xA9"), {0xE9}},
        KeyCase{"EuroSign", {Text("\xE2\x82\xAC")}, {0x80}},
        KeyCase{"CharacterOutsideTheCodePage", {Text("\xC8\x99x")}, {'?', 'x'}},
        KeyCase{"TwoCharactersAtOnce", {Text("ab")}, {'a', 'b'}},
        KeyCase{"AltGrTypesItsCharacter", Type('q', KMOD_RALT, "@"), {'@'}},
        KeyCase{"KeypadDigitWithNumLock", Type(SDLK_KP_7, KMOD_NUM, "7"), {'7'}},
        KeyCase{"KeypadDigitWithShiftAndNoNumLock", Type(SDLK_KP_7, KMOD_LSHIFT, "7"), {'7'}},
        KeyCase{"KeypadOperator", Type(SDLK_KP_PLUS, KMOD_NUM, "+"), {'+'}},
        KeyCase{"RepeatsAddEntries",
                {Key(true, 'z'), Text("z"), Key(true, 'z', KMOD_NONE, 1), Text("z"), Key(true, 'z', KMOD_NONE, 1),
                 Text("z"), Key(false, 'z')},
                {'z', 'z', 'z'}}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Coded, Keys,
    ::testing::Values(
        KeyCase{"Enter", Press(SDLK_RETURN), {13}},
        KeyCase{"KeypadEnter", Press(SDLK_KP_ENTER, KMOD_NUM), {13}},
        KeyCase{"Escape", Press(SDLK_ESCAPE), {27}},
        KeyCase{"Backspace", Press(SDLK_BACKSPACE), {8}},
        KeyCase{"Tab", Press(SDLK_TAB), {9}},
        KeyCase{"ShiftTab", Press(SDLK_TAB, KMOD_LSHIFT), {0, 15}},
        KeyCase{"CtrlLetter", Press('c', KMOD_LCTRL), {3}},
        KeyCase{"CtrlLetterWithText", Type('z', KMOD_RCTRL, "z"), {26}},
        KeyCase{"CtrlDigit", Type('1', KMOD_LCTRL, "1"), {0, 2}},
        KeyCase{"AltLetter", Type('x', KMOD_LALT, "x"), {0, 45}},
        KeyCase{"AltDigit", Type('0', KMOD_LALT, "0"), {0, 129}},
        KeyCase{"AltSpace", Type(' ', KMOD_LALT, " "), {0, 57}},
        KeyCase{"AltBackspace", Press(SDLK_BACKSPACE, KMOD_LALT), {0, 14}},
        KeyCase{"AltEnter", Press(SDLK_RETURN, KMOD_RALT), {0, 28}},
        KeyCase{"Arrows", Join({Press(SDLK_LEFT), Press(SDLK_RIGHT), Press(SDLK_UP), Press(SDLK_DOWN)}),
                {0, 75, 0, 77, 0, 72, 0, 80}},
        KeyCase{"EditingKeys",
                Join({Press(SDLK_HOME), Press(SDLK_END), Press(SDLK_PAGEUP), Press(SDLK_PAGEDOWN), Press(SDLK_INSERT),
                      Press(SDLK_DELETE)}),
                {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
        KeyCase{"CtrlAndAltArrows", Join({Press(SDLK_RIGHT, KMOD_LCTRL), Press(SDLK_UP, KMOD_LALT)}),
                {0, 116, 0, 152}},
        KeyCase{"FunctionKeys",
                Join({Press(SDLK_F1), Press(SDLK_F10), Press(SDLK_F11), Press(SDLK_F12), Press(SDLK_F1, KMOD_LSHIFT),
                      Press(SDLK_F2, KMOD_LCTRL), Press(SDLK_F4, KMOD_LALT)}),
                {0, 59, 0, 68, 0, 133, 0, 134, 0, 84, 0, 95, 0, 107}},
        KeyCase{"PauseAndMenu", Join({Press(SDLK_PAUSE), Press(SDLK_APPLICATION)}), {0, 69, 0, 93}},
        KeyCase{"KeypadWithoutNumLock", Join({Press(SDLK_KP_7), Press(SDLK_KP_5), Press(SDLK_KP_PERIOD)}),
                {0, 71, 0, 76, 0, 83}},
        KeyCase{"KeypadOperatorsWithCtrlOrAlt",
                Join({Type(SDLK_KP_MULTIPLY, KMOD_LCTRL | KMOD_NUM, "*"), Type(SDLK_KP_MINUS, KMOD_LALT, "-")}),
                {0, 150, 0, 74}},
        KeyCase{"HeldArrowRepeats",
                {Key(true, SDLK_DOWN), Key(true, SDLK_DOWN, KMOD_NONE, 1), Key(true, SDLK_DOWN, KMOD_NONE, 1),
                 Key(false, SDLK_DOWN)},
                {0, 80, 0, 80, 0, 80}}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Silent, Keys,
    ::testing::Values(KeyCase{"Shift", Join({Press(SDLK_LSHIFT, KMOD_LSHIFT), Press(SDLK_RSHIFT, KMOD_RSHIFT)}), {}},
                      KeyCase{"Ctrl", Join({Press(SDLK_LCTRL, KMOD_LCTRL), Press(SDLK_RCTRL, KMOD_RCTRL)}), {}},
                      KeyCase{"Alt", Join({Press(SDLK_LALT, KMOD_LALT), Press(SDLK_RALT, KMOD_RALT)}), {}},
                      KeyCase{"Locks", Join({Press(SDLK_CAPSLOCK, KMOD_CAPS), Press(SDLK_NUMLOCKCLEAR, KMOD_NUM),
                                             Press(SDLK_SCROLLLOCK, KMOD_SCROLL)}),
                              {}},
                      KeyCase{"WindowsKeys", Join({Press(SDLK_LGUI, KMOD_LGUI), Press(SDLK_RGUI, KMOD_RGUI)}), {}},
                      KeyCase{"PrintScreen", Press(SDLK_PRINTSCREEN), {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
