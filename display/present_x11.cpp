// Presenting the page through Xlib in the window's own visual.
#include "display/present_x11.h"

#include "display/core.h"
#include "display/present.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace display::x11 {
namespace {

// The picture's rows into the image's, each pixel through the palette's values.
template <typename T>
void ConvertAll(const uint8_t* picture, int width, int height, const std::array<unsigned long, 256>& pixels,
                XImage* image) {
  for (int y = 0; y < height; ++y) {
    T* to = reinterpret_cast<T*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
    const uint8_t* from = picture + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) to[x] = static_cast<T>(pixels[from[x]]);
  }
}

// Whether the server refused to attach our segment (a server on another machine cannot reach it):
// set by the protocol error handler while the attach is checked.
bool attachRefused = false;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

}  // namespace

Presenter::~Presenter() { DropImage(); if (gc_ != nullptr) XFreeGC(display_, gc_); }

void Presenter::DropImage() {
  if (image_ == nullptr) return;
  if (segment_.shmaddr != nullptr) {
    XShmDetach(display_, &segment_);
    XDestroyImage(image_);  // the pixels are the segment's
    shmdt(segment_.shmaddr);
    segment_ = XShmSegmentInfo{};
  } else {
    XDestroyImage(image_);  // frees the pixel data too
  }
  image_ = nullptr;
  busy_ = false;
  shownValid_ = false;
}

bool Presenter::Open(Display* display, ::Window window, double scale, std::string& why) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    why = "cannot read the window's visual";
    return false;
  }
  return Open(display, window, attributes.visual, attributes.depth, scale, false, why);
}

bool Presenter::Open(Display* display, ::Window window, Visual* visual, int depth, double scale, bool shared,
                     std::string& why) {
  display_ = display;
  window_ = window;
  visual_ = visual;
  depth_ = depth;
  const int kind = visual_->c_class;
  // Only visuals whose channel masks give every colour: the window is made in a TrueColor one.
  if (kind != TrueColor && kind != DirectColor) {
    why = "the window's visual has a colour map";
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    pixels_[i] = present::PixelFor(kPalette[i], static_cast<uint32_t>(visual_->red_mask),
                                   static_cast<uint32_t>(visual_->green_mask), static_cast<uint32_t>(visual_->blue_mask));
    pixels32_[i] = static_cast<uint32_t>(pixels_[i]);
  }
  shared_ = shared && XShmQueryExtension(display) == True;
  if (shared_) completionType_ = XShmGetEventBase(display) + ShmCompletion;
  if (!MakeImage(present::SizeAt(scale), why)) return false;
  gc_ = XCreateGC(display, window, 0, nullptr);
  return gc_ != nullptr;
}

// A shared image of this size, attached and checked once (the only round trip); false when the
// server cannot share memory with us.
bool Presenter::MakeSharedImage(present::PictureSize size) {
  image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                           static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
  if (image_ == nullptr) return false;
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(size.height);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* memory = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (memory == reinterpret_cast<void*>(-1)) {
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image_);
    image_ = nullptr;
    segment_ = XShmSegmentInfo{};
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(memory);
  segment_.readOnly = True;
  attachRefused = false;
  previousHandler = XSetErrorHandler(NoteRefusal);
  XShmAttach(display_, &segment_);
  XSync(display_, False);
  XSetErrorHandler(previousHandler);
  // Marked for removal now: it goes when both sides have let it go, even if the process is killed.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attachRefused) return true;
  XDestroyImage(image_);
  shmdt(memory);
  image_ = nullptr;
  segment_ = XShmSegmentInfo{};
  return false;
}

// The image of a picture of this size; the one before goes.
bool Presenter::MakeImage(present::PictureSize size, std::string& why) {
  DropImage();
  size_ = size;
  const int width = size.width, height = size.height;
  if (shared_ && !MakeSharedImage(size)) shared_ = false;  // from now on through the connection
  if (image_ == nullptr) {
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
  }
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const int bits = image_->bits_per_pixel;
  direct_ = (bits == 8 || bits == 16 || bits == 32) && (bits == 8 || image_->byte_order == hostOrder);
  return true;
}

// The picture into the image. A 32-bit image above scale 1 keeps what the last present wrote, so
// only what changed since is converted; a new size or place is converted whole. (At 1 the page
// converts in a tenth of a millisecond: no copy of it is kept resident for that.)
void Presenter::Convert(const uint8_t* picture, const present::Placement& place) {
  const int bits = image_->bits_per_pixel;
  const std::size_t count = static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height);
  if (direct_ && bits == 32 && place.scale > 1 &&
      image_->bytes_per_line == size_.width * 4) {
    const bool same = shownValid_ && place == shownPlace_;
    if (same) {
      present::ConvertChanged(picture, shown_.data(), reinterpret_cast<uint32_t*>(image_->data), count,
                              pixels32_.data());
    } else {
      shown_.assign(picture, picture + count);
      ConvertAll<uint32_t>(picture, size_.width, size_.height, pixels_, image_);
    }
    shownPlace_ = place;
    shownValid_ = true;
    return;
  }
  shownValid_ = false;
  if (!shown_.empty()) std::vector<uint8_t>().swap(shown_);
  if (direct_) {
    if (bits == 8) {
      ConvertAll<uint8_t>(picture, size_.width, size_.height, pixels_, image_);
    } else if (bits == 16) {
      ConvertAll<uint16_t>(picture, size_.width, size_.height, pixels_, image_);
    } else {
      ConvertAll<uint32_t>(picture, size_.width, size_.height, pixels_, image_);
    }
  } else {  // packed 24-bit pixels or a foreign byte order: let Xlib place each pixel
    for (int y = 0; y < size_.height; ++y) {
      for (int x = 0; x < size_.width; ++x) {
        XPutPixel(image_, x, y, pixels_[picture[static_cast<std::ptrdiff_t>(y) * size_.width + x]]);
      }
    }
  }
}

bool Presenter::TakeCompletion(const XEvent& event) {
  if (!shared_ || event.type != completionType_) return false;
  busy_ = false;
  return true;
}

void Presenter::Present(const uint8_t* picture, const present::Placement& place, int width, int height) {
  std::string why;
  const present::PictureSize size = present::SizeAt(place.scale);
  if (image_ == nullptr || size.width != size_.width || size.height != size_.height) {
    if (!MakeImage(size, why)) return;
  }
  Convert(picture, place);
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
  if (segment_.shmaddr != nullptr) {
    XShmPutImage(display_, window_, gc_, image_, 0, 0, place.x, place.y, static_cast<unsigned>(pictureWidth),
                 static_cast<unsigned>(pictureHeight), True);
    busy_ = true;
  } else {
    XPutImage(display_, window_, gc_, image_, 0, 0, place.x, place.y, static_cast<unsigned>(pictureWidth),
              static_cast<unsigned>(pictureHeight));
  }
  XFlush(display_);
}

}  // namespace display::x11
