// The window backend in a web browser (emscripten, no threads): the program runs under ASYNCIFY and
// is suspended only in a pause or a resting poll; the canvas is repainted from the visible page in
// requestAnimationFrame, so it always shows the page as the program left it at a suspension: whole
// frames only. The page's script (web/page/*.js) turns DOM events into calls of the tp_web_* functions.
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/describe.h"
#include "display/input.h"
#include "display/present.h"
#include "display/record.h"
#include "display/text.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// --- The page's side (JS) ------------------------------------------------------------------------

// Sets the page title (the caption) from a Windows-1252 string; the few bytes that differ from
// Latin-1 there do not occur in the caption.
EM_JS(void, tp_js_open, (const char* title, int length), {
  var text = "";
  for (var i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[title + i]);
  document.title = text;
  Module["tpOpen"]();
});

// The program has ended: the page says so and offers to start again.
EM_JS(void, tp_js_close, (), { Module["tpClose"](); });

// The page's script takes a new screen description (JSON, UTF-8).
EM_JS(void, tp_js_describe, (const char* json), { Module["tpDescribe"](UTF8ToString(json)); });

// Asks for one repaint at the next animation frame.
EM_JS(void, tp_js_request_frame, (), { requestAnimationFrame(Module["tpFrame"]); });

// Suspends the program until an input handler calls tp_js_wake_rest (a resolved promise resumes it
// from a microtask, when no compiled code is on the stack).
EM_ASYNC_JS(void, tp_js_wait_for_input, (), {
  await new Promise(function(resolve) { Module["tpRestWake"] = resolve; });
});

EM_JS(void, tp_js_wake_rest, (), {
  var wake = Module["tpRestWake"];
  Module["tpRestWake"] = null;
  if (wake) wake();
});

// Suspends the program for a pause; timers, input and repaints go on meanwhile.
EM_ASYNC_JS(void, tp_js_sleep, (int milliseconds), {
  await Module["tpSleep"](milliseconds);
});

// --- State ---------------------------------------------------------------------------------------

bool serving = false;
bool dirty = false;         // the visible page changed since the last repaint
bool framePending = false;  // a repaint is asked for and has not run yet
std::vector<uint8_t> page(static_cast<size_t>(display::kWidth) * display::kHeight);
std::vector<uint32_t> rgba(static_cast<size_t>(display::kWidth) * display::kHeight);

// The picture at the visible canvas's size in device pixels, replayed from the visible page's calls
// (display/record.h): empty while that size is the page's own.
int fineWidth = display::kWidth, fineHeight = display::kHeight;
display::record::Recording recording;
std::vector<uint8_t> fine;
std::vector<uint8_t> fineShown;  // what fineRgba shows, as palette indices
std::vector<uint32_t> fineRgba;
int shownWidth = 0, shownHeight = 0;  // the size fineShown and fineRgba hold

// Up to six times the page on each side (a 4K screen's width): beyond it the canvas is stretched.
constexpr int kMostFine = 6;

// The palette as canvas pixels: bytes R, G, B, A in memory (little-endian words).
std::array<uint32_t, 256> MakeCanvasPalette() {
  std::array<uint32_t, 256> out{};
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = display::kPalette[static_cast<size_t>(i)];
    out[static_cast<size_t>(i)] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  return out;
}
const std::array<uint32_t, 256> canvasPalette = MakeCanvasPalette();

void AskForFrame() {
  if (framePending || !serving) return;
  framePending = true;
  tp_js_request_frame();
}

}  // namespace

// --- Called by the page's script -------------------------------------------------------------------

