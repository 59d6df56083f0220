// End to end over the accessibility bus: the built program in Xvfb, under its own session bus
// (CTest runs each test in dbus-run-session), read and driven the way a screen reader does, with
// pyatspi (a11y_reader.py), and checked through screenshots as the other end-to-end tests are.
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/xsession.h"

#include "data/elemente.h"
#include "display/cp1252.h"
#include "screens/panou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr const char* kCaption = "TABELUL PERIODIC AL LUI MENDELEEV";
constexpr const char* kBack = "\xC3\x8Enapoi la tabel";  // UTF-8
const auto kShort = Seconds(10);
const auto kBus = Seconds(30);  // a reader's start and walk of the tree on a busy machine

// One accessible object as the reader prints it.
struct Accessible {
  std::string role, name, description, actions, extents, text, screenExtents, states, locale, language;
};

std::string Utf8(const std::string& text) { return display::cp1252::ToUtf8(text); }

std::string ElementName(int z) {
  return Utf8(std::string(Elemente[z].Denumire) + " (" + std::string(Elemente[z].Simbol) + ")");
}

class OverTheBus : public ::testing::Test {
 protected:
  OverTheBus() = default;
  OverTheBus(int width, int height) : session(width, height) {}
  explicit OverTheBus(WindowManager wm) : session(1024, 768, 24, wm) {}

  void SetUp() override {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(bus != nullptr && *bus != '\0') << "run under dbus-run-session (as CTest does)";
    ASSERT_TRUE(session.Ready()) << "Xvfb with openbox did not start";
  }

  // Sets org.a11y.Status IsEnabled, as a desktop's accessibility switch does; the session bus starts
  // the accessibility bus launcher for it.
  bool SwitchOn() {
    return session
               .Run("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                    "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true",
                    kShort)
               .status == 0;
  }

  std::vector<Accessible> Tree() {
    const Result r = session.Run("/usr/bin/python3 " + ResourceDir() + "/a11y_reader.py tree", kBus);
    std::vector<Accessible> tree;
    if (r.status != 0) return tree;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      std::string field;
      while (std::getline(parts, field, '\t')) fields.push_back(field);
      fields.resize(10);
      tree.push_back(Accessible{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7],
                                fields[8], fields[9]});
    }
    return tree;
  }

  // Waits until the frame shows a screen with this many children of the role; the last tree read.
  std::vector<Accessible> WaitForScreen(const std::string& role, size_t count) {
    std::vector<Accessible> tree;
    WaitFor([&] {
      tree = Tree();
      size_t n = 0;
      for (const Accessible& a : tree) n += a.role == role ? 1 : 0;
      return n == count;
    }, kBus, Seconds(0.2));
    return tree;
  }

  // Does the action of the child with this name; what then tells a screen reader it has the focus
  // ("role<TAB>name"), or nothing.
  std::string ActAndHearFocus(const std::string& name) {
    const Result r = session.Run("/usr/bin/python3 " + ResourceDir() + "/a11y_reader.py focus '" + name + "'", kBus);
    return r.status == 0 ? r.out : "";
  }

  void StartAtTable(Program& p) {
    ASSERT_FALSE(p.FindWindow().empty()) << "no window; stderr: " << p.Stderr();
    ASSERT_TRUE(WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(*s); }, kShort)) << "no table";
  }

  // Where the window's client area is on the screen, as the X server says.
  std::pair<int, int> WindowOrigin(Program& p) {
    const Result r = session.Run("xwininfo -id " + p.FindWindow() +
                                 " | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'");
    std::istringstream numbers(r.out);
    int x = -1;
    int y = -1;
    numbers >> x >> y;
    return {x, y};
  }

  bool WaitForElectrons(Program& p, const std::map<int, int>& expected) {
    return WaitFor([&] { auto s = p.Screenshot(); return s && ElectronsPerShell(*s) == expected; }, kShort);
  }

  bool WaitForTable(Program& p) {
    return WaitFor([&] { auto s = p.Screenshot(); return s && ShowsTable(*s); }, kShort);
  }

  XSession session;
};

// A screen with room for the page at twice its size.
class OverTheBusHiDpi : public OverTheBus {
 protected:
  OverTheBusHiDpi() : OverTheBus(2048, 1536) {}
};

