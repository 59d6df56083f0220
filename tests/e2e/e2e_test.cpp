// End to end: the built program in a real X server with a real window manager, driven by real input
// events and checked through screenshots of its window and its exit status.
#include "tests/e2e/xsession.h"

#include "tests/e2e/screen_checks.h"

#include "display/core.h"
#include "display/graph.h"
#include "data/elemente.h"
#include "screens/tabel.h"
#include "tests/support/picture.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

constexpr const char* kCaption = "TABELUL PERIODIC AL LUI MENDELEEV";
const auto kShort = Seconds(10);

// What the tests check of a program in a session of their own.
class ProgramChecks : public ::testing::Test {
 protected:
  // Starts the program and waits until its table screen is complete.
  void StartAtTable(Program& p) {
    ASSERT_FALSE(p.FindWindow().empty()) << "no window; stderr: " << p.Stderr();
    std::string wrong;
    ASSERT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(*s, &wrong); }, kShort))
        << "the table screen never showed every cell in its colour; first wrong: " << wrong;
  }

  // Waits until a screenshot shows exactly these electrons per shell; says what it saw last if not.
  ::testing::AssertionResult WaitForElectrons(Program& p, const std::map<int, int>& expected) {
    std::map<int, int> seen;
    bool table = false;
    if (WaitFor([&] {
          auto s = p.Screenshot();
          if (!s) return false;
          seen = ElectronsPerShell(*s);
          table = ShowsTable(*s);
          return seen == expected;
        }, kShort)) {
      return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "last screenshot: " << (table ? "the table" : "no table");
    for (const auto& [shell, count] : seen) failure << ", shell " << shell << ": " << count;
    return failure << "; program " << (p.Running() ? "running" : "ended") << ", stderr: " << p.Stderr();
  }

  // A left click on the cell of element 118, the most electrons: seven shells, 118 rings.
  void OpenElement118(Program& p) {
    const auto [x, y] = CellCentre(126);
    p.Click(x, y, 1);
    ASSERT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 18}, {4, 32}, {5, 32}, {6, 18}, {7, 8}}));
  }

  bool WaitForTable(Program& p) {
    return WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(*s); }, kShort);
  }

  void ExpectEndsWith(Program& p, int status) {
    const auto exit = p.WaitExit(kShort);
    ASSERT_TRUE(exit.has_value()) << "the program did not end";
    EXPECT_EQ(*exit, status) << "stderr: " << p.Stderr();
  }
};

class EndToEnd : public ProgramChecks {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Ready()) << "Xvfb with openbox did not start"; }

  XSession session;
};

TEST_F(EndToEnd, WindowHasCaptionSizeAndNoMaximise) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const std::string id = p.FindWindow();

  EXPECT_NE(session.Run("xprop -id " + id + " _NET_WM_NAME").out.find(std::string("\"") + kCaption + "\""),
            std::string::npos);
  const std::string info = session.Run("xwininfo -id " + id).out;
  EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;
  // Centred on the 1024 x 768 screen, give or take the frame.
  const auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? -1000 : std::stoi(info.substr(at + name.size()));
  };
  EXPECT_NEAR(field("Absolute upper-left X:"), (1024 - 640) / 2, 16);
  EXPECT_NEAR(field("Absolute upper-left Y:"), (768 - 480) / 2, 32);

  const std::string actions = session.Run("xprop -id " + id + " _NET_WM_ALLOWED_ACTIONS").out;
  EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
  EXPECT_NE(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;

  p.Key("a");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, TableShowsPlaceholdersAndEmptyRows) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const auto s = p.Screenshot();
  ASSERT_TRUE(s);
  for (int code : {93, 111}) {
    const auto [x, y] = CellCentre(code);
    EXPECT_EQ(s->At(x, y), Shown(code == 93 ? 0x90EE90 : 0xA8A8A8)) << "placeholder " << code;
  }
  for (int code : {2, 17, 127, 150, 162, 198}) {  // undrawn positions stay black
    const auto [x, y] = CellCentre(code);
    EXPECT_EQ(s->At(x, y), 0u) << "code " << code;
  }
  p.Key("Escape");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, LeftClickOpensTheElementAndRightClickReturns) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));

  // A placeholder selects nothing.
  const auto [px, py] = CellCentre(93);
  p.Click(px, py, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  auto s = p.Screenshot();
  ASSERT_TRUE(s);
  EXPECT_TRUE(ShowsTable(*s));
  EXPECT_TRUE(ElectronsPerShell(*s).empty());

  // Iron: 2, 8, 14 and 2 electrons on shells 1 to 4.
  const auto [fx, fy] = CellCentre(62);
  p.Click(fx, fy, 1);
  ASSERT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 14}, {4, 2}})) << "no element screen of iron";

  // The pages flip: the picture keeps changing.
  const auto first = p.Screenshot();
  ASSERT_TRUE(first);
  EXPECT_TRUE(WaitFor([&] { auto next = p.Screenshot(); return next && next->pixels != first->pixels; }, kShort));

  // Shift + right click does not go back.
  p.Click(100, 100, 3, "shift");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  s = p.Screenshot();
  ASSERT_TRUE(s);
  EXPECT_EQ(ElectronsPerShell(*s).size(), 4u);

  // A right click does.
  p.Click(100, 100, 3);
  EXPECT_TRUE(WaitForTable(p)) << "the right click did not return to the table";

  // A new left click opens a new element screen.
  const auto [hx, hy] = CellCentre(1);
  p.Click(hx, hy, 1);
  EXPECT_TRUE(WaitForElectrons(p, {{1, 1}}));

  p.Key("space");
  ExpectEndsWith(p, 0);
}

