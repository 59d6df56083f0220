// Presenting the page through Xlib in the window's own visual.
#include "display/present_x11.h"

#include "display/core.h"
#include "display/present.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <limits>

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
  depth_ = attributes.depth;
  const int kind = visual->c_class;
  if (kind == TrueColor || kind == DirectColor) {
    for (int i = 0; i < 256; ++i) {
      pixels_[i] = present::PixelFor(kPalette[i], static_cast<uint32_t>(visual->red_mask),
                                     static_cast<uint32_t>(visual->green_mask), static_cast<uint32_t>(visual->blue_mask));
    }
  } else {
    // Colours from the screen's default map, which the window then uses too: a map of its own
    // shows right only while installed, and most screens install one map at a time.
    Colormap colormap = attributes.colormap;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    if (XVisualIDFromVisual(visual) == XVisualIDFromVisual(DefaultVisual(display, screen))) {
      colormap = DefaultColormap(display, screen);
      XSetWindowColormap(display, window, colormap);
    }
    if (!AllocateColours(visual, colormap, visual->map_entries)) {
      why = "no colours can be had from the screen's colour map";
      return false;
    }
  }
  const int width = kWidth * scale, height = kHeight * scale;
  image_ = XCreateImage(display, visual, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image_ == nullptr) {
    why = "Xlib cannot make an image of depth " + std::to_string(depth_);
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

// Each distinct palette colour gets the nearest colour cell the server allows: a shared cell of
// exactly that colour where one can be allocated, otherwise the closest cell of the map.
bool Presenter::AllocateColours(Visual* visual, Colormap colormap, int mapEntries) {
  (void)visual;
  std::vector<XColor> cells;
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = kPalette[i];
    bool known = false;
    for (int j = 0; j < i && !known; ++j) {
      if (kPalette[j] == rgb) {
        pixels_[i] = pixels_[j];
        known = true;
      }
    }
    if (known) continue;
    XColor colour{};
    colour.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 257);
    colour.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
    colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display_, colormap, &colour) != 0) {
      pixels_[i] = colour.pixel;
      continue;
    }
    if (cells.empty()) {
      if (mapEntries <= 0) return false;
      cells.resize(static_cast<std::size_t>(mapEntries));
      for (int c = 0; c < mapEntries; ++c) cells[static_cast<std::size_t>(c)].pixel = static_cast<unsigned long>(c);
      XQueryColors(display_, colormap, cells.data(), mapEntries);
    }
    long best = std::numeric_limits<long>::max();
    for (const XColor& cell : cells) {
      const long dr = (cell.red >> 8) - static_cast<long>(rgb >> 16 & 0xFF);
      const long dg = (cell.green >> 8) - static_cast<long>(rgb >> 8 & 0xFF);
      const long db = (cell.blue >> 8) - static_cast<long>(rgb & 0xFF);
      const long distance = dr * dr + dg * dg + db * db;
      if (distance < best) {
        best = distance;
        pixels_[i] = cell.pixel;
      }
    }
  }
  return true;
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