const Accessible* Named(const std::vector<Accessible>& tree, const std::string& name) {
  for (const Accessible& a : tree) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

TEST_F(OverTheBus, NamesEveryElementOpensIronByItsActionReadsItAndGoesBack) {
  ASSERT_TRUE(SwitchOn());
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));

  // The application, its frame, and a button with a click action for every element.
  std::vector<Accessible> tree = WaitForScreen("push button", 118);
  ASSERT_GE(tree.size(), 2u) << "the program is not on the accessibility bus; stderr: " << p.Stderr();
  EXPECT_EQ(tree[0].role, "application");
  EXPECT_EQ(tree[0].name, "tabelul-periodic");
  EXPECT_EQ(tree[1].role, "frame");
  EXPECT_EQ(tree[1].name, kCaption);
  std::set<std::string> clickable;
  for (const Accessible& a : tree) {
    if (a.role == "push button" && a.actions == "click") clickable.insert(a.name);
  }
  for (int z = 1; z <= NumarElemente; ++z) EXPECT_TRUE(clickable.count(ElementName(z))) << ElementName(z);
  EXPECT_NE(tree[1].states.find("active"), std::string::npos) << "the focused window's frame is active";
  const Accessible* iron = Named(tree, "FIER (FE)");
  ASSERT_NE(iron, nullptr);
  EXPECT_EQ(iron->description, "num\xC4\x83rul atomic 26, masa atomic\xC4\x83 55.85");
  for (const Accessible& a : tree) EXPECT_EQ(a.locale, "ro_RO.UTF-8") << a.role << " " << a.name << ": Romanian";
  // Its cell's box, shared borders included, in the window and where the window is on the screen.
  const auto [x, y] = CellCorner(Elemente[26].Pozitie);
  const std::string size = std::to_string(kCellWidth + 1) + "," + std::to_string(kCellHeight + 1);
  EXPECT_EQ(iron->extents, std::to_string(x) + "," + std::to_string(y) + "," + size);
  const auto [windowX, windowY] = WindowOrigin(p);
  EXPECT_EQ(iron->screenExtents, std::to_string(windowX + x) + "," + std::to_string(windowY + y) + "," + size)
      << "window at " << windowX << "," << windowY;

  // Its action opens iron's screen, whose panel (named by the element) takes the focus: a screen
  // reader reads it with its nine texts.
  EXPECT_EQ(ActAndHearFocus("FIER (FE)"), "landmark\tFIER (FE)\n");
  EXPECT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 14}, {4, 2}})) << "no element screen of iron";
  tree = WaitForScreen("label", 9);
  const Accessible* heading = Named(tree, "FIER (FE)");
  ASSERT_NE(heading, nullptr) << "no heading for iron";
  EXPECT_EQ(heading->role, "heading");
  std::vector<std::string> texts;
  for (const Accessible& a : tree) {
    if (a.role != "label") continue;
    texts.push_back(a.text);
    EXPECT_EQ(a.language, "ro") << a.text << ": its text said to be Romanian";
  }
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[4], Utf8(TextDenumire(26)));
  EXPECT_EQ(texts[8], Utf8(TextStraturi(26)));
  // What the nucleus's labels mean, in what a screen reader speaks: name and text.
  ASSERT_NE(Named(tree, "  26 +, 26 de protoni"), nullptr);
  EXPECT_EQ(Named(tree, "  26 +, 26 de protoni")->text, "  26 +, 26 de protoni");
  EXPECT_NE(Named(tree, "  30 N, 30 de neutroni"), nullptr);
  ASSERT_NE(Named(tree, kBack), nullptr);
  EXPECT_EQ(Named(tree, kBack)->actions, "click");

  // The way back returns to the same table, the focus on the element that was open; a key still
  // ends the program.
  EXPECT_EQ(ActAndHearFocus(kBack), "push button\tFIER (FE)\n");
  EXPECT_TRUE(WaitForTable(p)) << "the back action did not return to the table";
  EXPECT_NE(Named(WaitForScreen("push button", 118), "FIER (FE)"), nullptr);
  p.Key("space");
  const auto status = p.WaitExit(kShort);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(p.Stderr(), "");
}

