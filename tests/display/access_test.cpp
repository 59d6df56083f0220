// The accessibility bridge's plain parts: where a page box lies for assistive technology (scale,
// offset, window position), the names a cell is read by, and which session bus addresses count.
#include "display/access.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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


// The holding of input while a screen reader judges keys, as a table of scripts: each step gives a
// key (by its keycode), input (a letter; upper case for the latest key's own input, given as the
// window gives it: as a judged key's, or as Unjudged says), a verdict or a clock tick, and the
// letters that have run are compared after the script.
struct HoldStep {
  // kUnjudgedPress and kUnjudgedRelease: a key while no listener judges keys; kForget: the focus lost.
  enum Kind { kPress, kRelease, kInput, kPass, kConsume, kTick, kUnjudgedPress, kUnjudgedRelease, kForget } kind;
  int value;  // keycode for a key; the letter for input; the key's order (0 first) for verdicts; ms for ticks
};

struct HoldCase {
  const char* what;
  std::vector<HoldStep> steps;
  const char* ran;
};

TEST(AccessKeyHold, InputWaitsInOrderBehindKeysAndConsumedKeysAreDropped) {
  using S = HoldStep;
  const HoldCase cases[] = {
      {"nothing judged: input runs at once", {{S::kInput, 'a'}, {S::kInput, 'B'}}, "aB"},
      {"a key's input and the mouse after it wait for its verdict",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kInput, 'm'}, {S::kPass, 0}, {S::kInput, 'n'}}, "Kmn"},
      {"nothing runs before the verdict",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kInput, 'm'}}, ""},
      {"a consumed key's own input is dropped, not the mouse after it",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kInput, 'm'}, {S::kConsume, 0}, {S::kInput, 'n'}}, "mn"},
      {"the release of a consumed press is dropped though the listener lets it pass",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kConsume, 0}, {S::kRelease, 10}, {S::kInput, 'R'}, {S::kPass, 1},
        {S::kPress, 11}, {S::kInput, 'L'}, {S::kPass, 2}}, "L"},
      {"verdicts out of order: the second waits for the first",
       {{S::kPress, 10}, {S::kInput, 'A'}, {S::kPress, 11}, {S::kInput, 'B'}, {S::kPass, 1}, {S::kInput, 'c'},
        {S::kPass, 0}}, "ABc"},
      {"a key past its deadline goes through; its late verdict changes nothing",
       {{S::kPress, 10}, {S::kInput, 'A'}, {S::kTick, 999}, {S::kInput, 'b'}, {S::kTick, 1}, {S::kConsume, 0},
        {S::kInput, 'c'}}, "Abc"},
      {"a consumed press whose listener goes away: its repeats and release add nothing, a new press does",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kConsume, 0}, {S::kUnjudgedPress, 10}, {S::kInput, 'R'},
        {S::kInput, 'm'}, {S::kUnjudgedPress, 10}, {S::kInput, 'R'}, {S::kUnjudgedRelease, 10}, {S::kInput, 'S'},
        {S::kUnjudgedPress, 10}, {S::kInput, 'P'}, {S::kUnjudgedPress, 11}, {S::kInput, 'Q'}}, "mPQ"},
      {"the listener goes away while the press is judged: the repeats behind it wait for its verdict",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kUnjudgedPress, 10}, {S::kInput, 'R'}, {S::kUnjudgedPress, 11},
        {S::kInput, 'Q'}, {S::kConsume, 0}, {S::kUnjudgedRelease, 10}, {S::kInput, 'S'}}, "Q"},
      {"a repeat of a consumed press that a listener lets pass is still the screen reader's",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kConsume, 0}, {S::kPress, 10}, {S::kInput, 'R'}, {S::kPass, 1},
        {S::kRelease, 10}, {S::kInput, 'S'}, {S::kPass, 2}, {S::kPress, 10}, {S::kInput, 'P'}, {S::kPass, 3}}, "P"},
      {"the focus lost: a consumed key's press is forgotten, as its release goes elsewhere",
       {{S::kPress, 10}, {S::kInput, 'K'}, {S::kConsume, 0}, {S::kForget, 0}, {S::kUnjudgedPress, 10},
        {S::kInput, 'P'}}, "P"},
  };
  for (const HoldCase& c : cases) {
    using Clock = display::access::KeyHold::Clock;
    display::access::KeyHold hold(std::chrono::milliseconds(1000));
    Clock::time_point now{};
    std::vector<uint64_t> keys;
    std::string ran;
    bool ofKey = false;  // how the latest key's own input is given
    for (const HoldStep& step : c.steps) {
      switch (step.kind) {
        case S::kPress:
        case S::kRelease:
          keys.push_back(hold.Key(static_cast<uint16_t>(step.value), step.kind == S::kPress, now));
          ofKey = true;
          break;
        case S::kUnjudgedPress:
        case S::kUnjudgedRelease:
          ofKey = hold.Unjudged(static_cast<uint16_t>(step.value), step.kind == S::kUnjudgedPress);
          break;
        case S::kForget:
          hold.ForgetPresses();
          break;
        case S::kInput: {
          const char letter = static_cast<char>(step.value);
          hold.Input(std::isupper(static_cast<unsigned char>(letter)) != 0 && ofKey, [&ran, letter] { ran += letter; });
          break;
        }
        case S::kPass:
        case S::kConsume:
          hold.Verdict(keys.at(static_cast<size_t>(step.value)), step.kind == S::kConsume);
          break;
        case S::kTick:
          now += std::chrono::milliseconds(step.value);
          hold.Expire(now);
          break;
      }
    }
    EXPECT_EQ(ran, c.ran) << c.what;
    EXPECT_EQ(hold.Holding(), std::string(c.ran).empty()) << c.what;
  }
}

