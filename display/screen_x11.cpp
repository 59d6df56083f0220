// What the window needs to know of the X screen before SDL starts, on a connection of our own.
#include "display/screen_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace display::x11 {

bool ReadScreenFacts(ScreenFacts& facts) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  bool ok = XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
            (major > 1 || (major == 1 && minor >= 5));
  if (ok) {
    const Window root = DefaultRootWindow(display);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    facts.monitors = count;
    // The current resources only: XRRGetScreenResources would make the server probe its outputs.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources != nullptr && monitors != nullptr && count > 0) {
      for (int c = 0; c < resources->ncrtc && facts.refreshHz == 0; ++c) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
        if (crtc == nullptr) continue;
        for (int m = 0; crtc->mode != None && m < resources->nmode; ++m) {
          const XRRModeInfo& mode = resources->modes[m];
          if (mode.id == crtc->mode && mode.hTotal != 0 && mode.vTotal != 0) {
            facts.refreshHz = static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
          }
        }
        XRRFreeCrtcInfo(crtc);
      }
    }
    if (resources != nullptr) XRRFreeScreenResources(resources);
    if (monitors != nullptr) XRRFreeMonitors(monitors);
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace display::x11