TEST_F(OverTheBus, TheAccessibilityBusKilledWhileRunningChangesNothing) {
  ASSERT_TRUE(SwitchOn());
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  ASSERT_EQ(WaitForScreen("push button", 118).size(), 121u) << "not on the bus; stderr: " << p.Stderr();

  // The launcher and the bus it started, by the session bus's account of who owns org.a11y.Bus.
  const Result owner = session.Run(
      "dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / "
      "org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '{print $2}'", kShort);
  const int launcher = std::atoi(owner.out.c_str());
  ASSERT_GT(launcher, 1);
  const Result bus = session.Run("pgrep -P " + std::to_string(launcher) + " dbus-daemon", kShort);
  const int daemon = std::atoi(bus.out.c_str());
  ASSERT_GT(daemon, 1) << "no accessibility bus";
  kill(launcher, SIGKILL);
  kill(daemon, SIGKILL);

  // Mouse and keys as before.
  const auto [fx, fy] = CellCentre(Elemente[26].Pozitie);
  p.Click(fx, fy, 1);
  EXPECT_TRUE(WaitForElectrons(p, {{1, 2}, {2, 8}, {3, 14}, {4, 2}})) << "stderr: " << p.Stderr();
  p.Click(100, 100, 3);
  EXPECT_TRUE(WaitForTable(p));
  p.Key("space");
  const auto status = p.WaitExit(kShort);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  const std::string said = p.Stderr();
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Xft.dpi 192 doubles the page: the extents double with it, in the window and on the screen.
TEST_F(OverTheBusHiDpi, ExtentsFollowTheScale) {
  ASSERT_TRUE(session.MergeResource("Xft.dpi: 192"));
  ASSERT_TRUE(SwitchOn());
  Program p(session);
  ASSERT_FALSE(p.FindWindow().empty()) << "no window; stderr: " << p.Stderr();
  const std::vector<Accessible> tree = WaitForScreen("push button", 118);
  const Accessible* iron = Named(tree, "FIER (FE)");
  ASSERT_NE(iron, nullptr) << "stderr: " << p.Stderr();
  const auto [x, y] = CellCorner(Elemente[26].Pozitie);
  const std::string size = std::to_string(2 * (kCellWidth + 1)) + "," + std::to_string(2 * (kCellHeight + 1));
  EXPECT_EQ(iron->extents, std::to_string(2 * x) + "," + std::to_string(2 * y) + "," + size);
  EXPECT_EQ(tree[1].extents, "0,0,1280,960") << "the frame";
  const auto [windowX, windowY] = WindowOrigin(p);
  EXPECT_EQ(iron->screenExtents, std::to_string(windowX + 2 * x) + "," + std::to_string(windowY + 2 * y) + "," + size);
}

// Without a window manager the window is a child of the root, whose moves need no question to the
// server: where the elements are on the screen still follows the window.
class OverTheBusWithoutWindowManager : public OverTheBus {
 protected:
  OverTheBusWithoutWindowManager() : OverTheBus(WindowManager::kNone) {}
};

TEST_F(OverTheBusWithoutWindowManager, ScreenExtentsFollowTheWindowMoved) {
  ASSERT_TRUE(SwitchOn());
  Program p(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(p));
  const auto [x, y] = CellCorner(Elemente[26].Pozitie);
  const std::string size = std::to_string(kCellWidth + 1) + "," + std::to_string(kCellHeight + 1);
  const auto ironOnScreen = [&] {
    const Accessible* iron = Named(Tree(), "FIER (FE)");
    return iron != nullptr ? iron->screenExtents : "";
  };
  // Iron's cell where the window's client area has this top-left corner.
  const auto ironAt = [&](int windowX, int windowY) {
    return std::to_string(windowX + x) + "," + std::to_string(windowY + y) + "," + size;
  };
  const auto [windowX, windowY] = WindowOrigin(p);
  EXPECT_TRUE(WaitFor([&] { return ironOnScreen() == ironAt(windowX, windowY); }, kBus, Seconds(0.2)))
      << "window at " << windowX << "," << windowY << ", iron at " << ironOnScreen();
  ASSERT_EQ(session.Run("xdotool windowmove " + p.FindWindow() + " 17 23").status, 0);
  ASSERT_TRUE(WaitFor([&] { return WindowOrigin(p) == std::pair{17, 23}; }, kShort));
  EXPECT_TRUE(WaitFor([&] { return ironOnScreen() == ironAt(17, 23); }, kBus, Seconds(0.2)))
      << "iron at " << ironOnScreen();
}

// Whether a running program has mapped a library whose file name contains this.
bool Maps(pid_t pid, const std::string& library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

TEST_F(OverTheBus, UnaskedItLoadsNothingAndCreatesNoObject) {
  // The launcher up first, so that the program's question is answered at once, long before its
  // table is on the screen.
  ASSERT_EQ(session.Run("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress",
                        kShort).status, 0);
  Program unasked(session);
  ASSERT_NO_FATAL_FAILURE(StartAtTable(unasked));
  // A second program, started once the switch is on, shows on the bus: by then the first one has
  // long had its answer, and it must have made nothing of it.
  ASSERT_TRUE(SwitchOn());
  Program asked(session);
  ASSERT_EQ(WaitForScreen("push button", 118).size(), 121u) << "stderr: " << asked.Stderr();
  const Result apps = session.Run("/usr/bin/python3 -c 'import pyatspi; print(sum(a is not None and a.name == "
                                  "\"tabelul-periodic\" for a in pyatspi.Registry.getDesktop(0)))'", kBus);
  EXPECT_EQ(apps.out, "1\n");
  EXPECT_FALSE(Maps(unasked.Pid(), "libatk")) << "the bridge was loaded unasked";
  EXPECT_FALSE(Maps(unasked.Pid(), "libglib")) << "GLib was loaded unasked";
  EXPECT_TRUE(Maps(asked.Pid(), "libatk-bridge"));
}

}  // namespace
}  // namespace e2e
