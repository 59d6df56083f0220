// Measures the time from starting a program to its window being shown: the first top-level window
// mapped on the X screen after the start. Prints milliseconds. With --drawn, to its first picture on
// the screen instead: the first moment a pixel of that window's middle row is not black (run without a window
// manager, so the window mapped is the program's own). Usage: start-time [--drawn] PROGRAM [ARGS...]
// The program is left running; the caller ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <thread>

extern char** environ;

namespace {

// Whether any pixel of the window's middle row shows something other than black (one row: reading
// the whole window at every look would load the server the program is waiting on).
bool Drawn(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, attributes.height / 2, static_cast<unsigned>(attributes.width), 1,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool drawn = false;
  for (int x = 0; x < image->width && !drawn; ++x) drawn = XGetPixel(image, x, 0) != 0;
  XDestroyImage(image);
  return drawn;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  const bool untilDrawn = argc > 1 && std::strcmp(argv[1], "--drawn") == 0;
  if (untilDrawn) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: start-time PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "start-time: cannot open the display\n");
    return 1;
  }
  // Watch the root window for windows being mapped before the program starts, so none is missed.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::fprintf(stderr, "start-time: cannot start %s\n", argv[1]);
    return 1;
  }
  Window mapped = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      mapped = event.xmap.window;
      break;
    }
  }
  XSetErrorHandler(IgnoreError);
  // A short sleep between looks, so the watcher does not take a core from the program on a small
  // machine.
  while (untilDrawn && !Drawn(display, mapped)) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d %.1f\n", static_cast<int>(pid), ms);
  XCloseDisplay(display);
  return 0;
}
