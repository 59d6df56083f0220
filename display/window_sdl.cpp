// The window backend over SDL2, where there is no X server (a Wayland-only desktop) or the user names
// another of SDL's drivers: one thread owns every SDL call. It opens the window, presents the visible
// page when it changed, and turns SDL's events into the input state and repaint requests.
#include "display/access_atk.h"
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/input.h"
#include "display/events_sdl.h"
#include "display/picture.h"
#include "display/present.h"
#include "display/sdl_library.h"
#include "display/window_sdl_shared.h"
#include "display/windows.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace display::window {

Shared& SharedState() {
  static Shared shared;
  return shared;
}

bool PushUserEvent(int32_t code, uint64_t data) {
  SDL_Event event{};
  event.type = SharedState().wakeType.load(std::memory_order_acquire);
  event.user.code = code;
  event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(data));
  return libsdl.SDL_PushEvent(&event) > 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// --- The window thread ---------------------------------------------------------------------------

// A usual frame and caption, for a window manager that does not say what it gives: a framed window
// needs this much room beyond the drawing area.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// Nothing to present: wait for the next event, however long (SDL wakes the wait for an event pushed
// from another thread, and a lost connection makes the socket readable), so a window at rest costs
// no wake-ups at all.
constexpr int kWaitForever = -1;
// Events handled between two looks at the page, so a flood of them cannot hold presents back.
constexpr int kEventsPerTurn = 256;

// SDL's quit event: with its signal handlers and its quit on the last window's close turned off, its
// only word for a lost connection to the display (on Wayland, the compositor went away).
[[noreturn]] void LostDisplay() {
  const char* driver = libsdl.SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
    backend::EndWithLine("tabelul-periodic: lost the connection to the Wayland compositor\n");
  }
  backend::EndWithLine(std::string("tabelul-periodic: lost the connection to the display (SDL's ") +
                       (driver != nullptr ? driver : "video") + " driver)\n");
}

// The input recorder. The event filter runs on whichever thread produces an event; it is set up
// before the filter is installed.
events::Recorder recorder;
std::atomic<bool> settlePending{false};  // a settle event is queued: at most one at a time

// Moves and the keyboard focus, for the accessibility bridge (the recorder takes these events).
void TellAccessibility(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_MOVED) access::Moved(event.data1, event.data2);
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) access::Activated(true);
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) access::Activated(false);
}

// Takes an event into the input state; true when it stays in SDL's queue (repaints).
bool Take(const SDL_Event& event) {
  const events::Recorder::Taken taken = recorder.Take(event);
  if (taken == events::Recorder::Taken::kYesSettleLater && !settlePending.exchange(true)) {
    PushUserEvent(kSettleCode, 0);  // handled once the events produced with this one are taken
  }
  return taken == events::Recorder::Taken::kNo;
}

// Runs before SDL queues an event: records input at once, so that no backlog of the queue can lose
// it, and keeps everything but repaints and our own events out of the queue, so it cannot fill.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type == SharedState().wakeType.load(std::memory_order_acquire)) return 1;
  if (event->type == SDL_QUIT) LostDisplay();
  if (event->type == SDL_WINDOWEVENT) TellAccessibility(event->window);
  return Take(*event) ? 1 : 0;
}

// SDL's reason for the failure of the step just taken, or ours where it gives none (some of its
// failures set no error, and one left by an earlier step would mislead: each step clears it first).
std::string SdlReason(const std::string& otherwise) {
  const char* said = libsdl.SDL_GetError();
  return said != nullptr && *said != '\0' ? said : otherwise;
}

// Why SDL could not open the Wayland display it was given, for the one line of a failure (or that it
// was given none).
std::string DisplayFailure() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX = x11 != nullptr && *x11 != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasWayland) {
    if (hasX) return "cannot use the X display " + std::string(x11);
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  return std::string("cannot use the Wayland display ") + wayland + ": " + SdlReason("SDL gives no reason");
}

// Runs a start-up step with stderr pointed at /dev/null: the libraries SDL loads print their own
// complaints there, and a failure must make one line, ours.
template <typename Step>
auto Quietly(Step step) {
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = step();
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return result;
}

