// Presenting the page through Xlib in the window's own visual.
#include "display/present_x11.h"

#include "display/core.h"
#include "display/memory.h"
#include "display/present.h"

#include <X11/Xutil.h>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace display::x11 {
namespace {

// Rows [first, first + rows) of the picture into the image's rows from 0, each pixel through the
// palette's values: written as words where the image's layout allows, else placed by Xlib.
void ConvertRows(const uint8_t* picture, int width, int first, int rows, const std::array<unsigned long, 256>& pixels,
                 XImage* image) {
  const int bits = image->bits_per_pixel;
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool direct = bits == 8 || ((bits == 16 || bits == 32) && image->byte_order == hostOrder);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* from = picture + static_cast<std::ptrdiff_t>(first + y) * width;
    char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    if (direct && bits == 32) {
      auto* to = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < width; ++x) to[x] = static_cast<uint32_t>(pixels[from[x]]);
    } else if (direct && bits == 16) {
      auto* to = reinterpret_cast<uint16_t*>(row);
      for (int x = 0; x < width; ++x) to[x] = static_cast<uint16_t>(pixels[from[x]]);
    } else if (direct) {
      auto* to = reinterpret_cast<uint8_t*>(row);
      for (int x = 0; x < width; ++x) to[x] = static_cast<uint8_t>(pixels[from[x]]);
    } else {  // packed 24-bit pixels or a foreign byte order
      for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pixels[from[x]]);
    }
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

Presenter::~Presenter() {
  DropSharedImage();
  if (band_ != nullptr) XDestroyImage(band_);  // frees its pixels too
  if (gc_ != nullptr) XFreeGC(display_, gc_);
}

void Presenter::DropSharedImage() {
  if (image_ == nullptr) return;
  XShmDetach(display_, &segment_);
  XDestroyImage(image_);  // the pixels are the segment's
  shmdt(segment_.shmaddr);
  segment_ = XShmSegmentInfo{};
  image_ = nullptr;
  busy_ = false;
  shownValid_ = false;
  std::vector<uint8_t>().swap(shown_);
}

void Presenter::Rest() {
  if (!busy_) DropSharedImage();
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
  // Whether the server shares memory is asked at the first run of pictures: a round trip the first
  // picture need not wait for.
  shared_ = shared;
  if (!MakeBand(present::SizeAt(scale), why)) return false;
  gc_ = XCreateGC(display, window, 0, nullptr);
  return gc_ != nullptr;
}

// The band for pictures of this width: about 64 kB of rows, so that a lone picture touches little
// memory on its way (at 32 bits, 25 rows at scale 1).
bool Presenter::MakeBand(present::PictureSize size, std::string& why) {
  if (band_ != nullptr && bandWidth_ == size.width) return true;
  if (band_ != nullptr) XDestroyImage(band_);
  band_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                       static_cast<unsigned>(size.width), 1, 32, 0);
  if (band_ == nullptr) {
    why = "Xlib cannot make an image of depth " + std::to_string(depth_);
    return false;
  }
  bandWidth_ = size.width;
  bandRows_ = std::clamp(65536 / std::max(1, band_->bytes_per_line), 1, std::max(1, size.height));
  band_->height = bandRows_;
  const std::size_t bytes = static_cast<std::size_t>(band_->bytes_per_line) * bandRows_;
  band_->data = static_cast<char*>(std::malloc(bytes));
  if (band_->data == nullptr) {
    XDestroyImage(band_);
    band_ = nullptr;
    why = "out of memory";
    return false;
  }
  memory::Back(band_->data, bytes);  // written whole by the first picture
  std::memset(band_->data, 0, bytes);  // rows' padding included
  return true;
}

