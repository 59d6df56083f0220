// A panel for the end-to-end tests: a dock window along one edge of the screen that keeps its space
// (_NET_WM_STRUT_PARTIAL), as desktop panels do, until it is killed. LENGTH, the panel's extent
// along the edge from the screen's corner, makes it a panel of the first monitor only.
//   xpanel left|bottom SIZE [LENGTH]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || (std::strcmp(argv[1], "left") != 0 && std::strcmp(argv[1], "bottom") != 0)) {
    std::fprintf(stderr, "usage: xpanel left|bottom SIZE [LENGTH]\n");
    return 2;
  }
  const bool left = std::strcmp(argv[1], "left") == 0;
  const int size = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || size <= 0) return 1;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  const int length = argc == 4 ? std::atoi(argv[3]) : (left ? height : width);
  if (length <= 0) return 1;
  const int x = 0, y = left ? 0 : height - size;
  const int w = left ? size : length, h = left ? length : size;
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(w),
                                            static_cast<unsigned>(h), 0, 0, WhitePixel(display, screen));
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // left, right, top, bottom, then the spans: left and right in y, top and bottom in x.
  long strut[12] = {};
  if (left) {
    strut[0] = size, strut[4] = 0, strut[5] = length - 1;
  } else {
    strut[3] = size, strut[10] = 0, strut[11] = length - 1;
  }
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  XMapWindow(display, window);
  XSync(display, False);
  pause();  // until killed
  return 0;
}
