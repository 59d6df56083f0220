// The picture a desktop window presents.
#include "display/picture.h"

#include <cstring>
#include <mutex>

namespace display::picture {

const uint8_t* Picture::At(const present::Placement& place) {
  if (place.scale == 1) {
    CopyVisiblePage(page_.data());
    return page_.data();
  }
  {
    std::lock_guard lock(PageLock());
    record::CopyOf(VisiblePage(), recording_);
    // A page drawn over too often without a clear: its pixels, scaled, are all there is.
    if (!recording_.complete) std::memcpy(page_.data(), PagePixels(VisiblePage()), page_.size());
  }
  const present::PictureSize size = present::SizeAt(place.scale);
  picture_.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  if (!faces_) faces_ = std::make_unique<text::Typefaces>();
  record::Replay(recording_, page_.data(), Canvas{picture_.data(), size.width, size.height}, *faces_);
  return picture_.data();
}

}  // namespace display::picture