// A shared image of this size, attached and checked once (the only round trip); false when the
// server cannot share memory with us.
bool Presenter::MakeSharedImage(present::PictureSize size) {
  size_ = size;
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

// The picture into the shared image. A 32-bit image above scale 1 keeps what the last present
// wrote, so only what changed since is converted; a new size or place is converted whole. (At 1 the
// page converts in a tenth of a millisecond: no copy of it is kept resident for that.)
void Presenter::ConvertShared(const uint8_t* picture, const present::Placement& place) {
  const std::size_t count = static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height);
  const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (image_->bits_per_pixel == 32 && image_->byte_order == hostOrder && place.scale > 1 &&
      image_->bytes_per_line == size_.width * 4) {
    if (shownValid_ && place == shownPlace_) {
      present::ConvertChanged(picture, shown_.data(), reinterpret_cast<uint32_t*>(image_->data), count,
                              pixels32_.data());
    } else {
      shown_.assign(picture, picture + count);
      ConvertRows(picture, size_.width, 0, size_.height, pixels_, image_);
    }
    shownPlace_ = place;
    shownValid_ = true;
    return;
  }
  shownValid_ = false;
  if (!shown_.empty()) std::vector<uint8_t>().swap(shown_);
  ConvertRows(picture, size_.width, 0, size_.height, pixels_, image_);
}

void Presenter::SendInBands(const uint8_t* picture, const present::Placement& place) {
  const present::PictureSize size = present::SizeAt(place.scale);
  std::string why;
  if (!MakeBand(size, why)) return;
  for (int first = 0; first < size.height; first += bandRows_) {
    const int rows = std::min(bandRows_, size.height - first);
    ConvertRows(picture, size.width, first, rows, pixels_, band_);
    XPutImage(display_, window_, gc_, band_, 0, 0, place.x, place.y + first, static_cast<unsigned>(size.width),
              static_cast<unsigned>(rows));
  }
}

bool Presenter::TakeCompletion(const XEvent& event) {
  if (!shared_ || event.type != completionType_) return false;
  busy_ = false;
  return true;
}

void Presenter::Present(const uint8_t* picture, const present::Placement& place, int width, int height,
                        bool inRun) {
  const present::PictureSize size = present::SizeAt(place.scale);
  // The server clips what falls outside a window smaller than the picture.
  XSetForeground(display_, gc_, pixels_[0]);  // palette entry 0 is black
  const int right = place.x + size.width, bottom = place.y + size.height;
  const XRectangle bands[] = {
      {0, 0, static_cast<unsigned short>(std::max(0, width)), static_cast<unsigned short>(place.y)},
      {0, static_cast<short>(bottom), static_cast<unsigned short>(std::max(0, width)),
       static_cast<unsigned short>(std::max(0, height - bottom))},
      {0, static_cast<short>(place.y), static_cast<unsigned short>(place.x), static_cast<unsigned short>(size.height)},
      {static_cast<short>(right), static_cast<short>(place.y), static_cast<unsigned short>(std::max(0, width - right)),
       static_cast<unsigned short>(size.height)}};
  for (const XRectangle& band : bands) {
    if (band.width > 0 && band.height > 0) XFillRectangle(display_, window_, gc_, band.x, band.y, band.width, band.height);
  }
  if (inRun && shared_ && completionType_ < 0) {
    shared_ = XShmQueryExtension(display_) == True;
    if (shared_) completionType_ = XShmGetEventBase(display_) + ShmCompletion;
  }
  if (inRun && shared_ && (image_ == nullptr || size.width != size_.width || size.height != size_.height)) {
    DropSharedImage();
    if (!MakeSharedImage(size)) shared_ = false;  // from now on through the connection
  }
  if (inRun && image_ != nullptr) {
    ConvertShared(picture, place);
    XShmPutImage(display_, window_, gc_, image_, 0, 0, place.x, place.y, static_cast<unsigned>(size.width),
                 static_cast<unsigned>(size.height), True);
    busy_ = true;
  } else {
    SendInBands(picture, place);
  }
  XFlush(display_);
}

}  // namespace display::x11
