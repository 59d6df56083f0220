// What the window needs to know of the X screen before it is made, and the rules that place the
// window from it.
#include "display/screen_x11.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iterator>
#include <thread>

namespace display::x11 {
namespace {

// A window's property of 32-bit items (Xlib hands them over as longs); empty when unset.
std::vector<long> Cardinals(Display* display, ::Window window, Atom property, Atom type) {
  std::vector<long> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (property == None) return values;  // never named on this server: nobody set it
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      actualType == type && format == 32 && data != nullptr) {
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

std::vector<long> Cardinals(Display* display, ::Window window, const char* name, Atom type) {
  return Cardinals(display, window, XInternAtom(display, name, True), type);
}

// The root window's properties read here, named in one round trip (None for a name the server has
// never heard: nobody set such a property).
struct Names {
  Atom wmCheck, workArea, currentDesktop, clientList, strutPartial, strut;
};

Names NamesOn(Display* display) {
  const char* names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA",         "_NET_CURRENT_DESKTOP",
                         "_NET_CLIENT_LIST",         "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), True, atoms);
  return Names{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
}

// The EWMH work area of the current desktop.
Rect WorkAreaOf(Display* display, ::Window root, const Names& names) {
  const std::vector<long> areas = Cardinals(display, root, names.workArea, XA_CARDINAL);
  const std::vector<long> current = Cardinals(display, root, names.currentDesktop, XA_CARDINAL);
  std::size_t desktop = current.empty() || current[0] < 0 ? 0 : static_cast<std::size_t>(current[0]);
  if (areas.size() < 4 * (desktop + 1)) desktop = 0;
  if (areas.size() < 4) return {};
  const long* a = areas.data() + 4 * desktop;
  return Rect{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
}

// The struts of the windows the window manager lists (docks included), or of the root window's
// children where it lists none. One or two round trips a window: the list keeps them few.
std::vector<Strut> StrutsOf(Display* display, ::Window root, const Rect& screen, const Names& names) {
  std::vector<::Window> windows;
  for (const long w : Cardinals(display, root, names.clientList, XA_WINDOW)) windows.push_back(static_cast<::Window>(w));
  ::Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (windows.empty() && XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 &&
      children != nullptr) {
    windows.assign(children, children + count);
    XFree(children);
  }
  std::vector<Strut> struts;
  const Atom partial = names.strutPartial;
  const Atom whole = names.strut;
  if (partial == None && whole == None) return struts;  // no panel has ever said so
  for (const ::Window w : windows) {
    std::vector<long> v = Cardinals(display, w, partial, XA_CARDINAL);
    if (v.size() < 12) {
      v = Cardinals(display, w, whole, XA_CARDINAL);  // the older form: whole edges
      if (v.size() < 4) continue;
      v.resize(4);
      const long wide = screen.width - 1, tall = screen.height - 1;
      v.insert(v.end(), {0, tall, 0, tall, 0, wide, 0, wide});
    }
    Strut s;
    int* fields[] = {&s.left,     &s.right,      &s.top,         &s.bottom,    &s.leftStart, &s.leftEnd,
                     &s.rightStart, &s.rightEnd, &s.topStart, &s.topEnd, &s.bottomStart, &s.bottomEnd};
    for (std::size_t i = 0; i < 12; ++i) *fields[i] = static_cast<int>(v[i]);
    if (s.left > 0 || s.right > 0 || s.top > 0 || s.bottom > 0) struts.push_back(s);
  }
  return struts;
}

// Whether the server has RandR 1.minor or later (libXrandr asks the version once a connection).
bool HasRandR(Display* display, int minor) {
  int event = 0, error = 0, major = 0, has = 0;
  return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &has) &&
         (major > 1 || (major == 1 && has >= minor));
}

// Monitors through RandR 1.5; nothing without it.
void ReadMonitors(Display* display, ::Window root, ScreenFacts& facts) {
  if (!HasRandR(display, 5)) return;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
  for (int i = 0; monitors != nullptr && i < count; ++i) {
    facts.monitors.push_back({{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height},
                              monitors[i].primary != 0});
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
}

}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void ReadScreenFacts(Display* display, ScreenFacts& facts) {
  const ::Window root = DefaultRootWindow(display);
  facts.screen = {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  ReadMonitors(display, root, facts);
  if (facts.monitors.empty()) facts.monitors.push_back({facts.screen, true});
  ::Window rootReturn = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  if (XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask) != 0) {
    facts.pointerX = x;
    facts.pointerY = y;
  }
  const Names names = NamesOn(display);
  facts.managed = !Cardinals(display, root, names.wmCheck, XA_WINDOW).empty();
  facts.workArea = WorkAreaOf(display, root, names);
  facts.struts = StrutsOf(display, root, facts.screen, names);
  const char* resources = XResourceManagerString(display);
  facts.dpi = XftDpi(resources != nullptr ? resources : "");
}

double RefreshRate(Display* display) {
  if (!HasRandR(display, 3)) return 0;
  double hz = 0;
  // The current resources only: XRRGetScreenResources would make the server probe its outputs.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  for (int c = 0; resources != nullptr && c < resources->ncrtc && hz == 0; ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    if (crtc == nullptr) continue;
    for (int m = 0; crtc->mode != None && m < resources->nmode; ++m) {
      const XRRModeInfo& mode = resources->modes[m];
      if (mode.id == crtc->mode && mode.hTotal != 0 && mode.vTotal != 0) {
        hz = static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
      }
    }
    XRRFreeCrtcInfo(crtc);
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  return hz;
}

double XftDpi(const std::string& resources) {
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources.c_str());
  if (database == nullptr) return 0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
    const std::string text(value.addr);
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    // from_chars: the same in every locale.
    const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), dpi);
    if (error != std::errc() || end == begin || !(dpi > 0 && dpi < 10000)) dpi = 0;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

Monitor ChooseMonitor(const ScreenFacts& facts, Chosen* why) {
  Chosen chosen = Chosen::kFirst;
  Monitor monitor = facts.monitors.empty() ? Monitor{facts.screen, true} : facts.monitors.front();
  const auto pointed = std::find_if(facts.monitors.begin(), facts.monitors.end(),
                                    [&](const Monitor& m) { return m.area.Contains(facts.pointerX, facts.pointerY); });
  const auto primary = std::find_if(facts.monitors.begin(), facts.monitors.end(),
                                    [](const Monitor& m) { return m.primary; });
  if (pointed != facts.monitors.end()) {
    monitor = *pointed, chosen = Chosen::kPointer;
  } else if (primary != facts.monitors.end()) {
    monitor = *primary, chosen = Chosen::kPrimary;
  }
  if (why != nullptr) *why = chosen;
  return monitor;
}

Rect UsableArea(const Rect& monitor, const ScreenFacts& facts) {
  int x0 = monitor.x, y0 = monitor.y, x1 = monitor.x + monitor.width, y1 = monitor.y + monitor.height;
  const int width = facts.screen.width, height = facts.screen.height;
  // A strut keeps a band along a root window edge; it takes from this monitor only where the band
  // reaches into it (a panel on the other monitor takes nothing here).
  const auto spans = [](int start, int end, int from, int to) { return end >= from && start < to; };
  for (const Strut& s : facts.struts) {
    if (s.left > x0 && spans(s.leftStart, s.leftEnd, y0, y1)) x0 = std::max(x0, s.left);
    if (s.right > 0 && width - s.right < x1 && spans(s.rightStart, s.rightEnd, y0, y1)) x1 = std::min(x1, width - s.right);
    if (s.top > y0 && spans(s.topStart, s.topEnd, x0, x1)) y0 = std::max(y0, s.top);
    if (s.bottom > 0 && height - s.bottom < y1 && spans(s.bottomStart, s.bottomEnd, x0, x1)) {
      y1 = std::min(y1, height - s.bottom);
    }
  }
  Rect usable = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : monitor;
  const Rect inWorkArea = Intersect(usable, WindowManagersOwn(facts));
  return inWorkArea.Empty() ? usable : inWorkArea;
}

Rect WindowManagersOwn(const ScreenFacts& facts) {
  const Rect& area = facts.workArea;
  if (area.Empty()) return area;
  int left = 0, right = 0, top = 0, bottom = 0;  // the deepest strut on each edge
  for (const Strut& s : facts.struts) {
    left = std::max(left, s.left), right = std::max(right, s.right);
    top = std::max(top, s.top), bottom = std::max(bottom, s.bottom);
  }
  const Rect& screen = facts.screen;
  int x0 = area.x, y0 = area.y, x1 = area.x + area.width, y1 = area.y + area.height;
  if (x0 - screen.x <= left) x0 = screen.x;
  if (screen.x + screen.width - x1 <= right) x1 = screen.x + screen.width;
  if (y0 - screen.y <= top) y0 = screen.y;
  if (screen.y + screen.height - y1 <= bottom) y1 = screen.y + screen.height;
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect FramePlace(const Rect& usable, int clientWidth, int clientHeight, const Extents& extents) {
  const int width = clientWidth + extents.left + extents.right;
  const int height = clientHeight + extents.top + extents.bottom;
  return {usable.x + std::max(0, (usable.width - width) / 2), usable.y + std::max(0, (usable.height - height) / 2),
          width, height};
}

bool AskFrameExtents(Display* display, unsigned long window) {
  const ::Window root = DefaultRootWindow(display);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const std::vector<long> supported = Cardinals(display, root, "_NET_SUPPORTED", XA_ATOM);
  if (std::find(supported.begin(), supported.end(), static_cast<long>(request)) == supported.end()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

bool ReadFrameExtents(Display* display, unsigned long window, Extents& extents) {
  // The answer is a property on our window, read before the window thread takes events. A window
  // manager that lists the request answers at once: a short deadline.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  for (;;) {
    const std::vector<long> v = Cardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (v.size() >= 4) {
      extents = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace display::x11