// Xvfb keeps no backing store: a window mapped again shows only what the program repaints.
TEST_F(EndToEnd, RestoredWindowIsRepainted) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const std::string id = p.FindWindow();
  session.Run("xdotool windowminimize --sync " + id);
  ASSERT_TRUE(WaitFor([&] { return session.Run("xdotool search --onlyvisible --name MENDELEEV").out.empty(); },
                      kShort))
      << "the window was not minimised";
  session.Run("wmctrl -i -a " + id);
  EXPECT_TRUE(WaitForTable(p)) << "the table was not repainted after the window was restored";
  p.Key("q");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, ElectronsTurnClockwise) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  // Caesium has one electron on shell 6: 0.36 degrees a frame, a turn in about 4.5 s.
  const auto [x, y] = CellCentre(91);
  p.Click(x, y, 1);
  ASSERT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 18}, {4, 18}, {5, 8}, {6, 1}}));
  const auto angle = [&]() -> std::optional<double> {
    const auto s = p.Screenshot();
    if (!s) return std::nullopt;
    for (const Blob& b : FindBlobs(*s, ShellColour(6))) {
      if (std::abs(std::hypot(b.cx - kCentreX, b.cy - kCentreY) - 140) <= 2) {
        return std::atan2(b.cy - kCentreY, b.cx - kCentreX) * 180 / std::numbers::pi;
      }
    }
    return std::nullopt;
  };
  const auto a = angle();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto b = angle();
  ASSERT_TRUE(a && b);
  double turn = *b - *a;
  while (turn <= -180) turn += 360;
  while (turn > 180) turn -= 360;
  // y grows downward, so a growing angle is clockwise on the screen.
  EXPECT_GT(turn, 1.0) << "from " << *a << " to " << *b;
  p.Key("Return");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, ModifierKeysAloneDoNotEndButAKeyDoes) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  for (const char* key : {"shift", "ctrl", "alt", "Caps_Lock", "Print", "super"}) p.Key(key);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(p.Running()) << "a modifier key alone ended the program";
  p.Key("F1");
  ExpectEndsWith(p, 0);
}

// Keys already down when the window gains the focus were not pressed in it: the launcher's Enter that
// started the program, Alt+Tab's Tab released after the focus came. Held long enough (1 s) they repeat
// into the window. The program keeps running; a key pressed afterwards still ends it.
struct HeldKeyCase {
  const char* name;
  friend void PrintTo(const HeldKeyCase& c, std::ostream* out) { *out << c.name; }
  bool altTab;       // from another window by Alt+Tab, else started with the key down
  double holdSeconds;  // after the window has the focus
};

class KeyDownAtFocus : public EndToEnd, public ::testing::WithParamInterface<HeldKeyCase> {};