class WindowThread {
 public:
  // Opens the window and reports the outcome; on success serves it until Close.
  void Run(const std::string& title) {
    std::string why;
    if (Open(title, why)) {
      SharedState().serving.store(true, std::memory_order_release);
      Report(true, "");
      Serve();
      SharedState().serving.store(false, std::memory_order_release);
      SharedState().stopSent.wait(false, std::memory_order_acquire);  // not while Close is inside SDL_PushEvent
      CleanUp();
    } else {
      CleanUp();
      Report(false, why);
    }
  }

 private:
  // The start, in the order it must happen: each step short, named for what it settles.
  bool Open(const std::string& title, std::string& why) {
    if (!libsdl.Load(why)) return false;
    const bool driverNamed = SetEnvironmentDefaults();
    if (!StartSdl(driverNamed, why)) return false;
    if (!ChooseRoom(why)) return false;
    if (!CreateTheWindow(title, why)) return false;
    StartInput();
    FollowDensity();
    PlaceInput();
    if (!ChoosePresentPath(why)) return false;
    libsdl.SDL_ShowWindow(window_);
    libsdl.SDL_RaiseWindow(window_);
    Present();
    TellPlacement();
    return true;
  }

  // SDL's hints, where the user has not set them. True when the user names a video driver.
  bool SetEnvironmentDefaults() {
    libsdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    libsdl.SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Unless the user names a video driver, Wayland's (an X server has a layer of our own): without
    // this SDL falls back to its invisible "offscreen" driver when there is no display, and the
    // program would run unseen.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = named != nullptr && *named != '\0';
    if (!chosen) libsdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    // Without a session bus, libdbus would fork dbus-launch (searching every PATH entry) to start
    // one, a few milliseconds of the start and a daemon nobody asked for; SDL then goes on without
    // the bus, as it does anyway when none can be had.
    // The session's own bus, where it has one, stays: the accessibility bridge asks it.
    access::ChooseSessionBus();
    return chosen;
  }

  bool StartSdl(bool driverNamed, std::string& why) {
    libsdl.SDL_ClearError();
    if (Quietly([] { return libsdl.SDL_Init(SDL_INIT_VIDEO); }) != 0) {
      if (driverNamed) return Failed(why, "SDL cannot start its video driver");
      why = DisplayFailure();
      return false;
    }
    initialised_ = true;
    return true;
  }

  // Room: the part of the screen the window may cover, SDL's first display. A screen smaller than
  // the page cannot show the program.
  bool ChooseRoom(std::string& why) {
    SDL_Rect screen, usable;
    libsdl.SDL_ClearError();
    if (libsdl.SDL_GetDisplayBounds(0, &screen) != 0) return Failed(why, "SDL knows no display");
    if (libsdl.SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = screen;
    if (screen.w < kWidth || screen.h < kHeight) {
      why = "the screen is " + std::to_string(screen.w) + " x " + std::to_string(screen.h) +
            ", smaller than the 640 x 480 drawing area";
      return false;
    }
    // Before the window manager says what frame it gives, a usual one: too small a room for it gets
    // a window without frame.
    framed_ = usable.w >= kWidth + kFrameWidth && usable.h >= kHeight + kFrameHeight;
    return true;
  }

  // The window, hidden until it is ready; centred by SDL.
  bool CreateTheWindow(const std::string& title, std::string& why) {
    // Where SDL counts the window in the compositor's logical units (Wayland), asked, it gives the
    // surface the output's scale in device pixels, and the picture is drawn at that scale.
    const Uint32 flags = SDL_WINDOW_HIDDEN | (framed_ ? 0 : SDL_WINDOW_BORDERLESS) | SDL_WINDOW_ALLOW_HIGHDPI;
    libsdl.SDL_ClearError();
    window_ = libsdl.SDL_CreateWindow(cp1252::ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kWidth, kHeight, flags);
    if (window_ == nullptr) {
      why = "cannot create the window: " + SdlReason("SDL gives no reason");
      return false;
    }
    const Uint32 type = libsdl.SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return Failed(why, "SDL has no event type left");
    SharedState().wakeType.store(type, std::memory_order_release);
    SharedState().windowId.store(libsdl.SDL_GetWindowID(window_), std::memory_order_release);
    return true;
  }

  // Input: the recorder, the event filter, the cursor, text input.
  void StartInput() {
    recorder.Reset();
    recorder.TrackModifiers(static_cast<uint16_t>(libsdl.SDL_GetModState()));
    libsdl.SDL_SetEventFilter(FilterEvent, nullptr);
    cursor_ = libsdl.SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);  // none under drivers without cursors
    if (cursor_ != nullptr) libsdl.SDL_SetCursor(cursor_);
    libsdl.SDL_StartTextInput();
    SDL_DisplayMode mode;
    const int display = std::max(libsdl.SDL_GetWindowDisplayIndex(window_), 0);
    if (libsdl.SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }
  }

