// End to end on a Wayland-only desktop: sway with its headless backend and no XWayland, run as an
// unprivileged user (nobody, when the tests run as root), the program started there with DISPLAY
// unset; its window found in sway's tree, read back with grim, and closed as sway closes windows.
#include "tests/e2e/xsession.h"

#include "display/core.h"
#include "display/present.h"
#include "display/record.h"
#include "display/text.h"
#include "screens/tabel.h"
#include "tests/e2e/screen_checks.h"
#include "tests/screens/ecran.h"
#include "tests/support/picture.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const auto kShort = Seconds(10);

// The program floats at the size it asks for, so its picture is the whole content of its window; no
// borders around it to crop. The output is named apart.
constexpr const char* kSwayConfig =
    "xwayland disable\n"
    "default_border none\n"
    "default_floating_border none\n"
    "for_window [app_id=\"tabelul-periodic\"] floating enable\n";
constexpr const char* kOutputAtScale1 = "output HEADLESS-1 resolution 1024x768\n";

// The content of the program's window in sway's tree (get_tree, on stdin): "x y width height".
constexpr const char* kFindWindow =
    "import json, sys\n"
    "def walk(node):\n"
    "    if node.get('app_id') == 'tabelul-periodic':\n"
    "        r, w = node['rect'], node['window_rect']\n"
    "        print(r['x'] + w['x'], r['y'] + w['y'], w['width'], w['height'])\n"
    "        sys.exit(0)\n"
    "    for child in node.get('nodes', []) + node.get('floating_nodes', []):\n"
    "        walk(child)\n"
    "walk(json.load(sys.stdin))\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// sway headless in a runtime folder of its own, owned by the user it runs as.
class SwaySession {
 public:
  explicit SwaySession(const std::string& output = kOutputAtScale1) {
    uid_ = getuid(), gid_ = getgid();
    if (geteuid() == 0) {  // a compositor is no root's business: nobody runs it
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr) return;
      uid_ = nobody->pw_uid, gid_ = nobody->pw_gid;
    }
    char folder[] = "/tmp/tp-sway-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    dir_ = folder;
    std::ofstream(dir_ + "/config") << kSwayConfig << output;
    // Copies the user can run, wherever the build lies.
    fs::copy_file(ProgramPath(), dir_ + "/tabelul-periodic");
    fs::copy_file(TP_WINPUT_PATH, dir_ + "/winput");
    chmod((dir_ + "/config").c_str(), 0644);
    chmod((dir_ + "/tabelul-periodic").c_str(), 0755);
    chmod((dir_ + "/winput").c_str(), 0755);
    if (chown(dir_.c_str(), uid_, gid_) != 0) return;
    pid_ = Spawn({"sway", "-c", dir_ + "/config"}, {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1"},
                 dir_ + "/sway.log");
    ready_ = pid_ > 0 && WaitFor([&] {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(dir_, error)) {
        const std::string name = entry.path().filename();
        if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) wayland_ = name;
      }
      return !wayland_.empty() && Run("swaymsg -t get_version", Seconds(2)).status == 0;
    }, kShort);
  }

  ~SwaySession() {
    End();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The compositor goes away at once, as in a crash.
  void End() { Kill(pid_); }

  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  bool Ready() const { return ready_; }
  std::string Log() const { return dir_.empty() ? "no runtime folder" : ReadAll(dir_ + "/sway.log"); }
  std::string ProgramCopy() const { return dir_ + "/tabelul-periodic"; }
  std::string InputCopy() const { return dir_ + "/winput"; }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  // Starts a command as the session's user, in its environment with these variables added, stdout
  // and stderr into the file; its pid.
  pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extra, const std::string& output) const {
    if (uid_ != geteuid()) {
      argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                 "--clear-groups", "--"});
    }
    std::vector<std::string> env = Environment();
    env.insert(env.end(), extra.begin(), extra.end());
    auto cargs = CStrings(argv);
    auto cenv = CStrings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, cargs.data(), cenv.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Runs a shell command as the session's user in its environment; stdout only.
  Result Run(const std::string& command, Seconds timeout = kShort) const {
    std::string full = "env -i";
    for (const std::string& e : Environment()) full += " " + Quote(e);
    if (uid_ != geteuid()) {
      full += " setpriv --reuid=" + std::to_string(uid_) + " --regid=" + std::to_string(gid_) + " --clear-groups --";
    }
    full += " timeout " + std::to_string(timeout.count()) + " sh -c " + Quote(command) + " 2>/dev/null";
    return RunShellLine(full);
  }

 private:
  // A Wayland session's own: no X display, nothing of the caller's desktop.
  std::vector<std::string> Environment() const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"), "HOME=" + dir_,
                                    "XDG_RUNTIME_DIR=" + dir_, "SWAYSOCK=" + dir_ + "/sway.sock"};
    if (!wayland_.empty()) env.push_back("WAYLAND_DISPLAY=" + wayland_);
    return env;
  }

  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string dir_;
  std::string wayland_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where sway shows the program's window, once it has one.