TEST_P(KeyDownAtFocus, AddsNothing) {
  const HeldKeyCase& c = GetParam();
  const char* key = c.altTab ? "Tab" : "Return";
  std::optional<Program> p;
  std::string other;
  if (c.altTab) {
    p.emplace(session);
    ASSERT_NO_FATAL_FAILURE(StartAtTable(*p));
    const std::string flags = "--onlyvisible --name '^xmessage$'";
    session.Run("xmessage -name xmessage 'another window' >/dev/null 2>&1 &");
    ASSERT_TRUE(WaitFor([&] { return !(other = session.Run("xdotool search " + flags).out).empty(); }, kShort));
    other.erase(other.find('\n'));
    // Active as the window manager sees it: its Alt+Tab goes to the window after that one.
    ASSERT_TRUE(WaitFor([&] { return session.Run("xdotool getactivewindow").out == other + "\n"; }, kShort))
        << "the other window never became active";
    // At a hand's pace: the window manager's cycle starts at the Tab and ends at Alt's release.
    session.Run("xdotool keydown alt sleep 0.1 keydown Tab sleep 0.1 keyup alt");
  } else {
    session.Run("xdotool keydown Return");
    p.emplace(session);
  }
  const std::string id = p->FindWindow();
  ASSERT_FALSE(id.empty()) << p->Stderr();
  const bool focused = WaitFor([&] { return session.Run("xdotool getwindowfocus").out == id + "\n"; }, kShort);
  std::this_thread::sleep_for(std::chrono::duration<double>(c.holdSeconds));
  session.Run(std::string("xdotool keyup ") + key);
  ASSERT_TRUE(focused) << "the program's window " << id << " never had the focus; it is on "
                       << session.Run("xdotool getwindowfocus").out << ", active: "
                       << session.Run("xdotool getactivewindow").out << ", the other window: " << other;
  if (!c.altTab) {
    ASSERT_NO_FATAL_FAILURE(StartAtTable(*p));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(p->Running()) << "the key held at the focus ended the program";
  if (!other.empty()) session.Run("xdotool windowkill " + other);
  p->Key("q");
  ExpectEndsWith(*p, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyDownAtFocus,
                         ::testing::Values(HeldKeyCase{"StartedWithEnterReleasedAtOnce", false, 0.1},
                                           HeldKeyCase{"StartedWithEnterRepeating", false, 1.0},
                                           HeldKeyCase{"AltTabWithTabRepeating", true, 1.0}),
                         [](const auto& test) { return std::string(test.param.name); });

// A left and a right click as fast as xdotool makes them: neither is lost, on either screen.
struct ChainCase {
  const char* name;
  friend void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }
  int from;                    // 0: the table, else the element screen of this cell code
  std::vector<int> buttons;    // pressed and released in turn over the cell below
  int over;                    // the cell code under the pointer
  std::map<int, int> ends;     // electrons per shell where it ends (none: the table)
};

class ClickChain : public EndToEnd, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ClickChain, EndsWhereTheLastClickLeads) {
  const ChainCase& c = GetParam();
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const auto [x, y] = CellCentre(c.over);
  std::string chain = "xdotool mousemove --window " + p.FindWindow() + " " + std::to_string(x) + " " +
                      std::to_string(y);
  for (const int b : c.buttons) chain += " mousedown " + std::to_string(b) + " mouseup " + std::to_string(b);
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (c.from != 0) {
      const auto [fx, fy] = CellCentre(c.from);
      p.Click(fx, fy, 1);
      ASSERT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && !ElectronsPerShell(*s).empty(); }, kShort));
    }
    session.Run(chain);
    if (c.ends.empty()) {
      ASSERT_TRUE(WaitForTable(p)) << "the right click was lost";
    } else {
      ASSERT_TRUE(WaitForElectrons(p, c.ends)) << "the left click was lost";
      p.Click(x, y, 3);
      ASSERT_TRUE(WaitForTable(p));
    }
  }
  p.Key("q");
  ExpectEndsWith(p, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickChain,
    ::testing::Values(ChainCase{"LeftThenRightOnTheTable", 0, {1, 3}, 62, {}},
                      ChainCase{"RightThenLeftOnTheElementScreen", 62, {3, 1}, 1, {{1, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A close request through the window manager ends the program normally, on either screen.
struct CloseCase {
  const char* name;
  friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
  bool onElementScreen;
  const char* how;  // "wmctrl" or a key the window manager binds to Close
};

class CloseRequest : public EndToEnd, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, EndsWithStatusZero) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  if (GetParam().onElementScreen) {
    const auto [x, y] = CellCentre(1);
    p.Click(x, y, 1);
    ASSERT_TRUE(WaitForElectrons(p, {{1, 1}}));
  }
  if (std::string(GetParam().how) == "wmctrl") {
    session.Run("wmctrl -i -c " + p.FindWindow());
  } else {
    p.Key(GetParam().how);
  }
  ExpectEndsWith(p, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseRequest,
                         ::testing::Values(CloseCase{"TableByWindowManager", false, "wmctrl"},
                                           CloseCase{"ElementScreenByAltF4", true, "alt+F4"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EndToEnd, ReadsNoDataFileAndWritesNoFile) {
  char path[] = "/tmp/tp-strace-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    Program p(session, {"strace", "-f", "-qq", "-e", "trace=open,openat,creat", "-o", path, ProgramPath()});
    StartAtTable(p);
    p.Key("q");
    ExpectEndsWith(p, 0);
  }
  std::ifstream in(path);
  std::string line;
  int opens = 0;
  while (std::getline(in, line)) {
    if (line.find("open") == std::string::npos) continue;
    ++opens;
    EXPECT_EQ(line.find(".ttf"), std::string::npos) << line;
    EXPECT_EQ(line.find("/fonts/"), std::string::npos) << line;
    const bool writes = line.find("O_WRONLY") != std::string::npos || line.find("O_RDWR") != std::string::npos ||
                        line.find("O_CREAT") != std::string::npos || line.find("creat(") != std::string::npos;
    if (writes) {
      EXPECT_NE(line.find("\"/dev/"), std::string::npos) << "writes a file: " << line;
    }
  }
  EXPECT_GT(opens, 0) << "strace recorded nothing";
  std::remove(path);
}

// On an X server the window is our own: the start maps none of SDL's libraries (SDL is loaded only
// where there is no X server); at 96 dpi both screens' texts come from glyphs made at build time, so
// FreeType is not loaded either.
TEST_F(EndToEnd, AnX11StartMapsNoSdlLibrary) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_NO_FATAL_FAILURE(OpenElement118(p));
  std::ifstream maps("/proc/" + std::to_string(p.Pid()) + "/maps");
  std::string line;
  int lines = 0;
  while (std::getline(maps, line)) {
    ++lines;
    EXPECT_EQ(line.find("libSDL"), std::string::npos) << line;
    EXPECT_EQ(line.find("libfreetype"), std::string::npos) << line;
  }
  EXPECT_GT(lines, 0) << "no maps read";
  p.Key("q");
  ExpectEndsWith(p, 0);
}

// The animation's pictures go through a shared-memory image, which is given back once the pictures
// stop: back on the table at rest, the process holds no segment.
TEST_F(EndToEnd, TheSharedImageServesTheAnimationAndGoesAtRest) {
  const auto segments = [](const Program& p) {
    std::ifstream maps("/proc/" + std::to_string(p.Pid()) + "/maps");
    std::string line;
    int count = 0;
    while (std::getline(maps, line)) count += line.find("SYSV") != std::string::npos ? 1 : 0;
    return count;
  };
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_NO_FATAL_FAILURE(OpenElement118(p));
  EXPECT_TRUE(WaitFor([&] { return segments(p) == 1; }, kShort)) << "no shared image while the atom moves";
  p.Click(100, 100, 3);
  ASSERT_TRUE(WaitForTable(p));
  EXPECT_TRUE(WaitFor([&] { return segments(p) == 0; }, kShort)) << "the shared image is kept at rest";
  p.Key("q");
  ExpectEndsWith(p, 0);
}

// A server that cannot share memory with the program (forwarded over ssh, or without MIT-SHM at all):
// every picture goes through the connection, the atom still turns, and the way back works.
class EndToEndNoSharedMemory : public ProgramChecks {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Ready()) << "Xvfb without MIT-SHM did not start"; }

  XSession session{1024, 768, 24, WindowManager::kOpenbox, {"-extension", "MIT-SHM"}};
};

TEST_F(EndToEndNoSharedMemory, TheAtomTurnsAndTheTableComesBack) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_NO_FATAL_FAILURE(OpenElement118(p));
  const auto before = p.Screenshot();
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(WaitFor([&] {
    const auto now = p.Screenshot();
    return now && now->pixels != before->pixels;
  }, kShort)) << "the atom stood still";
  p.Click(100, 100, 3);
  EXPECT_TRUE(WaitForTable(p)) << "the right click did not return to the table";
  p.Key("q");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, StaysResponsiveUnderAnInputFlood) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_NO_FATAL_FAILURE(OpenElement118(p));

  const std::string info = session.Run("xwininfo -id " + p.FindWindow()).out;
  const auto field = [&](const std::string& name) { return std::stoi(info.substr(info.find(name) + name.size())); };
  const std::string box = std::to_string(field("Absolute upper-left X:")) + " " +
                          std::to_string(field("Absolute upper-left Y:")) + " 640 480";
  // 50,000 pointer motions over the window while the atom model animates.
  std::thread flood([&] { session.Run(std::string(TP_XFLOOD_PATH) + " 50000 0 " + box, Seconds(120)); });
  const auto before = p.Screenshot();
  const bool changes = before && WaitFor([&] {
    const auto now = p.Screenshot();
    return now && now->pixels != before->pixels;
  }, kShort);
  flood.join();
  EXPECT_TRUE(changes) << "the picture froze under the flood of motions";
  EXPECT_TRUE(p.Running());

  // 1,000 key presses: the first one ends the program normally.
  session.Run(std::string(TP_XFLOOD_PATH) + " 0 1000 " + box, Seconds(60));
  ExpectEndsWith(p, 0);
}

