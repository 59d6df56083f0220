// Presenting the page through Xlib in the window's own visual.
#include "display/present_x11.h"

#include "display/core.h"
#include "display/present.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>

namespace display::x11 {
namespace {

template <typename T>
void Convert(const uint8_t* page, const std::array<unsigned long, 256>& pixels, std::vector<uint8_t>& out) {
  out.resize(sizeof(T) * kWidth * kHeight);
  T* to = reinterpret_cast<T*>(out.data());
  for (int i = 0; i < kWidth * kHeight; ++i) to[i] = static_cast<T>(pixels[page[i]]);
}

}  // namespace

Presenter::~Presenter() {
  if (image_ != nullptr) XDestroyImage(image_);  // frees the pixel data too
  if (gc_ != nullptr) XFreeGC(display_, gc_);
}

bool Presenter::Open(Display* display, ::Window window, int scale, std::string& why) {
  display_ = display;
  window_ = window;
  scale_ = scale;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    why = "cannot read the window's visual";
    return false;
  }
  Visual* visual = attributes.visual;
  const int depth = attributes.depth;
  const int kind = visual->c_class;
  // SDL opens only screens with a TrueColor or DirectColor visual (it refuses colour-mapped ones),
  // and we ask it for TrueColor; either way the channel masks give every colour.
  if (kind != TrueColor && kind != DirectColor) {
    why = "the window's visual has a colour map";
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    pixels_[i] = present::PixelFor(kPalette[i], static_cast<uint32_t>(visual->red_mask),
                                   static_cast<uint32_t>(visual->green_mask), static_cast<uint32_t>(visual->blue_mask));
  }
  const int width = kWidth * scale, height = kHeight * scale;
  image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image_ == nullptr) {
    why = "Xlib cannot make an image of depth " + std::to_string(depth);
    return false;
  }
  image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
  if (image_->data == nullptr) {
    why = "out of memory";
    return false;
  }
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const int bits = image_->bits_per_pixel;
  direct_ = (bits == 8 || bits == 16 || bits == 32) && (bits == 8 || image_->byte_order == hostOrder);
  gc_ = XCreateGC(display, window, 0, nullptr);
  return gc_ != nullptr;
}

void Presenter::Present(const uint8_t* page) {
  if (image_ == nullptr) return;
  const int bits = image_->bits_per_pixel;
  if (direct_) {
    if (bits == 8) {
      Convert<uint8_t>(page, pixels_, converted_);
      present::CopyScaled(converted_.data(), kWidth, kHeight, scale_, image_->data, image_->bytes_per_line);
    } else if (bits == 16) {
      Convert<uint16_t>(page, pixels_, converted_);
      present::CopyScaled(reinterpret_cast<const uint16_t*>(converted_.data()), kWidth, kHeight, scale_,
                          image_->data, image_->bytes_per_line);
    } else {
      Convert<uint32_t>(page, pixels_, converted_);
      present::CopyScaled(reinterpret_cast<const uint32_t*>(converted_.data()), kWidth, kHeight, scale_,
                          image_->data, image_->bytes_per_line);
    }
  } else {  // packed 24-bit pixels or a foreign byte order: let Xlib place each pixel
    for (int y = 0; y < kHeight * scale_; ++y) {
      for (int x = 0; x < kWidth * scale_; ++x) {
        XPutPixel(image_, x, y, pixels_[page[(y / scale_) * kWidth + x / scale_]]);
      }
    }
  }
  XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(kWidth * scale_),
            static_cast<unsigned>(kHeight * scale_));
  XFlush(display_);
}

}  // namespace display::x11