std::optional<Box> WindowBox(const SwaySession& sway) {
  const Result r = sway.Run("swaymsg -t get_tree -r | python3 -c " + Quote(kFindWindow));
  Box box;
  std::istringstream in(r.out);
  if (r.status != 0 || !(in >> box.x >> box.y >> box.width >> box.height)) return std::nullopt;
  return box;
}

// What the screen shows in the box, through grim (wlroots' screen copy).
std::optional<Image> Grab(const SwaySession& sway, const Box& box) {
  const Result r = sway.Run("grim -t ppm -g '" + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                            std::to_string(box.width) + "x" + std::to_string(box.height) + "' -");
  if (r.status != 0) return std::nullopt;
  return DecodePpm(r.out);
}

// The first pixel where the image differs from the table screen's golden picture; empty when none.
std::string TableMismatch(const Image& shot) {
  static const auto golden = picture::LoadPng(std::string(TP_GOLDEN_DIR) + "/screen_table.png");
  if (!golden) return "no golden picture";
  if (shot.width != golden->width || shot.height != golden->height) {
    return "size " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
  }
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != display::kPalette[golden->pixels[static_cast<size_t>(y) * golden->width + x]]) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "";
}

// How the program is started: in each case it shows its window with the table, says nothing on
// stderr, and ends with status 0 when sway closes it (a close request, not SDL's quit) or a key is
// typed.
struct WaylandCase {
  const char* name;
  std::vector<std::string> env;
  bool endByKey = false;
  friend void PrintTo(const WaylandCase& c, std::ostream* out) { *out << c.name; }
};

class WaylandOnly : public ::testing::TestWithParam<WaylandCase> {};