// A screen that holds the drawing area but not a frame around it gets a window without frame; a
// smaller one cannot show the program at all.
TEST(EndToEndScreen, ExactlyTheDrawingAreaGivesAFramelessWindow) {
  XSession small(640, 480);
  ASSERT_TRUE(small.Ready());
  Program p(small);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  const std::string info = small.Run("xwininfo -id " + id).out;
  EXPECT_NE(info.find("Absolute upper-left X:  0\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  0\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;
  const std::string extents = small.Run("xprop -id " + id + " _NET_FRAME_EXTENTS").out;
  EXPECT_NE(extents.find("= 0, 0, 0, 0"), std::string::npos) << extents;
  p.Key("q");
  const auto exit = p.WaitExit(kShort);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(*exit, 0);
}

TEST(EndToEndScreen, TooSmallAScreenGivesOneLineAndStatusOne) {
  XSession tiny(320, 240);
  ASSERT_TRUE(tiny.Ready());
  Program p(tiny);
  const auto exit = p.WaitExit(kShort);
  ASSERT_TRUE(exit.has_value()) << "the program did not end";
  EXPECT_EQ(*exit, 1);
  const std::string err = p.Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("tabelul-periodic: ", 0), 0u) << err;
}

// Runs the program with the environment given before it on the command line and expects it to fail
// to open: status 1 and one line of ours on stderr, which it returns.
std::string ExpectFailsToOpen(const std::string& environment) {
  const std::string cmd = environment + " timeout 10 " + ProgramPath() + " 2>&1 >/dev/null; echo \"status=$?\"";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << cmd;
    return "";
  }
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  const auto status = out.rfind("status=");
  if (status == std::string::npos) {
    ADD_FAILURE() << "no status: " << out;
    return "";
  }
  EXPECT_EQ(out.substr(status), "status=1\n") << out;
  const std::string err = out.substr(0, status);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("tabelul-periodic: ", 0), 0u) << err;
  return err;
}

TEST(EndToEndFailure, NoDisplayGivesOneLineAndStatusOne) { ExpectFailsToOpen("DISPLAY=:4095"); }

TEST_F(EndToEnd, LostXConnectionGivesOneLineAndStatusOne) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_NO_FATAL_FAILURE(OpenElement118(p));
  const auto killed = std::chrono::steady_clock::now();
  session.KillServer();
  const auto exit = p.WaitExit(Seconds(5));
  ASSERT_TRUE(exit.has_value()) << "the program hung after the X server went away";
  EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(1));
  EXPECT_EQ(*exit, 1);
  const std::string err = p.Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("tabelul-periodic: ", 0), 0u) << err;
}

// --- Hostile desktops ---------------------------------------------------------------------------

// The screen position and size of the program's window, as xflood takes them.
std::string WindowBox(const XSession& session, Program& p) {
  const std::string info = session.Run("xwininfo -id " + p.FindWindow()).out;
  const auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + name.size()));
  };
  return std::to_string(field("Absolute upper-left X:")) + " " + std::to_string(field("Absolute upper-left Y:")) +
         " " + std::to_string(field("Width:")) + " " + std::to_string(field("Height:"));
}

// 30-bit (deep colour) screens show the table in the palette's colours (exactly widened; the
// screenshot tool narrows 10 bits back to 8 and may land one below); 8-bit ones in the colours the
// server allows: every cell in a colour, the empty grid black. At 96 dpi and, drawn at the screen's
// resolution, at 150 %.
TEST(EndToEndVisual, DeepColourAndEightBitScreensShowTheTable) {
  for (const auto& [depth, dpi] : {std::pair{30, 96}, std::pair{8, 96}, std::pair{30, 144}, std::pair{8, 144}}) {
    SCOPED_TRACE("depth " + std::to_string(depth) + " at " + std::to_string(dpi) + " dpi");
    XSession screen(1280, 1024, depth);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.MergeResource("Xft.dpi: " + std::to_string(dpi)));
    Program p(screen);
    ASSERT_FALSE(p.FindWindow().empty()) << p.Stderr();
    std::string wrong;
    const auto shown = [&](const Image& image) {
      // The window is the picture; a page pixel read in the middle of its block.
      const double scale = image.width / 640.0;
      if (image.width != 640 * dpi / 96) return wrong = "width " + std::to_string(image.width), false;
      const auto at = [&](int v) { return static_cast<int>(std::floor((v + 0.5) * scale)); };
      for (int z = 1; z <= NumarElemente; ++z) {
        const auto [px, py] = CellProbe(Elemente[z].Pozitie);
        const int x = at(px), y = at(py);
        const uint32_t seen = image.At(x, y), want = Shown(CuloareCelula(z));
        bool close = true;
        for (int shift : {0, 8, 16}) close = close && std::abs(int(seen >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 1;
        if (depth == 30 ? !close : seen == 0) return wrong = Elemente[z].Simbol, false;
      }
      const auto [ex, ey] = CellCentre(150);  // an empty grid position
      return image.At(at(ex), at(ey)) == 0u;
    };
    EXPECT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && shown(*s); }, kShort))
        << "first wrong: " << wrong << "; stderr: " << p.Stderr();
    p.Key("q");
    const auto exit = p.WaitExit(kShort);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << p.Stderr();
  }
}

