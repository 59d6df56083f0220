// What the window needs to know of the X screen before it is made, read with requests that probe no
// hardware: the monitors and the one to open on, its work area, the desktop's resolution and the
// refresh rate. The pure rules that turn them into the window's place are here too, so they are
// tested without a server.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display: its header's macros stay out of the files that include this one

namespace display::x11 {

// A rectangle of the root window; empty when width or height is 0.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The part both rectangles cover; empty when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

// A monitor as RandR 1.5 lists it.
struct Monitor {
  Rect area;
  bool primary = false;
};

// Space a dock window (a panel) keeps for itself along a root window edge, as _NET_WM_STRUT_PARTIAL
// gives it: the width kept from the edge and the span along it (first and last pixel, inclusive).
struct Strut {
  int left = 0, right = 0, top = 0, bottom = 0;
  int leftStart = 0, leftEnd = 0, rightStart = 0, rightEnd = 0;
  int topStart = 0, topEnd = 0, bottomStart = 0, bottomEnd = 0;
};

// Frame and caption a window manager puts around a client window, as _NET_FRAME_EXTENTS gives them.
struct Extents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Why a monitor was chosen.
enum class Chosen { kPointer, kPrimary, kFirst };

struct ScreenFacts {
  Rect screen;                    // the root window
  std::vector<Monitor> monitors;  // RandR 1.5's active monitors; the root window alone without it
  int pointerX = -1, pointerY = -1;  // on this screen; -1 when elsewhere
  Rect workArea;                  // the EWMH work area of the current desktop; empty when unpublished
  std::vector<Strut> struts;      // of every window that keeps space
  bool managed = false;           // a window manager runs (it names itself, as EWMH asks)
  double dpi = 0;                 // the desktop's Xft.dpi; 0 when unset
};

// The facts of the screen, on the window's connection.
void ReadScreenFacts(_XDisplay* display, ScreenFacts& facts);

// The refresh rate of the first active CRTC, through RandR 1.3; 0 when unknown. Two round trips:
// the window asks once its first picture is out, which goes at once anyway.
double RefreshRate(_XDisplay* display);

// The Xft.dpi value of an X resource string (as XResourceManagerString gives it), looked up with Xrm
// as libXft does (name "Xft.dpi", class "Xft.Dpi": "*dpi" and "Xft*dpi" match, the last line wins);
// 0 when it has none or an unusable one.
double XftDpi(const std::string& resources);

// The monitor to open on: the one holding the pointer, else the primary, else the first.
Monitor ChooseMonitor(const ScreenFacts& facts, Chosen* why = nullptr);

// What of the monitor the window may cover: the monitor less the struts that reach into it, within
// what the work area keeps of its own (WindowManagersOwn) where the two meet.
Rect UsableArea(const Rect& monitor, const ScreenFacts& facts);

// The EWMH work area less what the panels' struts explain. Many window managers publish one work
// area for all monitors, cut on each edge by the deepest strut there, so a panel on one monitor
// would take its band from every other; a strut counts only on its own monitor (UsableArea), and
// only an edge cut deeper than any strut on it, space the window manager keeps by itself, stays.
// Empty when no work area is published.
Rect WindowManagersOwn(const ScreenFacts& facts);

// The window's position (the top-left of its frame, as a window asks for it on mapping) that centres
// the frame of a client of this size in the usable area; a frame larger than the area starts at the
// area's top-left.
Rect FramePlace(const Rect& usable, int clientWidth, int clientHeight, const Extents& extents);

// Asks the window manager, where it supports _NET_REQUEST_FRAME_EXTENTS, what frame it will give the
// (unmapped) window; false when it does not.
bool AskFrameExtents(_XDisplay* display, unsigned long window);

// The frame extents the window manager answered with (waiting for them a short while); false when
// it did not answer.
bool ReadFrameExtents(_XDisplay* display, unsigned long window, Extents& extents);

}  // namespace display::x11
