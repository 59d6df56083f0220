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

// The picture's rows into the image's, each pixel through the palette's values.
template <typename T>
void Convert(const uint8_t* picture, int width, int height, const std::array<unsigned long, 256>& pixels, XImage* image) {
  for (int y = 0; y < height; ++y) {
    T* to = reinterpret_cast<T*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
    const uint8_t* from = picture + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) to[x] = static_cast<T>(pixels[from[x]]);
  }
}

}  // namespace

Presenter::~Presenter() {
  if (image_ != nullptr) XDestroyImage(image_);  // frees the pixel data too
  if (gc_ != nullptr) XFreeGC(display_, gc_);
}

bool Presenter::Open(Display* display, ::Window window, double scale, std::string& why) {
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
  if (!MakeImage(present::SizeAt(scale), why)) return false;
  gc_ = XCreateGC(display, window, 0, nullptr);
  return gc_ != nullptr;
}

// The image of a picture of this size; the one before goes.
bool Presenter::MakeImage(present::PictureSize size, std::string& why) {
  if (image_ != nullptr) XDestroyImage(image_);  // frees the pixel data too
  size_ = size;
  const int width = size.width, height = size.height;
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

void Presenter::Present(const uint8_t* picture, const present::Placement& place, int width, int height) {
  std::string why;
  const present::PictureSize size = present::SizeAt(place.scale);
  if (image_ == nullptr || size.width != size_.width || size.height != size_.height) {
    if (!MakeImage(size, why)) return;
  }
  const int bits = image_->bits_per_pixel;
  if (direct_) {
    if (bits == 8) {
      Convert<uint8_t>(picture, size.width, size.height, pixels_, image_);
    } else if (bits == 16) {
      Convert<uint16_t>(picture, size.width, size.height, pixels_, image_);
    } else {
      Convert<uint32_t>(picture, size.width, size.height, pixels_, image_);
    }
  } else {  // packed 24-bit pixels or a foreign byte order: let Xlib place each pixel
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        XPutPixel(image_, x, y, pixels_[picture[static_cast<std::ptrdiff_t>(y) * size.width + x]]);
      }
    }
  }
  // The server clips what falls outside a window smaller than the picture.
  const int pictureWidth = size.width, pictureHeight = size.height;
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