// A stopped program's X connection fills with 100,000 motions and then a key; resumed, it must
// still see the key.
TEST_F(EndToEnd, KeyAfterABacklogOfMotionsWhileStoppedEnds) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const std::string box = WindowBox(session, p);
  ASSERT_EQ(kill(p.Pid(), SIGSTOP), 0);
  session.Run(std::string(TP_XFLOOD_PATH) + " 100000 0 " + box, Seconds(120));
  p.Key("a");
  ASSERT_EQ(kill(p.Pid(), SIGCONT), 0);
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, RightClickAfter200000MotionsReturnsToTheTable) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const auto [fx, fy] = CellCentre(62);
  p.Click(fx, fy, 1);
  ASSERT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 14}, {4, 2}}));
  session.Run(std::string(TP_XFLOOD_PATH) + " 200000 0 " + WindowBox(session, p), Seconds(120));
  p.Click(100, 100, 3);
  EXPECT_TRUE(WaitForTable(p)) << "the right click was lost";
  p.Key("q");
  ExpectEndsWith(p, 0);
}

TEST_F(EndToEnd, WindowDestroyedByAnotherClientGivesOneLineAndStatusOne) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const auto destroyed = std::chrono::steady_clock::now();
  session.Run(std::string(TP_XDESTROY_PATH) + " " + p.FindWindow());
  const auto exit = p.WaitExit(Seconds(5));
  ASSERT_TRUE(exit.has_value()) << "the program ran on without its window";
  EXPECT_LT(std::chrono::steady_clock::now() - destroyed, std::chrono::seconds(1));
  EXPECT_EQ(*exit, 1);
  const std::string err = p.Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("tabelul-periodic: ", 0), 0u) << err;
}

// Keys that type nothing and have no code of their own still end the program, and so does a key
// that types a character outside ASCII.
class UntypedKey : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(UntypedKey, EndsTheProgram) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  p.Key(GetParam());
  ExpectEndsWith(p, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, UntypedKey, ::testing::Values("dead_acute", "Multi_key", "XF86AudioMute", "eacute"));

TEST(EndToEndFailure, OnlyAWaylandDisplayNamedGivesOneLineNamingIt) {
  const std::string err = ExpectFailsToOpen("env -u DISPLAY WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=/tmp");
  EXPECT_NE(err.find("Wayland display wayland-9"), std::string::npos) << err;
}

// Where SDL is to serve the window (a Wayland display named, no X one) but is not installed: one line
// that names it. As root, in a mount namespace of its own where SDL's library is an empty file.
TEST(EndToEndFailure, WithoutSdlOneLineNamesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding a library needs root";
  const std::string err = ExpectFailsToOpen(
      "env -u DISPLAY WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=/tmp unshare --mount sh -c '"
      "for f in $(ldconfig -p | sed -n \"s/.*libSDL2-2.0.so.0 .*=> //p\"); do mount --bind /dev/null $f || exit 9; done; "
      "exec \"$@\"' sh");
  EXPECT_EQ(err, "tabelul-periodic: cannot open the window: SDL2 is not installed (libSDL2-2.0.so.0)\n");
}

// --- Rest and HiDPI ------------------------------------------------------------------------------

// CPU time of a process in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The table screen waits without spending a core, and a click and a key after the rest are seen.
TEST_F(EndToEnd, TableRestsAndWakesForAClickAndAKey) {
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const double before = CpuSeconds(p.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double spent = CpuSeconds(p.Pid()) - before;
  EXPECT_LT(spent, 0.3) << "the table screen spent " << spent << " s of CPU in 3 s of waiting";
  const auto [fx, fy] = CellCentre(62);
  p.Click(fx, fy, 1);
  EXPECT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 14}, {4, 2}}));
  p.Key("q");
  ExpectEndsWith(p, 0);
}

// --- Any size, any desktop ----------------------------------------------------------------------

// The client area of a window on the screen.
struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry GeometryOf(const XSession& session, const std::string& id) {
  const std::string info = session.Run("xwininfo -id " + id).out;
  const auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
  };
  return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}

// Numbers of an xprop line ("NAME(CARDINAL) = 1, 2, 3"); empty when unset.
std::vector<int> PropertyNumbers(const XSession& session, const std::string& args) {
  const std::string out = session.Run("xprop " + args).out;
  std::vector<int> numbers;
  const auto at = out.find(" = ");
  if (at == std::string::npos) return numbers;
  std::istringstream in(out.substr(at + 3));
  std::string item;
  while (std::getline(in, item, ',')) numbers.push_back(std::stoi(item));
  return numbers;
}

// The window with its frame, from the frame extents the window manager names; false when it names none.
bool FramedGeometry(const XSession& session, const std::string& id, Geometry& outer) {
  const Geometry g = GeometryOf(session, id);
  const std::vector<int> frame = PropertyNumbers(session, "-id " + id + " _NET_FRAME_EXTENTS");
  if (frame.size() != 4) return false;
  outer = {g.x - frame[0], g.y - frame[2], g.width + frame[0] + frame[1], g.height + frame[2] + frame[3]};
  return true;
}

// Where the picture of the page lies in the window: its scale and its top-left corner.
struct Placed {
  double scale;
  int x, y;
  // The window pixel in the middle of page pixel p's block (page column p covers the picture's
  // columns from p * s to (p + 1) * s, rounded down).
  int X(double px) const { return x + static_cast<int>(std::floor((px + 0.5) * scale)); }
  int Y(double py) const { return y + static_cast<int>(std::floor((py + 0.5) * scale)); }
};

// The page as a screenshot of the window shows it, read at the middle of each page pixel's block;
// pixels the window does not show are kOutside.
Image PageIn(const Image& shot, const Placed& at) {
  Image page{640, 480, std::vector<uint32_t>(640 * 480, kOutside)};
  for (int py = 0; py < 480; ++py) {
    for (int px = 0; px < 640; ++px) {
      const int sx = at.X(px), sy = at.Y(py);
      if (sx < shot.width && sy < shot.height) page.pixels[static_cast<size_t>(py) * 640 + px] = shot.At(sx, sy);
    }
  }
  return page;
}

