// Floods the X server with input as fast as it takes it, through XTEST, as a stress source for the
// end-to-end tests and the measuring scripts: pointer motions over a box of the screen and then key
// presses, or left and right clicks by turns at one point for a while (a stuck auto-clicker).
// Usage: xflood MOTIONS KEYS X Y WIDTH HEIGHT
//        xflood clicks SECONDS X Y      prints the pairs of clicks sent
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Clicks(double seconds, int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xflood: cannot open the display\n");
    return 1;
  }
  XTestFakeMotionEvent(display, -1, x, y, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long pairs = 0;
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < 50; ++i, ++pairs) {
      for (const unsigned button : {1u, 3u}) {
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
      }
    }
    XSync(display, False);  // at the server's pace, not ahead of it
  }
  XCloseDisplay(display);
  std::printf("%ld\n", pairs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "clicks") == 0) {
    return Clicks(std::atof(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (argc != 7) {
    std::fprintf(stderr, "usage: xflood MOTIONS KEYS X Y WIDTH HEIGHT | xflood clicks SECONDS X Y\n");
    return 2;
  }
  const long motions = std::atol(argv[1]), keys = std::atol(argv[2]);
  const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || w <= 0 || h <= 0) {
    std::fprintf(stderr, "xflood: cannot open the display\n");
    return 1;
  }
  for (long i = 0; i < motions; ++i) {
    XTestFakeMotionEvent(display, -1, x + static_cast<int>((i * 7) % w), y + static_cast<int>((i * 13) % h), 0);
    if (i % 1000 == 999) XSync(display, False);
  }
  const KeyCode key = XKeysymToKeycode(display, XK_a);
  for (long i = 0; i < keys; ++i) {
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    if (i % 100 == 99) XSync(display, False);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