  // The desktop's scale is the surface's: device pixels per window unit, as SDL gives them (the
  // output's scale on Wayland, else 1). True when it changed.
  bool FollowDensity() {
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    libsdl.SDL_GetWindowSize(window_, &width, &height);
    libsdl.SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
    const double density = width > 0 && pixelWidth > width ? static_cast<double>(pixelWidth) / width : 1;
    if (density == density_) return false;
    density_ = density;
    scale_ = density;
    return true;
  }

  // Mouse positions go through the picture's placement in the window as scaled; size changes the
  // filter takes from here on move it.
  void PlaceInput() {
    int width = kWidth, height = kHeight;
    libsdl.SDL_GetWindowSize(window_, &width, &height);
    recorder.Place(scale_, width, height, density_);
  }

  // Tells the accessibility bridge where the page is on the screen (it maps boxes to extents).
  void TellPlacement() {
    access::Placement where;
    libsdl.SDL_GetWindowPosition(window_, &where.windowX, &where.windowY);
    libsdl.SDL_GetWindowSize(window_, &where.windowWidth, &where.windowHeight);
    // Placed in device pixels, told in the window's units (the compositor's logical ones on Wayland).
    const auto pixels = [&](int units) { return static_cast<int>(std::lround(units * density_)); };
    const present::Placement placed = present::PlaceIn(pixels(where.windowWidth), pixels(where.windowHeight), scale_);
    where.scale = placed.scale / density_;
    where.offsetX = static_cast<int>(std::lround(placed.x / density_));
    where.offsetY = static_cast<int>(std::lround(placed.y / density_));
    access::Placed(where);
  }