// The electrons of each shell as drawn at the scale: rings of the shell's colour, their centres
// taken back to page pixels, on the shell's circle.
std::map<int, int> ElectronsPerShellIn(const Image& shot, const Placed& at) {
  std::map<int, int> counts;
  for (int shell = 1; shell <= 7; ++shell) {
    int n = 0;
    for (const Blob& b : FindBlobs(shot, ShellColour(shell), at.X(kCentreX - 165), at.Y(kCentreY - 165),
                                   std::min(shot.width - 1, at.X(kCentreX + 165)),
                                   std::min(shot.height - 1, at.Y(kCentreY + 165)))) {
      const double cx = (b.cx - at.x + 0.5) / at.scale - 0.5, cy = (b.cy - at.y + 0.5) / at.scale - 0.5;
      if (std::abs(std::hypot(cx - kCentreX, cy - kCentreY) - (shell + 1) * 20) <= 2.0) ++n;
    }
    if (n > 0) counts[shell] = n;
  }
  return counts;
}

// The picture in a window of the given size at the expected scale: centred, or its start shown.
Placed CentredIn(const Geometry& g, double scale) {
  const int width = static_cast<int>(std::lround(640 * scale)), height = static_cast<int>(std::lround(480 * scale));
  return {scale, std::max(0, (g.width - width) / 2), std::max(0, (g.height - height) / 2)};
}

// The largest scale in steps of 1/160 up to `most` whose picture fits the window: the picture is
// 4k x 3k at k steps.
double FittingScale(const Geometry& g, double most) {
  return std::max(160, std::min({static_cast<int>(most * 160), g.width / 4, g.height / 3})) / 160.0;
}

const std::map<int, int> kIron = {{1, 2}, {2, 8}, {3, 14}, {4, 2}};

// The window shows the table at the placement; a left click on FE as drawn opens iron, a right click
// on the picture returns; the program lives throughout.
void ClickFeAsDrawn(Program& p, const Placed& at) {
  std::string wrong;
  EXPECT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(PageIn(*s, at), &wrong); }, kShort))
      << "the table is not where it should be: scale " << at.scale << " at " << at.x << ", " << at.y
      << "; first wrong: " << wrong << "; program " << (p.Running() ? "running" : "ended: " + p.Stderr());
  const auto [fx, fy] = CellCentre(62);
  p.Click(at.X(fx), at.Y(fy), 1);
  std::map<int, int> seen;
  EXPECT_TRUE(WaitFor([&] {
    auto s = p.Screenshot();
    return s && (seen = ElectronsPerShellIn(*s, at)) == kIron;
  }, kShort)) << "a click on FE as drawn did not open iron; shells seen: " << seen.size();
  p.Click(at.X(100), at.Y(100), 3);
  EXPECT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(PageIn(*s, at)); }, kShort))
      << "no way back to the table";
  ASSERT_TRUE(p.Running()) << p.Stderr();
}

// --- At the desktop's scale -------------------------------------------------------------------------

// A desktop's resolution, the screen, and the window the program then opens.
struct DpiCase {
  const char* name;
  int dpi;
  int screenWidth, screenHeight;
  double scale;  // 0: lowered to whatever fits with the window manager's frame
  friend void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.name; }
};

class AtTheDesktopsScale : public ::testing::TestWithParam<DpiCase> {};

