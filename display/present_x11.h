// Presenting the page through Xlib, in the window's own visual: every present of our own X11 window.
// A lone picture goes through the connection in bands; pictures in a run (an animation) through a
// shared-memory image (MIT-SHM) where the server has it and can reach our memory. Window thread only.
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

  // Prepares to draw on a window of this visual and depth: the palette's pixel values in it, and
  // an image to send the picture through in bands. False, with the reason, when the visual cannot be
  // drawn on. With `shared`, pictures that come in a run go through MIT-SHM where it works: the
  // caller then passes every event to TakeCompletion, and presents only while not Busy.
  bool Open(Display* display, ::Window window, Visual* visual, int depth, double scale, bool shared, std::string& why);

  // Sends the picture (palette indices, already at the placement's scale: the page itself at 1) to
  // a window of this client size, placed so, with black around it. `inRun`: pictures follow one
  // another (an animation), worth a shared image; otherwise the picture goes through the
  // connection in bands, which touches no new memory (a lone picture, the first one above all,
  // is on the screen sooner so).
  void Present(const uint8_t* picture, const present::Placement& place, int width, int height, bool inRun);

  // The server has not yet read the shared image sent last: it must not be written now.
  bool Busy() const { return busy_; }

  // True when the event is the server's word that it has read the shared image.
  bool TakeCompletion(const XEvent& event);

  // The window's content was lost or moved: the next present converts and sends all of it.
  void Invalidate() { shownValid_ = false; }

  // Whether a shared image is held (for runs of pictures), which Rest lets go.
  bool HoldsSharedImage() const { return image_ != nullptr; }

  // The pictures have stopped: the shared image's memory goes back (unless the server still reads it).
  void Rest();

 private:
  bool MakeBand(present::PictureSize size, std::string& why);
  bool MakeSharedImage(present::PictureSize size);
  void DropSharedImage();
  void SendInBands(const uint8_t* picture, const present::Placement& place);
  void ConvertShared(const uint8_t* picture, const present::Placement& place);

  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  int depth_ = 0;
  Visual* visual_ = nullptr;
  std::array<unsigned long, 256> pixels_{};
  std::array<uint32_t, 256> pixels32_{};

  // The band: a few rows of the picture's width, converted and sent one after another.
  XImage* band_ = nullptr;
  int bandWidth_ = 0;
  int bandRows_ = 0;

  // MIT-SHM: wanted and not found missing (the server is asked at the first run of pictures), the
  // whole picture's image in a segment, the event its completions come as (-1 until asked), one in
  // flight.
  bool shared_ = false;
  XImage* image_ = nullptr;
  present::PictureSize size_{0, 0};
  XShmSegmentInfo segment_{};
  int completionType_ = -1;
  bool busy_ = false;

  // What the shared image holds (32-bit images above scale 1): the picture last converted into it,
  // so only what changed since is converted again.
  std::vector<uint8_t> shown_;
  present::Placement shownPlace_{};
  bool shownValid_ = false;
};

}  // namespace display::x11
