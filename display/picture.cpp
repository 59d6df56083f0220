// The picture a desktop window presents.
#include "display/picture.h"

#include "display/memory.h"

#include <cstring>
#include <mutex>

namespace display::picture {

const uint8_t* Picture::At(const present::Placement& place) {
  constexpr std::size_t kPageSize = std::size_t{kWidth} * kHeight;
  if (!page_) {
    page_ = std::make_unique_for_overwrite<uint8_t[]>(kPageSize);
    memory::Back(page_.get(), kPageSize);
  }
  if (place.scale == 1) {
    CopyVisiblePage(page_.get());
    return page_.get();
  }
  {
    std::lock_guard lock(PageLock());
    record::CopyOf(VisiblePage(), recording_);
    // A page drawn over too often without a clear: its pixels, scaled, are all there is.
    if (!recording_.complete) std::memcpy(page_.get(), PagePixels(VisiblePage()), kPageSize);
  }
  const present::PictureSize size = present::SizeAt(place.scale);
  const std::size_t pixels = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
  if (picture_.size() != pixels) {
    std::vector<uint8_t>().swap(picture_);
    picture_.reserve(pixels);
    memory::Back(picture_.data(), pixels);
    picture_.resize(pixels);
  }
  if (!faces_) faces_ = std::make_unique<text::Typefaces>();
  record::Replay(recording_, page_.get(), Canvas{picture_.data(), size.width, size.height}, *faces_);
  return picture_.data();
}

}  // namespace display::picture
