// End-to-end test support: Xvfb, openbox, the program, xdotool input and screenshots.
#include "tests/e2e/xsession.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment: copied by Environment for the window manager and the program, and
// passed to Xvfb as it is.
extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The pointers refer to each string's own buffer, so the strings must not be resized or destroyed
// while the vector is used. The trailing nullptr makes it a valid argv or envp for posix_spawnp.
// The parameter is non-const because data() must yield char*.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The current environment with DISPLAY replaced and the extra variables added.
std::vector<std::string> Environment(const std::string& display, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // A DISPLAY or SDL_VIDEODRIVER from the test runner's own environment is dropped, so neither
    // reaches the child unless the caller passes it in extra.
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  for (const auto& e : extra) env.push_back(e);
  return env;
}

// Waits for a child up to the timeout; the exit status, 128 + signal, or nothing.
std::optional<int> WaitChild(pid_t pid, Seconds timeout) {
  // A zero timeout still makes one waitpid poll, which is how Program::Running checks without
  // blocking.
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    }
    // A negative result, for example when the pid is already reaped or is not a child, gives
    // nothing at once instead of waiting out the timeout.
    if (r < 0) return std::nullopt;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Kill(pid_t& pid) {
  // A pid of -1 means never started or already ended. kill with 0 or a negative pid would signal a
  // whole process group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // SIGTERM gets up to 2 s, then SIGKILL and another 2 s. Waiting reaps the child so no zombie is
  // left.
  if (!WaitChild(pid, Seconds(2))) {
    kill(pid, SIGKILL);
    WaitChild(pid, Seconds(2));
  }
  // Resetting to -1 makes a second Kill a no-op, for example the destructor after KillServer.
  pid = -1;
}

// Each embedded quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The condition is tested before the deadline, so it runs at least once even with a zero deadline.
// Total time can overrun by one step plus one evaluation.
bool WaitFor(const std::function<bool()>& condition, Seconds deadline, Seconds step) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(deadline);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(step));
  }
}

// Both paths are compile-time macros that the build must define.
std::string ProgramPath() { return TP_PROGRAM_PATH; }
std::string ResourceDir() { return TP_E2E_DIR; }

XSession::XSession(int width, int height, int depth, WindowManager wm, const std::vector<std::string>& serverArgs) {
  // Xvfb picks a free display number itself and writes it on the pipe.
  int fds[2];
  // If the pipe fails, display_ stays empty and ready_ false, with no server started.
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end becomes fd 3 in the child, matching "-displayfd 3" below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
                                   "-nolisten", "tcp", "-noreset"};
  args.insert(args.end(), serverArgs.begin(), serverArgs.end());
  auto argv = CStrings(args);
  // Xvfb inherits the test's environment unchanged; posix_spawnp looks the name up on PATH.
  const int rc = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end, so the read below sees EOF if Xvfb exits without
  // writing.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    xvfb_ = -1;
    return;
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Xvfb writes the number followed by a newline, so "5\n" gives ":5". If nothing arrives, xvfb_
  // is still set and the destructor reaps it, but the session is not ready.
  if (number.empty()) return;
  display_ = ":" + number;

  if (wm == WindowManager::kNone) {
    // With no window manager, the session is ready once xdpyinfo can connect, polled for up to 10
    // s.
    ready_ = WaitFor([this] { return Run("xdpyinfo >/dev/null", Seconds(2)).status == 0; }, Seconds(10));
    return;
  }
  std::vector<std::string> wmArgs = {"openbox", "--sm-disable", "--config-file", ResourceDir() + "/openbox-rc.xml"};
  // bspwm runs its configuration as a script once it manages the screen: ready once its rule is in.
  std::string readyCheck = "wmctrl -m";
  if (wm == WindowManager::kBspwm) {
    wmArgs = {"bspwm", "-c", ResourceDir() + "/bspwmrc"};
    readyCheck = "bspc rule -l | grep -q tabelul-periodic";
  }
  auto wmArgv = CStrings(wmArgs);
  // The window manager gets the current environment with DISPLAY pointing at the new server.
  auto env = Environment(display_, {});
  auto envp = CStrings(env);
  posix_spawn_file_actions_t wmActions;
  posix_spawn_file_actions_init(&wmActions);
  posix_spawn_file_actions_addopen(&wmActions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&wmActions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&wm_, wmArgs[0].c_str(), &wmActions, nullptr, wmArgv.data(), envp.data()) != 0) wm_ = -1;
  posix_spawn_file_actions_destroy(&wmActions);
  // readyCheck is captured by reference, which holds because WaitFor runs the check synchronously.
  // A failed spawn leaves ready_ false without polling.
  ready_ = wm_ > 0 && WaitFor([&] { return Run(readyCheck, Seconds(2)).status == 0; }, Seconds(10));
}

