// Presenting the page through Xlib in the window's own visual.
#include "display/present_x11.h"

#include "display/core.h"
#include "display/present.h"

#include <X11/Xutil.h>

#include <algorithm>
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
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    why = "cannot read the window's visual";
    return false;
  }
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  const int kind = visual_->c_class;
  // SDL opens only screens with a TrueColor or DirectColor visual (it refuses colour-mapped ones),
  // and we ask it for TrueColor; either way the channel masks give every colour.
  if (kind != TrueColor && kind != DirectColor) {
    why = "the window's visual has a colour map";
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    pixels_[i] = present::PixelFor(kPalette[i], static_cast<uint32_t>(visual_->red_mask),
                                   static_cast<uint32_t>(visual_->green_mask), static_cast<uint32_t>(visual_->blue_mask));
  }
  if (!MakeImage(scale, why)) return false;
  gc_ = XCreateGC(display, window, 0, nullptr);
  return gc_ != nullptr;
}

// The image of the page at a scale; the one before goes.
bool Presenter::MakeImage(int scale, std::string& why) {
  if (image_ != nullptr) XDestroyImage(image_);  // frees the pixel data too
  scale_ = scale;
  const int width = kWidth * scale, height = kHeight * scale;
  image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image_ == nullptr) {
    why = "Xlib cannot make an image of depth " + std::to_string(depth_);
    return false;
  }
  image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
  if (image_->data == nullptr) {
    XDestroyImage(image_);
    image_ = nullptr;
    why = "out of memory";
    return false;
  }
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const int bits = image_->bits_per_pixel;
  direct_ = (bits == 8 || bits == 16 || bits == 32) && (bits == 8 || image_->byte_order == hostOrder);
  return true;
}

void Presenter::Present(const uint8_t* page, const present::Placement& place, int width, int height) {
  std::string why;
  if (image_ == nullptr || place.scale != scale_) {
    if (!MakeImage(place.scale, why)) return;
  }
  const int bits = image_->bits_per_pixel;
  if (direct_) {
    if (bits == 8) {
      Convert<uint8_t>(page, pixels_, converted_);
      present::CopyScaled(converted_.data(), kWidth, kWidth, kHeight, scale_, image_->data, image_->bytes_per_line);
    } else if (bits == 16) {
      Convert<uint16_t>(page, pixels_, converted_);
      present::CopyScaled(reinterpret_cast<const uint16_t*>(converted_.data()), kWidth, kWidth, kHeight, scale_,
                          image_->data, image_->bytes_per_line);
    } else {
      Convert<uint32_t>(page, pixels_, converted_);
      present::CopyScaled(reinterpret_cast<const uint32_t*>(converted_.data()), kWidth, kWidth, kHeight, scale_,
                          image_->data, image_->bytes_per_line);
    }
  } else {  // packed 24-bit pixels or a foreign byte order: let Xlib place each pixel
    for (int y = 0; y < kHeight * scale_; ++y) {
      for (int x = 0; x < kWidth * scale_; ++x) {
        XPutPixel(image_, x, y, pixels_[page[(y / scale_) * kWidth + x / scale_]]);
      }
    }
  }
  // The server clips what falls outside a window smaller than the picture.
  const int pictureWidth = kWidth * scale_, pictureHeight = kHeight * scale_;
  XSetForeground(display_, gc_, pixels_[0]);  // palette entry 0 is black
  const int right = place.x + pictureWidth, bottom = place.y + pictureHeight;
  const XRectangle bands[] = {
      {0, 0, static_cast<unsigned short>(std::max(0, width)), static_cast<unsigned short>(place.y)},
      {0, static_cast<short>(bottom), static_cast<unsigned short>(std::max(0, width)),
       static_cast<unsigned short>(std::max(0, height - bottom))},
      {0, static_cast<short>(place.y), static_cast<unsigned short>(place.x), static_cast<unsigned short>(pictureHeight)},
      {static_cast<short>(right), static_cast<short>(place.y), static_cast<unsigned short>(std::max(0, width - right)),
       static_cast<unsigned short>(pictureHeight)}};
  for (const XRectangle& band : bands) {
    if (band.width > 0 && band.height > 0) XFillRectangle(display_, window_, gc_, band.x, band.y, band.width, band.height);
  }
  XPutImage(display_, window_, gc_, image_, 0, 0, place.x, place.y, static_cast<unsigned>(pictureWidth),
            static_cast<unsigned>(pictureHeight));
  XFlush(display_);
}

}  // namespace display::x11