// The window has the picture's size at the desktop's scale (lowered where the screen cannot hold
// it), shows the table there, and a click on FE as drawn opens iron.
TEST_P(AtTheDesktopsScale, TheWindowHasItsSizeAndClicksLandWhereDrawn) {
  const DpiCase& c = GetParam();
  XSession screen(c.screenWidth, c.screenHeight);
  ASSERT_TRUE(screen.Ready());
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: " + std::to_string(c.dpi)));
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  const Geometry g = GeometryOf(screen, id);
  double scale = c.scale;
  if (scale > 0) {
    EXPECT_EQ(g.width, std::lround(640 * scale));
    EXPECT_EQ(g.height, std::lround(480 * scale));
  } else {  // lowered: a step between 1 and the desktop's, the window and its frame on the screen
    Geometry outer;
    ASSERT_TRUE(FramedGeometry(screen, id, outer));
    EXPECT_GT(g.width, 640);
    EXPECT_LT(g.width, 640 * c.dpi / 96);
    EXPECT_EQ(g.width * 3, g.height * 4);
    EXPECT_LE(outer.width, c.screenWidth);
    EXPECT_LE(outer.height, c.screenHeight);
    scale = g.width / 640.0;
  }
  ASSERT_NO_FATAL_FAILURE(ClickFeAsDrawn(p, CentredIn(g, scale)));
  p.Key("q");
  const auto exit = p.WaitExit(kShort);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(*exit, 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, AtTheDesktopsScale,
                         ::testing::Values(DpiCase{"At150Percent", 144, 1920, 1200, 1.5},
                                           DpiCase{"At200Percent", 192, 1920, 1200, 2.0},
                                           DpiCase{"At200PercentOnASmallScreen", 192, 1024, 768, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// The masses in the cells, drawn at the screen's resolution, can be read: at 200 % tesseract reads
// at least 95 of the 112 exactly from a screenshot of the window (the blue of each cell's mass, one
// line per cell; at 8 pixels, blown up, it read 18).
TEST(EndToEndHiDpi, MassesAreLegibleAt200Percent) {
  XSession screen(1920, 1200);
  ASSERT_TRUE(screen.Ready());
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: 192"));
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  const Geometry g = GeometryOf(screen, id);
  ASSERT_EQ(g.width, 1280);
  const Placed at = CentredIn(g, 2.0);
  std::optional<Image> shot;
  ASSERT_TRUE(WaitFor([&] { return (shot = p.Screenshot()) && ShowsTable(PageIn(*shot, at)); }, kShort));

  // One line per mass: the blue pixels of the cell's lower part, black on white, with room around.
  const uint32_t blue = Shown(0x0000FF);
  constexpr int kMargin = 24;
  const int cropWidth = at.X(kCellWidth - 1) - at.X(1), cropHeight = at.Y(kCellHeight) - at.Y(20);
  const int lineHeight = cropHeight + kMargin;
  std::vector<std::string> expected;
  std::vector<std::pair<int, int>> corners;
  for (int z = 1; z <= NumarElemente; ++z) {
    if (Elemente[z].MasaAtomica == 0.0) continue;
    expected.push_back(TextMasaCelula(z));
    corners.push_back(CellCorner(Elemente[z].Pozitie));
  }
  ASSERT_EQ(expected.size(), 112u);
  const int width = cropWidth + 2 * kMargin, height = lineHeight * static_cast<int>(expected.size()) + kMargin;
  std::vector<uint8_t> lines(static_cast<size_t>(width) * height, 255);
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [cx, cy] = corners[i];
    const int left = at.X(cx + 1) - static_cast<int>(at.scale / 2), top = at.Y(cy + 20) - static_cast<int>(at.scale / 2);
    for (int y = 0; y < cropHeight; ++y) {
      for (int x = 0; x < cropWidth; ++x) {
        if (shot->At(left + x, top + y) != blue) continue;
        lines[static_cast<size_t>(kMargin + static_cast<int>(i) * lineHeight + y) * width + kMargin + x] = 0;
      }
    }
  }
  char dir[] = "/tmp/tp-ocr-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string image = std::string(dir) + "/masses.pgm";
  {
    std::ofstream out(image, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(lines.data()), static_cast<std::streamsize>(lines.size()));
  }
  const auto read = screen.Run("tesseract " + image + " stdout --psm 6 -c tessedit_char_whitelist=0123456789. 2>/dev/null",
                               Seconds(60));
  std::filesystem::remove_all(dir);
  ASSERT_EQ(read.status, 0) << "tesseract (Debian's tesseract-ocr) did not run";
  std::multiset<std::string> seen;
  std::istringstream in(read.out);
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    if (!line.empty()) seen.insert(line);
  }
  int exact = 0;
  for (const std::string& mass : expected) {
    const auto found = seen.find(mass);
    if (found == seen.end()) continue;
    seen.erase(found);
    ++exact;
  }
  std::printf("tesseract read %d of 112 masses exactly at 200 %%\n", exact);
  EXPECT_GE(exact, 95) << "read:\n" << read.out;
  p.Key("q");
  EXPECT_TRUE(p.WaitExit(kShort).has_value());
}

// A window size imposed on the window and the scale its picture then has.
struct SizeStep {
  int width, height;
  double scale;
};

// Without a window manager another client may resize the window to anything: at Xft.dpi 192 on a
// 3840 x 2160 screen (scale 2) the smaller sizes once crashed the program or misplaced its clicks.
TEST(EndToEndSize, ResizedByAnotherClientItLivesAndClicksLandWhereDrawn) {
  XSession screen(3840, 2160, 24, WindowManager::kNone);
  ASSERT_TRUE(screen.Ready());
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: 192"));
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  for (const SizeStep& step : {SizeStep{1400, 700, 233 / 160.0}, SizeStep{1300, 959, 319 / 160.0},
                               SizeStep{941, 1058, 235 / 160.0}, SizeStep{1280, 960, 2}, SizeStep{500, 400, 1}}) {
    SCOPED_TRACE(std::to_string(step.width) + " x " + std::to_string(step.height));
    screen.Run("xdotool windowsize --sync " + id + " " + std::to_string(step.width) + " " + std::to_string(step.height));
    const Geometry g = GeometryOf(screen, id);
    ASSERT_EQ(g.width, step.width);
    ASSERT_EQ(g.height, step.height);
    ASSERT_NO_FATAL_FAILURE(ClickFeAsDrawn(p, CentredIn(g, step.scale)));
  }
  screen.Run("xdotool windowfocus --sync " + id + " key q");  // no window manager to activate it
  const auto exit = p.WaitExit(kShort);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(*exit, 0) << p.Stderr();
}

// A tiling window manager decides the window's size: tiled below two other windows, then narrowed
// below the page's width.
TEST(EndToEndSize, TiledSmallAndNarrowItLivesAndClicksLandWhereDrawn) {
  XSession screen(1920, 1080, 24, WindowManager::kBspwm);
  ASSERT_TRUE(screen.Ready()) << "bspwm did not start";
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: 192"));
  Program first(screen, {"xmessage", "-name", "first", "first"});
  ASSERT_TRUE(WaitFor([&] { return screen.Run("xdotool search --onlyvisible --name '^first$'").status == 0; }, kShort));
  Program second(screen, {"xmessage", "-name", "second", "second"});
  ASSERT_TRUE(WaitFor([&] { return screen.Run("xdotool search --onlyvisible --name '^second$'").status == 0; }, kShort));
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  struct Tile {
    const char* name;
    const char* command;  // what makes the tile
  };
  for (const Tile& tile : {Tile{"below two windows", ""}, Tile{"narrowed", "bspc node {} -z left 400 0"}}) {
    SCOPED_TRACE(tile.name);
    Geometry before = GeometryOf(screen, id);
    std::string command = tile.command;
    if (const auto at = command.find("{}"); at != std::string::npos) command.replace(at, 2, id);
    if (!command.empty()) {
      ASSERT_EQ(screen.Run(command).status, 0) << command;
      ASSERT_TRUE(WaitFor([&] { return GeometryOf(screen, id).width != before.width; }, kShort)) << "not resized";
    }
    const Geometry g = GeometryOf(screen, id);
    EXPECT_LT(g.width, 1280) << "not tiled small";
    if (!command.empty()) {
      EXPECT_LT(g.width, 640) << "not narrow";
    }
    ASSERT_NO_FATAL_FAILURE(ClickFeAsDrawn(p, CentredIn(g, FittingScale(g, 2))));
  }
}

// A panel (a dock window keeping its space): the window and its frame lie inside the work area.
struct PanelCase {
  const char* name;
  int width, height;
  const char* edge;
  int size;
  friend void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }
};

class Panel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(Panel, TheFrameLiesInsideTheWorkArea) {
  const PanelCase& c = GetParam();
  XSession screen(c.width, c.height);
  ASSERT_TRUE(screen.Ready());
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: 192"));
  Program panel(screen, {TP_XPANEL_PATH, c.edge, std::to_string(c.size)});
  const int keptX = std::string(c.edge) == "left" ? c.size : 0;
  const int keptY = std::string(c.edge) == "bottom" ? c.size : 0;
  std::vector<int> area;
  ASSERT_TRUE(WaitFor([&] {
    area = PropertyNumbers(screen, "-root _NET_WORKAREA");
    return area.size() >= 4 && area[0] == keptX && area[2] == c.width - keptX && area[3] == c.height - keptY;
  }, kShort)) << "the window manager did not take the panel's space";
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  Geometry outer;
  ASSERT_TRUE(FramedGeometry(screen, id, outer)) << "the window manager names no frame extents";
  EXPECT_GE(outer.x, area[0]);
  EXPECT_GE(outer.y, area[1]);
  EXPECT_LE(outer.x + outer.width, area[0] + area[2]);
  EXPECT_LE(outer.y + outer.height, area[1] + area[3]);
  EXPECT_GT(GeometryOf(screen, id).width, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Panel,
                         ::testing::Values(PanelCase{"Bottom48On1920x1080", 1920, 1080, "bottom", 48},
                                           PanelCase{"Bottom40On1296x1048", 1296, 1048, "bottom", 40},
                                           PanelCase{"Left40On1336x1048", 1336, 1048, "left", 40}),
                         [](const auto& test) { return std::string(test.param.name); });

// Two monitors side by side: the window and its frame on the one holding the pointer.
class TwoMonitors : public ::testing::TestWithParam<int> {};

TEST_P(TwoMonitors, TheWindowOpensOnTheMonitorOfThePointer) {
  XSession screen(2560, 1024);
  ASSERT_TRUE(screen.Ready());
  ASSERT_EQ(screen.Run("xrandr --setmonitor left 1280/338x1024/270+0+0 screen && "
                       "xrandr --setmonitor right 1280/338x1024/270+1280+0 none").status, 0);
  const int monitorX = GetParam();
  screen.Run("xdotool mousemove " + std::to_string(monitorX + 100) + " 500");
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  Geometry outer;
  ASSERT_TRUE(FramedGeometry(screen, id, outer)) << "the window manager names no frame extents";
  EXPECT_GE(outer.x, monitorX);
  EXPECT_LE(outer.x + outer.width, monitorX + 1280);
  EXPECT_GE(outer.y, 0);
  EXPECT_LE(outer.y + outer.height, 1024);
}

INSTANTIATE_TEST_SUITE_P(Monitors, TwoMonitors, ::testing::Values(0, 1280),
                         [](const auto& test) { return test.param == 0 ? "Left" : "Right"; });

// A 300-pixel panel on the left monitor only, the pointer on the right one at Xft.dpi 192: the right
// monitor keeps its whole height, so the window opens there at scale 2, although the one work area
// the window manager publishes for both monitors is cut by the panel.
TEST(EndToEndMonitors, APanelOnTheOtherMonitorLeavesTheRoomForScaleTwo) {
  XSession screen(3840, 1200);
  ASSERT_TRUE(screen.Ready());
  ASSERT_EQ(screen.Run("xrandr --setmonitor left 1920/508x1200/318+0+0 screen && "
                       "xrandr --setmonitor right 1920/508x1200/318+1920+0 none").status, 0);
  ASSERT_TRUE(screen.MergeResource("Xft.dpi: 192"));
  Program panel(screen, {TP_XPANEL_PATH, "bottom", "300", "1920"});
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<int> area = PropertyNumbers(screen, "-root _NET_WORKAREA");
    return area.size() >= 4 && area[3] == 900;
  }, kShort)) << "the window manager did not cut its work area by the panel";
  screen.Run("xdotool mousemove 2400 600");
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  const Geometry g = GeometryOf(screen, id);
  EXPECT_EQ(g.width, 1280);
  EXPECT_EQ(g.height, 960);
  Geometry outer;
  ASSERT_TRUE(FramedGeometry(screen, id, outer)) << "the window manager names no frame extents";
  EXPECT_GE(outer.x, 1920);
  EXPECT_LE(outer.x + outer.width, 3840);
  EXPECT_GE(outer.y, 0);
  EXPECT_LE(outer.y + outer.height, 1200);
}