// Input runs outside the hold's lock (the window library's locks are taken inside it) and in order:
// input given while released input runs waits for it.
TEST(AccessKeyHold, ReleasedInputRunsOutsideTheLockAndInputGivenMeanwhileFollowsIt) {
  display::access::KeyHold hold(std::chrono::milliseconds(1000));
  std::string ran;
  const uint64_t key = hold.Key(10, true, display::access::KeyHold::Clock::time_point{});
  hold.Input(true, [&] {
    ran += 'K';
    hold.Input(false, [&] { ran += 'm'; });  // as the window thread may meanwhile
    EXPECT_TRUE(hold.Holding());
  });
  hold.Input(false, [&] { ran += 'n'; });
  hold.Verdict(key, false);
  EXPECT_EQ(ran, "Knm");
  EXPECT_FALSE(hold.Holding());
}

// A listener that stalls costs one deadline: the ten keys behind the stalled one, given later, go
// with it in their order, and none of them is worth asking about any more.
TEST(AccessKeyHold, AStalledListenerCostsOneDeadlineForTheKeysBehindIt) {
  using Clock = display::access::KeyHold::Clock;
  display::access::KeyHold hold(std::chrono::milliseconds(1000));
  const Clock::time_point start{};
  std::string ran;
  std::vector<uint64_t> keys;
  for (int i = 0; i < 11; ++i) {
    keys.push_back(hold.Key(static_cast<uint16_t>(10 + i), true, start + std::chrono::milliseconds(50 * i)));
    const char letter = static_cast<char>('A' + i);
    hold.Input(true, [&ran, letter] { ran += letter; });
  }
  EXPECT_EQ(hold.Expire(start + std::chrono::milliseconds(999)), start + std::chrono::milliseconds(1000));
  EXPECT_EQ(ran, "");
  EXPECT_FALSE(hold.Expire(start + std::chrono::milliseconds(1000)).has_value());
  EXPECT_EQ(ran, "ABCDEFGHIJK");
  EXPECT_FALSE(hold.Holding());
  for (const uint64_t key : keys) EXPECT_FALSE(hold.Pending(key));
  hold.Verdict(keys.front(), true);  // the stalled listener answers at last: too late to count
  EXPECT_EQ(ran, "ABCDEFGHIJK");
}

// The window closing: what is held is dropped, not run on the closing thread; input after it runs.
TEST(AccessKeyHold, DiscardDropsWhatIsHeld) {
  display::access::KeyHold hold(std::chrono::milliseconds(1000));
  std::string ran;
  const uint64_t key = hold.Key(10, true, display::access::KeyHold::Clock::time_point{});
  hold.Input(true, [&] { ran += 'K'; });
  hold.Input(false, [&] { ran += 'm'; });
  hold.Discard();
  EXPECT_FALSE(hold.Holding());
  EXPECT_FALSE(hold.Pending(key));
  hold.Verdict(key, false);
  hold.Input(false, [&] { ran += 'n'; });
  EXPECT_EQ(ran, "n");
}

TEST(AccessKeyHold, ExpireNamesTheNextDeadline) {
  using Clock = display::access::KeyHold::Clock;
  display::access::KeyHold hold(std::chrono::milliseconds(500));
  const Clock::time_point start{};
  EXPECT_FALSE(hold.Expire(start).has_value());
  const uint64_t first = hold.Key(10, true, start);
  hold.Key(10, false, start + std::chrono::milliseconds(100));
  EXPECT_EQ(hold.Expire(start), start + std::chrono::milliseconds(500));
  hold.Verdict(first, false);
  EXPECT_EQ(hold.Expire(start + std::chrono::milliseconds(200)), start + std::chrono::milliseconds(600));
  EXPECT_FALSE(hold.Expire(start + std::chrono::milliseconds(600)).has_value());
  EXPECT_FALSE(hold.Holding());
}

}  // namespace

namespace {

TEST(AccessNames, CrypticTextsOfTheElementScreenAreDescribedInRomanian) {
  const struct {
    const char* text;
    const char* description;
  } cases[] = {
      {"  26 +", "26 de protoni"},
      {"  30 N", "30 de neutroni"},
      {"   1 +", "1 proton"},
      {"   0 N", "0 neutroni"},
      {"  19 N", "19 neutroni"},
      {" 101 N", "101 neutroni"},
      {" 120 +", "120 de protoni"},
      {"1S2+2S2+2P6+3S2+3P6+4S2+3D6", "configura\xC8\x9Bia electronic\xC4\x83 1S2+2S2+2P6+3S2+3P6+4S2+3D6"},
      {"1S1", "configura\xC8\x9Bia electronic\xC4\x83 1S1"},
      {"DESCOPERIT DIN VECHIME", ""},
      {"MODELUL OSCILATIEI NORULUI ELECTRONIC", ""},
      {"ELECTRONI PE STRATURI: 2 8 14 2 0 0 0 ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(display::access::ElementTextDescription(c.text), c.description) << c.text;
}

// What a label says: the text as drawn, then what it means, the configuration not twice.
TEST(AccessNames, LabelsSayTheirTextThenWhatItMeans) {
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"  26 +", "  26 +, 26 de protoni"},
      {"  30 N", "  30 N, 30 de neutroni"},
      {"1S2+2S2+2P6", "1S2+2S2+2P6, configura\xC8\x9Bia electronic\xC4\x83"},
      {"DESCOPERIT DIN VECHIME", "DESCOPERIT DIN VECHIME"},
      {"DENSITATE LA 20\xB0" "C", "DENSITATE LA 20\xC2\xB0" "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(display::access::LabelText(c.text), c.said) << c.text;
}

}  // namespace