  // On Wayland a renderer; elsewhere SDL's window surface.
  bool ChoosePresentPath(std::string& why) {
    libsdl.SDL_ClearError();
    const char* driver = libsdl.SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
      // The window surface SDL's Wayland driver makes has the window's logical size, which the
      // compositor scales up; a texture at the size in device pixels is shown as it is drawn.
      renderer_ = libsdl.SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ != nullptr) return true;
      why = "cannot show the window: " + SdlReason("SDL has no renderer for it");
      return false;
    }
    if (libsdl.SDL_GetWindowSurface(window_) != nullptr) return true;
    why = "cannot show the window: " + SdlReason(NoSurfaceReason());
    return false;
  }

  // Why the window surface failed where SDL says nothing: its driver has none of its own and may not
  // make one through the renderer (the user's SDL_FRAMEBUFFER_ACCELERATION).
  static std::string NoSurfaceReason() {
    const char* hint = libsdl.SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* driver = libsdl.SDL_GetCurrentVideoDriver();
    std::string reason = std::string("SDL's ") + (driver != nullptr ? driver : "video") + " driver gives no window surface";
    if (hint != nullptr && *hint != '\0') reason += std::string(" with SDL_FRAMEBUFFER_ACCELERATION=") + hint;
    return reason;
  }

  bool Failed(std::string& why, const std::string& otherwise) {
    why = SdlReason(otherwise);
    return false;
  }

  void Report(bool ok, const std::string& why) {
    SharedState().start.Report(ok, why);
  }

  void CleanUp() {
    SharedState().windowId.store(0, std::memory_order_release);
    if (!libsdl.Loaded()) return;  // nothing was opened
    libsdl.SDL_SetEventFilter(nullptr, nullptr);
    if (texture_ != nullptr) libsdl.SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) libsdl.SDL_DestroyRenderer(renderer_);
    if (indexed_ != nullptr) libsdl.SDL_FreeSurface(indexed_);
    if (cursor_ != nullptr) libsdl.SDL_FreeCursor(cursor_);
    if (window_ != nullptr) libsdl.SDL_DestroyWindow(window_);
    if (initialised_) libsdl.SDL_Quit();
  }

  // Presents when the page is dirty and a refresh period has passed; otherwise waits for events.
  void Serve() {
    Clock::time_point lastPresent = Clock::now();
    while (!SharedState().stopping.load(std::memory_order_acquire)) {
      const Clock::time_point now = Clock::now();
      int timeoutMs = kWaitForever;
      if (SharedState().dirty.load(std::memory_order_acquire)) {
        const Clock::time_point due = lastPresent + period_;
        if (now >= due) {
          Present();
          lastPresent = now;
          continue;
        }
        timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
      }
      SDL_Event event;
      if (libsdl.SDL_WaitEventTimeout(&event, timeoutMs == kWaitForever ? kWaitForever : std::max(timeoutMs, 1)) == 0) {
        continue;
      }
      int handled = 0;
      do {
        Handle(event);
      } while (++handled < kEventsPerTurn && libsdl.SDL_PollEvent(&event));
    }
  }


  // Puts the visible page on the window, converting through the palette. The picture follows the
  // window's real size, whatever a window manager or another client made it.
  void Present() {
    SharedState().wakePending.store(false, std::memory_order_release);
    SharedState().dirty.store(false, std::memory_order_release);
    if (renderer_ != nullptr) {
      if (PresentRendered()) SharedState().presents.fetch_add(1, std::memory_order_release);
      return;
    }
    SDL_Surface* surface = libsdl.SDL_GetWindowSurface(window_);  // may change with the window: fetch each time
    if (surface == nullptr) return;
    const present::Placement place = present::PlaceIn(surface->w, surface->h, scale_);
    const present::PictureSize size = present::SizeAt(place.scale);
    const uint8_t* picture = picture_.At(place);
    // The picture's pixels that fit: all of them, but for a window smaller than the page at scale 1.
    const int columns = std::min(size.width, surface->w - place.x);
    const int rows = std::min(size.height, surface->h - place.y);
    ClearAround(surface, place, columns, rows);
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && !SharedState().forceIndexed.load(std::memory_order_relaxed)) {
      if (SDL_MUSTLOCK(surface) && libsdl.SDL_LockSurface(surface) != 0) return;
      uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(place.y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(place.x) * 4;
      // Straight into the surface. Above scale 1 it keeps what the last present wrote, so only what
      // changed since is converted; a new surface, size or place is converted whole. (At 1 the page
      // converts in a tenth of a millisecond: no copy of it is kept resident for that.)
      const Shown now{surface, surface->w, surface->h, surface->pitch, place};
      const bool same = place.scale > 1 && shownValid_ && now == shownOn_;
      const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
      if (!same && place.scale > 1) shown_.assign(picture, picture + count);
      if (place.scale == 1 && !shown_.empty()) std::vector<uint8_t>().swap(shown_);
      for (int y = 0; y < rows; ++y) {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * size.width;
        auto* out = reinterpret_cast<uint32_t*>(corner + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        if (same) {
          present::ConvertChanged(picture + row, shown_.data() + row, out, static_cast<size_t>(columns),
                                  kPalette.data());
        } else {
          IndicesToXrgb(picture + row, out, static_cast<size_t>(columns));
        }
      }
      shownOn_ = now;
      shownValid_ = place.scale > 1;
      if (SDL_MUSTLOCK(surface)) libsdl.SDL_UnlockSurface(surface);
    } else {
      shownValid_ = false;
      if (!PresentIndexed(surface, place, picture)) return;
    }
    libsdl.SDL_UpdateWindowSurface(window_);
    if (SharedState().keepImages.load(std::memory_order_relaxed)) KeepImage(surface);
    SharedState().presents.fetch_add(1, std::memory_order_release);
  }

  // Through the renderer: the picture and black around it into a streaming texture of the output's
  // size in device pixels, copied one to one. A locked texture's pixels are write-only: all of them
  // are written at each present.
  bool PresentRendered() {
    int width = 0, height = 0;
    if (libsdl.SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    if (texture_ != nullptr && (textureWidth_ != width || textureHeight_ != height)) {
      libsdl.SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    if (texture_ == nullptr) {
      texture_ =
          libsdl.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (texture_ == nullptr) return false;
      textureWidth_ = width;
      textureHeight_ = height;
    }
    const present::Placement place = present::PlaceIn(width, height, scale_);
    const present::PictureSize size = present::SizeAt(place.scale);
    const uint8_t* picture = picture_.At(place);
    void* pixels = nullptr;
    int pitch = 0;
    if (libsdl.SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    const int columns = std::min(size.width, width - place.x);
    for (int y = 0; y < height; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
      const int row = y - place.y;
      if (row < 0 || row >= size.height) {
        std::fill(out, out + width, 0u);
        continue;
      }
      std::fill(out, out + place.x, 0u);
      const uint8_t* line = picture + static_cast<std::ptrdiff_t>(row) * size.width;
      IndicesToXrgb(line, out + place.x, static_cast<size_t>(columns));
      std::fill(out + place.x + columns, out + width, 0u);
    }
    libsdl.SDL_UnlockTexture(texture_);
    libsdl.SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    libsdl.SDL_RenderPresent(renderer_);
    return true;
  }

  // Black around the picture (`columns` x `rows` of it shown): a new window surface holds whatever
  // its memory held.
  static void ClearAround(SDL_Surface* surface, const present::Placement& place, int columns, int rows) {
    const Uint32 black = libsdl.SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = place.x + columns, bottom = place.y + rows;
    const SDL_Rect bands[] = {{0, 0, surface->w, place.y},
                              {0, bottom, surface->w, surface->h - bottom},
                              {0, place.y, place.x, bottom - place.y},
                              {right, place.y, surface->w - right, bottom - place.y}};
    for (const SDL_Rect& band : bands) {
      if (band.w > 0 && band.h > 0) libsdl.SDL_FillRect(surface, &band, black);
    }
  }

  // Any other surface format: an 8-bit surface with the palette, blitted (converted and clipped)
  // by SDL.
  bool PresentIndexed(SDL_Surface* surface, const present::Placement& place, const uint8_t* picture) {
    const present::PictureSize size = present::SizeAt(place.scale);
    if (indexed_ != nullptr && (indexed_->w != size.width || indexed_->h != size.height)) {
      libsdl.SDL_FreeSurface(indexed_);
      indexed_ = nullptr;
    }
    if (indexed_ == nullptr) {
      indexed_ = libsdl.SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 8, SDL_PIXELFORMAT_INDEX8);
      if (indexed_ == nullptr) return false;
      std::array<SDL_Color, 256> colours;
      for (int i = 0; i < 256; ++i) {
        const uint32_t rgb = kPalette[i];
        colours[i] = SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
      }
      libsdl.SDL_SetPaletteColors(indexed_->format->palette, colours.data(), 0, 256);
    }
    present::CopyScaled(picture, size.width, size.width, size.height, 1, indexed_->pixels, indexed_->pitch);
    SDL_Rect at{place.x, place.y, indexed_->w, indexed_->h};
    return libsdl.SDL_BlitSurface(indexed_, nullptr, surface, &at) == 0;
  }

  void KeepImage(SDL_Surface* surface) {
    SDL_Surface* xrgb = libsdl.SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_XRGB8888, 0);
    if (xrgb == nullptr) return;
    std::vector<uint32_t> image(static_cast<size_t>(xrgb->w) * static_cast<size_t>(xrgb->h), 0);
    for (int y = 0; y < xrgb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(xrgb->pixels) + y * xrgb->pitch);
      for (int x = 0; x < xrgb->w; ++x) image[static_cast<size_t>(y) * static_cast<size_t>(xrgb->w) + x] = row[x] & 0xFFFFFF;
    }
    libsdl.SDL_FreeSurface(xrgb);
    std::lock_guard lock(SharedState().imageLock);
    SharedState().keptImage = std::move(image);
  }

  // Events that reach the queue: repaints and our own events, and input that was put there without
  // passing the filter.
  void Handle(const SDL_Event& event) {
    if (event.type == SharedState().wakeType.load(std::memory_order_relaxed)) {
      if (event.user.code == kSettleCode) {
        settlePending.store(false);
        recorder.Settle();
      } else if (event.user.code == kFlushCode) {
        recorder.Settle();
        std::lock_guard lock(SharedState().flushLock);
        SharedState().flushedTicket = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(event.user.data1));
        SharedState().flushed.notify_all();
      } else if (event.user.code == kProduceCode) {
        RunProduce(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(event.user.data1)));
      }
      return;
    }
    if (recorder.Take(event) != events::Recorder::Taken::kNo) return;
    if (event.type == SDL_WINDOWEVENT) {
      if (FollowDensity()) PlaceInput();  // onto an output of another scale
      shownValid_ = false;  // a resize may bring a new surface at the old address
      SharedState().dirty.store(true, std::memory_order_release);
      TellPlacement();
    }
  }

  // A test's events, made here as SDL makes its own: see Produce in window_sdl.h.
  void RunProduce(uint64_t ticket) {
    Shared& shared = SharedState();
    std::function<void()> produce;
    {
      std::lock_guard lock(shared.flushLock);
      if (shared.produceTicket == ticket) produce = std::move(shared.produce);
      shared.produce = nullptr;
    }
    if (produce) produce();
    std::lock_guard lock(shared.flushLock);
    shared.flushedTicket = std::max(shared.flushedTicket, ticket);
    shared.flushed.notify_all();
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // on Wayland, instead of the window surface
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  SDL_Cursor* cursor_ = nullptr;
  SDL_Surface* indexed_ = nullptr;
  bool initialised_ = false;
  double scale_ = 1;  // the desktop's: the density
  double density_ = 1;  // device pixels per unit of SDL's window sizes and positions
  bool framed_ = true;   // whether it has room for a frame
  std::chrono::microseconds period_{1'000'000 / 60};  // when the display does not tell its rate
  picture::Picture picture_;
  // What the window surface holds: the picture last converted into it, and where.
  struct Shown {
    SDL_Surface* surface;
    int width, height, pitch;
    present::Placement place;
    bool operator==(const Shown&) const = default;
  };
  std::vector<uint8_t> shown_;
  Shown shownOn_{};
  bool shownValid_ = false;
};