extern "C" {

// The repaint at an animation frame: the visible page as canvas pixels (kWidth x kHeight, 4 bytes
// each), or null when nothing changed.
EMSCRIPTEN_KEEPALIVE const uint32_t* tp_web_frame() {
  framePending = false;
  if (!dirty || !serving) return nullptr;
  dirty = false;
  display::CopyVisiblePage(page.data());
  for (size_t i = 0; i < page.size(); ++i) rgba[i] = canvasPalette[page[i]];
  if (fineWidth != display::kWidth || fineHeight != display::kHeight) {
    display::record::CopyOf(display::VisiblePage(), recording);
    // One thread here: the program's own fonts serve the replay too.
    display::record::Replay(recording, page.data(), display::Canvas{fine.data(), fineWidth, fineHeight},
                            display::text::ProgramTypefaces());
    // Only what changed since the last repaint (fineRgba keeps it); all of it at a new size.
    if (shownWidth != fineWidth || shownHeight != fineHeight) {
      fineShown = fine;
      shownWidth = fineWidth;
      shownHeight = fineHeight;
      for (size_t i = 0; i < fine.size(); ++i) fineRgba[i] = canvasPalette[fine[i]];
    } else {
      display::present::ConvertChanged(fine.data(), fineShown.data(), fineRgba.data(), fine.size(),
                                       canvasPalette.data());
    }
  }
  return rgba.data();
}

// The visible canvas's size in device pixels (at least the page's): the repaints from now on draw
// the picture at that size too, and one comes at the next animation frame. Beyond kMostFine times the
// page on either side the picture is drawn at the largest size within it, in the same proportions,
// and the browser scales the rest (tp_web_fine_width and tp_web_fine_height say the size drawn).
EMSCRIPTEN_KEEPALIVE void tp_web_fine(int width, int height) {
  width = std::max(width, display::kWidth);
  height = std::max(height, display::kHeight);
  const double over = std::max(static_cast<double>(width) / (display::kWidth * kMostFine),
                               static_cast<double>(height) / (display::kHeight * kMostFine));
  if (over > 1) {
    width = std::clamp(static_cast<int>(width / over), display::kWidth, display::kWidth * kMostFine);
    height = std::clamp(static_cast<int>(height / over), display::kHeight, display::kHeight * kMostFine);
  }
  fineWidth = width;
  fineHeight = height;
  if (fineWidth == display::kWidth && fineHeight == display::kHeight) {
    std::vector<uint8_t>().swap(fine);
    std::vector<uint8_t>().swap(fineShown);
    std::vector<uint32_t>().swap(fineRgba);
  } else {
    // The buffers at the new size now, not in the repaint: the first writes to fresh memory are a
    // large part of a repaint at a new size, and here they take a task of their own. The repaint
    // then converts the whole picture, as at any new size.
    const size_t size = static_cast<size_t>(fineWidth) * static_cast<size_t>(fineHeight);
    fine.resize(size);
    fineShown.resize(size);
    fineRgba.resize(size);
    shownWidth = shownHeight = 0;
  }
  dirty = true;
  AskForFrame();
}

// The size of the picture tp_web_fine_pixels gives, as drawn at the latest repaint.
EMSCRIPTEN_KEEPALIVE int tp_web_fine_width() { return fineRgba.empty() ? display::kWidth : shownWidth; }
EMSCRIPTEN_KEEPALIVE int tp_web_fine_height() { return fineRgba.empty() ? display::kHeight : shownHeight; }

// The picture of the latest repaint at the visible canvas's size (4 bytes a pixel), or null while
// that size is the page's own and the page itself is the picture.
EMSCRIPTEN_KEEPALIVE const uint32_t* tp_web_fine_pixels() { return fineRgba.empty() ? nullptr : fineRgba.data(); }

// A mouse event in drawing-area pixels with the button bits (1 left, 2 right, 4 middle, 8 Shift,
// 16 Ctrl). Events outside the drawing area leave the state as it was, as on the desktop.
EMSCRIPTEN_KEEPALIVE void tp_web_mouse(int x, int y, int buttons) {
  if (!serving || x < 0 || y < 0 || x >= display::kWidth || y >= display::kHeight) return;
  display::input::RecordMouse(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(buttons));
  tp_js_wake_rest();
}

// A key entry: one byte (a character code), or the two bytes (0, code) when extended.
EMSCRIPTEN_KEEPALIVE void tp_web_key(int code, int extended) {
  if (!serving) return;
  if (extended != 0) {
    display::input::RecordExtendedKey(static_cast<uint8_t>(code));
  } else {
    display::input::RecordKey(static_cast<uint8_t>(code));
  }
  tp_js_wake_rest();
}

// The Windows-1252 byte of a typed character's code point ('?' where the code page has none): the
// page's script asks the program's one table rather than keep a copy.
EMSCRIPTEN_KEEPALIVE int tp_web_byte_of(int codePoint) {
  return static_cast<uint8_t>(display::cp1252::ByteOf(static_cast<char32_t>(codePoint)));
}

}  // extern "C"

// --- The backend -----------------------------------------------------------------------------------

namespace display::backend {

bool Open(std::string_view title, std::string&) {
  serving = true;
  dirty = true;
  tp_js_open(title.data(), static_cast<int>(title.size()));
  AskForFrame();
  return true;
}

void Close() {
  serving = false;
  tp_js_close();
}

void Wake() {
  dirty = true;
  AskForFrame();
}

void Pause(unsigned milliseconds) { tp_js_sleep(static_cast<int>(milliseconds)); }

// Hands the new description to the page's script as JSON.
void Described() { tp_js_describe(DescriptionJson(CurrentDescription()).c_str()); }

void Polled() {}

void Rest(uint32_t seen) {
  while (serving && input::Version() == seen) tp_js_wait_for_input();
}

}  // namespace display::backend
