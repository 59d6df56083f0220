// Presenting the page through Xlib, in the window's own visual: every present of our own X11 window,
// and under SDL the path for screens whose visual SDL's window surface does not take (30-bit deep
// colour). Through a shared-memory image (MIT-SHM) where the server has it and can reach our memory,
// else through the connection. Window thread only.
#pragma once

#include "display/present.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace display::x11 {

class Presenter {
 public:
  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Prepares to draw on the window: the palette's pixel values in its visual and an image to send
  // of the picture's size at the scale. False, with the reason, when the visual cannot be drawn on.
  // This one reads the window's visual and never shares memory (its caller does not take the
  // server's completion events).
  bool Open(Display* display, ::Window window, double scale, std::string& why);

  // As above for a window of this visual and depth; with `shared`, through MIT-SHM where it works.
  // The caller then passes every event to TakeCompletion, and presents only while not Busy.
  bool Open(Display* display, ::Window window, Visual* visual, int depth, double scale, bool shared, std::string& why);

  // Sends the picture (palette indices, already at the placement's scale: the page itself at 1) to
  // a window of this client size, placed so, with black around it.
  void Present(const uint8_t* picture, const present::Placement& place, int width, int height);

  // The server has not yet read the shared image sent last: it must not be written now.
  bool Busy() const { return busy_; }

  // True when the event is the server's word that it has read the shared image.
  bool TakeCompletion(const XEvent& event);

  // The window's content was lost or moved: the next present converts and sends all of it.
  void Invalidate() { shownValid_ = false; }

 private:
  bool MakeImage(present::PictureSize size, std::string& why);
  bool MakeSharedImage(present::PictureSize size);
  void DropImage();
  void Convert(const uint8_t* picture, const present::Placement& place);

  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  present::PictureSize size_{0, 0};
  int depth_ = 0;
  Visual* visual_ = nullptr;
  bool direct_ = false;  // the image's pixels can be written as 8-, 16- or 32-bit words
  std::array<unsigned long, 256> pixels_{};
  std::array<uint32_t, 256> pixels32_{};

  // MIT-SHM: wanted and working, the segment, the event its completions come as, one in flight.
  bool shared_ = false;
  XShmSegmentInfo segment_{};
  int completionType_ = -1;
  bool busy_ = false;

  // What the image holds (32-bit images above scale 1): the picture last converted into it, so only
  // what changed since is converted again.
  std::vector<uint8_t> shown_;
  present::Placement shownPlace_{};
  bool shownValid_ = false;
};

}  // namespace display::x11