// Ends the window when the program exits without CloseGraph, before any static object goes away.
void CloseAtExit() {
  if (!backend::LetGoAtExit(SharedState().thread)) backend::sdl::Close();
}

}  // namespace

}  // namespace display::window

// --- The backend ---------------------------------------------------------------------------------
// The SDL way of serving the window (display/windows.h); display/window.cpp chooses it.

namespace display::backend::sdl {

using namespace display::window;

bool Open(std::string_view title, std::string& why) {
  Shared& shared = SharedState();
  if (shared.thread.joinable()) return true;  // already open
  static const bool exitHookSet = std::atexit(CloseAtExit) == 0;
  (void)exitHookSet;
  shared.stopping.store(false, std::memory_order_release);
  shared.stopSent.store(false, std::memory_order_release);
  bool noServer = false;  // SDL says only why
  if (!shared.start.Launch(shared.thread, [title = std::string(title)] { WindowThread().Run(title); }, why,
                           noServer)) {
    return false;
  }
  access::Start(title);
  return true;
}

void Close() {
  Shared& shared = SharedState();
  if (!shared.thread.joinable()) return;
  access::Stop();
  shared.stopping.store(true, std::memory_order_release);
  PushUserEvent(kWakeCode, 0);  // the thread also looks at `stopping` after each wait
  shared.stopSent.store(true, std::memory_order_release);
  shared.stopSent.notify_one();
  shared.thread.join();
}

void Wake() {
  SharedState().dirty.store(true, std::memory_order_release);
  if (!SharedState().serving.load(std::memory_order_acquire)) return;
  if (!SharedState().wakePending.exchange(true, std::memory_order_acq_rel)) PushUserEvent(kWakeCode, 0);
}

}  // namespace display::backend::sdl