// Xft.dpi as libXft reads the desktop's resources: every spelling that gives it 192 gives scale 2.
struct Spelling {
  const char* name;
  const char* resources;  // printf's escapes
  friend void PrintTo(const Spelling& c, std::ostream* out) { *out << c.name; }
};

class DpiSpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(DpiSpelling, GivesScaleTwo) {
  XSession screen(1920, 1200);
  ASSERT_TRUE(screen.Ready());
  // Set as it stands, as xrdb would not leave it (it folds repeated lines into one).
  ASSERT_EQ(screen.Run(std::string("xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$(printf '") +
                       GetParam().resources + "')\"").status, 0);
  Program p(screen);
  const std::string id = p.FindWindow();
  ASSERT_FALSE(id.empty()) << p.Stderr();
  const Geometry g = GeometryOf(screen, id);
  EXPECT_EQ(g.width, 1280);
  EXPECT_EQ(g.height, 960);
}

INSTANTIATE_TEST_SUITE_P(Resources, DpiSpelling,
                         ::testing::Values(Spelling{"AnyProgram", "*dpi:\\t192\\n"},
                                           Spelling{"XftLoose", "Xft*dpi:\\t192\\n"},
                                           Spelling{"LastLineWins", "Xft.dpi:\\t96\\nXft.dpi:\\t192\\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
