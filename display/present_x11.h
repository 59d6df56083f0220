// Presenting the page through Xlib, in the window's own visual: the path for screens whose visual
// SDL's window surface does not take (30-bit deep colour). Window thread only.
#pragma once

#include "display/present.h"

#include <X11/Xlib.h>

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
  bool Open(Display* display, ::Window window, double scale, std::string& why);

  // Sends the picture (palette indices, already at the placement's scale: the page itself at 1) to
  // a window of this client size, placed so, with black around it.
  void Present(const uint8_t* picture, const present::Placement& place, int width, int height);

 private:
  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  bool MakeImage(present::PictureSize size, std::string& why);

  present::PictureSize size_{0, 0};
  int depth_ = 0;
  Visual* visual_ = nullptr;
  bool direct_ = false;  // the image's pixels can be written as 8-, 16- or 32-bit words
  std::array<unsigned long, 256> pixels_{};

};

}  // namespace display::x11
