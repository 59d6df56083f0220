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
  // at the scale. False, with the reason, when the visual cannot be drawn on.
  bool Open(Display* display, ::Window window, int scale, std::string& why);

  // Sends the page (kWidth x kHeight palette indices) to a window of this client size, placed so,
  // with black around it.
  void Present(const uint8_t* page, const present::Placement& place, int width, int height);

 private:
  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  bool MakeImage(int scale, std::string& why);

  int scale_ = 1;
  int depth_ = 0;
  Visual* visual_ = nullptr;
  bool direct_ = false;  // the image's pixels can be written as 8-, 16- or 32-bit words
  std::array<unsigned long, 256> pixels_{};
  std::vector<uint8_t> converted_;  // one page in the image's pixel size, before scaling
};

}  // namespace display::x11