XSession::~XSession() {
  // The window manager is ended before the server it is connected to.
  Kill(wm_);
  Kill(xvfb_);
}

// Afterwards xvfb_ is -1, so the destructor only ends the window manager. display_ keeps the dead
// server's name.
void XSession::KillServer() { Kill(xvfb_); }

bool XSession::MergeResource(const std::string& line) const {
  // The quoted line reaches xrdb's stdin as one argument to echo.
  return Run("echo " + Quote(line) + " | xrdb -merge").status == 0;
}

// popen runs the line through sh. Output is read in 64 KiB chunks until EOF, then pclose waits for
// the exit. A failed popen yields status -1 and no output.
Result RunShellLine(const std::string& line) {
  Result result;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  // An exit by signal is reported as -1, not 128 + signal as WaitChild does.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Result XSession::Run(const std::string& command, Seconds timeout) const {
  // The time limit comes from the timeout utility, not this process. Seconds(2) becomes "timeout
  // 2.000000". The command's stderr is discarded.
  return RunShellLine("DISPLAY=" + display_ + " timeout " + std::to_string(timeout.count()) + " sh -c " +
                      Quote(command) + " 2>/dev/null");
}

Program::Program(const XSession& session, const std::vector<std::string>& argv, const std::vector<std::string>& env)
    : session_(session) {
  // mkstemp creates a uniquely named file. Its descriptor is closed at once because the child
  // reopens the path as stderr.
  char path[] = "/tmp/tp-e2e-stderr-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  stderrPath_ = path;
  // An empty argv runs the built program with no arguments.
  std::vector<std::string> args = argv.empty() ? std::vector<std::string>{ProgramPath()} : argv;
  auto cargs = CStrings(args);
  auto fullEnv = Environment(session.Display(), env);
  auto envp = CStrings(fullEnv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // There is no O_CREAT, so this relies on the file mkstemp made.
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // On spawn failure pid_ is -1, so WaitExit returns nothing and the destructor's Kill does
  // nothing.
  if (posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, cargs.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
  // Once the status is collected the child is reaped, and its pid must not be signalled again.
  if (!status_) Kill(pid_);
  std::remove(stderrPath_.c_str());
}

std::optional<int> Program::WaitExit(Seconds timeout) {
  // The first collected status is cached, because a reaped child cannot be waited for a second
  // time.
  if (!status_ && pid_ > 0) status_ = WaitChild(pid_, timeout);
  return status_;
}

// A zero timeout gives one non-blocking poll. An exit it observes is cached for WaitExit.
bool Program::Running() { return !WaitExit(Seconds(0)).has_value(); }

std::string Program::FindWindow(Seconds timeout) {
  // The first window found is kept for every later call.
  if (!window_.empty()) return window_;
  WaitFor(
      [&] {
        // By caption: the session is private, and the program may run under a tracer with another pid.
        const Result r = session_.Run("xdotool search --onlyvisible --name '^TABELUL PERIODIC AL LUI MENDELEEV$'",
                                      Seconds(2));
        std::istringstream lines(r.out);
        std::string id;
        // The first output line is the first matching window id.
        if (std::getline(lines, id) && !id.empty()) window_ = id;
        return !window_.empty();
      },
      timeout, Seconds(0.02));
  return window_;
}

std::optional<Image> DecodePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  // This consumes the single whitespace byte that separates maxval from the pixel data.
  in.get();
  if (magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
  Image image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  const size_t offset = static_cast<size_t>(in.tellg());
  // Short data is rejected, and trailing bytes are ignored. A 2x1 image needs 6 bytes after the
  // header.
  if (bytes.size() < offset + image.pixels.size() * 3) return std::nullopt;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset + i * 3);
    // Bytes 0x12 0x34 0x56 become 0x123456.
    image.pixels[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  return image;
}

std::optional<Image> Program::Screenshot() {
  if (FindWindow().empty()) return std::nullopt;
  // ImageMagick's import writes the window by id as 8-bit PPM on stdout, with up to 10 s allowed.
  const Result r = session_.Run("import -window " + window_ + " -depth 8 ppm:-", Seconds(10));
  if (r.status != 0) return std::nullopt;
  return DecodePpm(r.out);
}

std::string Program::Stderr() const {
  // The file is reread on each call, so this works while the program still runs.
  std::ifstream in(stderrPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Program::MoveTo(int x, int y) {
  // With --window, x and y are relative to the program's window.
  session_.Run("xdotool mousemove --window " + FindWindow() + " " + std::to_string(x) + " " + std::to_string(y));
}

void Program::Click(int x, int y, int button, const std::string& modifier) {
  const std::string b = std::to_string(button);
  // One xdotool call chains every step. Click(10, 20, 1, "ctrl") sends: mousemove --window W 10 20
  // keydown ctrl sleep 0.05 mousedown 1 sleep 0.08 mouseup 1 sleep 0.05 keyup ctrl.
  std::string cmd = "xdotool mousemove --window " + FindWindow() + " " + std::to_string(x) + " " + std::to_string(y);
  if (!modifier.empty()) cmd += " keydown " + modifier + " sleep 0.05";
  cmd += " mousedown " + b + " sleep 0.08 mouseup " + b;
  if (!modifier.empty()) cmd += " sleep 0.05 keyup " + modifier;
  session_.Run(cmd);
}

void Program::Key(const std::string& keysym) {
  // --sync waits until the window is active, so the key reaches it.
  session_.Run("xdotool windowactivate --sync " + FindWindow() + " key " + keysym);
}

std::vector<Blob> FindBlobs(const Image& image, uint32_t rgb, int x0, int y0, int x1, int y1) {
  // A negative end defaults to the last column or row.
  if (x1 < 0) x1 = image.width - 1;
  if (y1 < 0) y1 = image.height - 1;
  std::vector<uint8_t> seen(image.pixels.size(), 0);
  std::vector<Blob> blobs;
  std::vector<std::pair<int, int>> stack;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const size_t i = static_cast<size_t>(y) * image.width + x;
      if (seen[i] || image.pixels[i] != rgb) continue;
      int minX = x, maxX = x, minY = y, maxY = y, count = 0;
      stack.assign(1, {x, y});
      // Pixels are marked when pushed, so each is pushed at most once. The explicit stack avoids
      // deep recursion on large blobs.
      seen[i] = 1;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++count;
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            // Neighbours outside the box are skipped, so a shape crossing the box edge is split.
            if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
            const size_t j = static_cast<size_t>(ny) * image.width + nx;
            if (!seen[j] && image.pixels[j] == rgb) {
              seen[j] = 1;
              stack.push_back({nx, ny});
            }
          }
        }
      }
      // The centre is that of the bounding box, not the pixel mean. A blob spanning x 10..13 gets
      // cx 11.5.
      blobs.push_back({(minX + maxX) / 2.0, (minY + maxY) / 2.0, count});
    }
  }
  return blobs;
}

}  // namespace e2e