TEST_P(WaylandOnly, AWindowWithTheTableThatEndsWithStatus0) {
  const WaylandCase& c = GetParam();
  SwaySession sway;
  ASSERT_TRUE(sway.Ready()) << "sway did not start: " << sway.Log();
  const std::string err = sway.File("program.err");
  pid_t pid = sway.Spawn({sway.ProgramCopy()}, c.env, err);
  ASSERT_GT(pid, 0);
  std::optional<int> status;
  std::optional<Box> box;
  WaitFor([&] { return (box = WindowBox(sway)).has_value() || (status = WaitChild(pid, Seconds(0))).has_value(); },
          kShort);
  EXPECT_TRUE(box.has_value()) << "no window in sway's tree; the program said: " << ReadAll(err);
  std::string mismatch = "no picture";
  if (box) {
    EXPECT_TRUE(WaitFor([&] {
      const auto shot = Grab(sway, *box);
      return shot && (mismatch = TableMismatch(*shot)).empty();
    }, kShort)) << "the window does not show the table: " << mismatch;
    if (c.endByKey) {  // q, typed again until the program's keyboard has come
      WaitFor([&] {
        sway.Run(sway.InputCopy() + " 1024 768 keyboard sleep 100 key " + std::to_string(KEY_Q));
        return (status = WaitChild(pid, Seconds(1))).has_value();
      }, kShort);
    } else {  // a request to close the window is a key for the program: it ends normally
      EXPECT_EQ(sway.Run("swaymsg '[app_id=\"tabelul-periodic\"] kill'").status, 0);
      status = WaitChild(pid, kShort);
    }
    EXPECT_EQ(status, std::optional<int>(0)) << ReadAll(err);
    EXPECT_EQ(ReadAll(err), "");
  }
  if (!status) Kill(pid);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, WaylandOnly,
    ::testing::Values(WaylandCase{"DriverChosenByTheProgram", {}},
                      WaylandCase{"DriverNamedWayland", {"SDL_VIDEODRIVER=wayland"}, true},
                      // The hint forbids SDL's window surface, which the program does not use there.
                      WaylandCase{"SurfaceForbidden", {"SDL_FRAMEBUFFER_ACCELERATION=0"}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- At the output's scale ---------------------------------------------------------------------------

// What the program draws at scale 2, replayed here from the same calls (display/record.h): the
// picture in device pixels, as 0xRRGGBB.
Image ReplayAtScale2(const std::function<void()>& draw) {
  ecran::UitaTotul();
  InitGraph(Stare.Driver, Stare.Mod, "TEST");
  draw();
  display::record::Recording recording;
  display::record::CopyOf(0, recording);
  const display::present::PictureSize size = display::present::SizeAt(2);
  std::vector<uint8_t> indices(static_cast<size_t>(size.width) * size.height);
  static display::text::Typefaces faces;
  display::record::Replay(recording, display::PagePixels(0), display::Canvas{indices.data(), size.width, size.height},
                          faces);
  CloseGraph();
  ecran::UitaTotul();
  Image image{size.width, size.height, std::vector<uint32_t>(indices.size())};
  for (size_t i = 0; i < indices.size(); ++i) image.pixels[i] = display::kPalette[indices[i]];
  return image;
}

// The first pixel of rows [top, bottom) where the shot differs from the expected picture; empty when none.
std::string Mismatch(const Image& shot, const Image& expected, int top, int bottom) {
  if (shot.width != expected.width || shot.height != expected.height) {
    return "size " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
  }
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != expected.At(x, y)) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "";
}

// On an output at scale 2 the picture is drawn at 1280 x 960 device pixels, the same picture as on X
// at 192 dpi (no doubled pixels); a real click on FE as drawn opens iron; nothing is said on stderr,
// a keyboard on the seat included (its keymap makes the program's keyboard set up key composing);
// and when the compositor goes, the program ends with status 1 and one line that says so.
TEST(WaylandAtScale2, SharpPictureClicksWhereDrawnAndTheCompositorsEndEndsIt) {
  const Image table = ReplayAtScale2([] { DeseneazaTabelul(); });
  const Image iron = ReplayAtScale2([] { ecran::DeseneazaElementul(26); });
  // 1920 x 1440 device pixels: 960 x 720 logical, the layout the virtual pointer spans.
  SwaySession sway("output HEADLESS-1 resolution 1920x1440 scale 2\n");
  ASSERT_TRUE(sway.Ready()) << "sway did not start: " << sway.Log();
  const std::string err = sway.File("program.err");
  pid_t pid = sway.Spawn({sway.ProgramCopy()}, {}, err);
  ASSERT_GT(pid, 0);
  std::optional<Box> box;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowBox(sway)).has_value(); }, kShort)) << ReadAll(err);
  EXPECT_EQ(box->width, 640);  // logical units
  EXPECT_EQ(box->height, 480);
  std::string mismatch = "no picture";
  EXPECT_TRUE(WaitFor([&] {
    const auto shot = Grab(sway, *box);
    return shot && (mismatch = Mismatch(*shot, table, 0, table.height)).empty();
  }, kShort)) << "the table at scale 2 differs from its replay: " << mismatch;

  // FE's page pixel (x, y) is the logical point (x, y) of the window at scale 2. The first motion
  // gives the seat its pointer, which the program takes before the second one enters its window.
  const auto [fx, fy] = CellCentre(62);
  const std::string at = std::to_string(box->x + fx) + " " + std::to_string(box->y + fy);
  const std::string click = sway.InputCopy() + " 960 720 move " + at + " sleep 200 move " + at +
                            " press left sleep 50 release left";
  // The static rows of the element screen, above and below the atom model.
  const auto showsIron = [&] {
    const auto shot = Grab(sway, *box);
    return shot && (mismatch = Mismatch(*shot, iron, 0, 90) + Mismatch(*shot, iron, 800, 960)).empty();
  };
  EXPECT_TRUE(WaitFor([&] {
    EXPECT_EQ(sway.Run(click).status, 0) << "the virtual pointer failed";
    return WaitFor(showsIron, Seconds(2));
  }, kShort)) << "a click on FE as drawn did not open iron: " << mismatch;
  // The program takes the keyboard the seat now has, with its keymap, while it stays.
  EXPECT_EQ(sway.Run(sway.InputCopy() + " 960 720 keyboard sleep 500").status, 0) << "the virtual keyboard failed";
  EXPECT_EQ(ReadAll(err), "");

  sway.End();
  const std::optional<int> status = WaitChild(pid, kShort);
  EXPECT_EQ(status, std::optional<int>(1)) << "the program did not end with the compositor";
  EXPECT_EQ(ReadAll(err), "tabelul-periodic: lost the connection to the Wayland compositor\n");
  if (!status) Kill(pid);
}

}  // namespace
}  // namespace e2e
