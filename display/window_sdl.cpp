// The window backend over SDL2: one thread owns every SDL call. It opens the window, presents the
// visible page when it changed, and turns SDL's events into the input state and repaint requests.
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/input.h"
#include "display/events_sdl.h"
#include "display/present.h"
#include "display/present_x11.h"
#include "display/screen_x11.h"
#include "display/window_sdl_shared.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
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
  return SDL_PushEvent(&event) > 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// --- The window thread ---------------------------------------------------------------------------

// The screen must hold the drawing area plus this much frame and caption for a framed window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// Nothing to present: wait for the next event, however long (SDL wakes the wait for an event pushed
// from another thread, and a lost connection makes the socket readable), so a window at rest costs
// no wake-ups at all.
constexpr int kWaitForever = -1;
// Events handled between two looks at the page, so a flood of them cannot hold presents back.
constexpr int kEventsPerTurn = 256;

// Writes one line on stderr and ends the process at once: for losses that leave nothing to close.
[[noreturn]] void EndWithLine(const char* line, std::size_t length) {
  if (write(STDERR_FILENO, line, length) < 0) {
    // Nothing more can be said.
  }
  _exit(1);
}

// Xlib's default handler ends the process on any protocol error, such as a wake-up sent to a window
// while it is being destroyed; none of them is worth ending the program for.
int IgnoreProtocolError(Display*, XErrorEvent*) { return 0; }

[[noreturn]] int LostServer(Display*) {
  static constexpr char kLine[] = "tabelul-periodic: lost the connection to the X server\n";
  EndWithLine(kLine, sizeof kLine - 1);
}

[[noreturn]] void LostWindow() {
  static constexpr char kLine[] = "tabelul-periodic: the window was destroyed by another program\n";
  EndWithLine(kLine, sizeof kLine - 1);
}

// The input recorder and what the event filter needs to know of the window. The filter runs on
// whichever thread produces an event; these are written before it is installed.
events::Recorder recorder;
std::atomic<unsigned long> xWindow{0};     // the X window, 0 when not on X
std::atomic<bool> settlePending{false};    // a settle event is queued: at most one at a time

// Runs before SDL queues an event: records input at once, so that no backlog of the queue can lose
// it, and keeps everything but repaints and our own events out of the queue, so it cannot fill.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type == SharedState().wakeType.load(std::memory_order_acquire)) return 1;
  if (event->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* msg = event->syswm.msg;
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return 0;
    XEvent x = msg->msg.x11.event;
    // Our own SDL_DestroyWindow comes after the filter is removed, so this is another client's.
    if (x.type == DestroyNotify && x.xdestroywindow.window == xWindow.load(std::memory_order_relaxed)) LostWindow();
    if (x.type == KeyRelease) {
      const KeySym key = XLookupKeysym(&x.xkey, 0);
      recorder.TakeKeyRelease(IsModifierKey(key) || key == XK_Print || key == XK_Scroll_Lock);
    }
    return 0;
  }
  const events::Recorder::Taken taken = recorder.Take(*event);
  if (taken == events::Recorder::Taken::kYesSettleLater && !settlePending.exchange(true)) {
    PushUserEvent(kSettleCode, 0);  // handled once the events produced with this one are taken
  }
  return taken == events::Recorder::Taken::kNo ? 1 : 0;
}

// What SDL was asked to open and why it could not, for the one line of a failure.
std::string DisplayFailure() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX = x11 != nullptr && *x11 != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasX && !hasWayland) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  const std::string sdl = SDL_GetError();
  if (!hasX) return std::string("cannot use the Wayland display ") + wayland + " (DISPLAY is not set): " + sdl;
  return "cannot use the X display " + std::string(x11) + ": " + sdl;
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
  bool Open(const std::string& title, std::string& why) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Unless the user names a video driver, use the desktop's: without this SDL falls back to its
    // invisible "offscreen" driver when there is no display, and the program would run unseen.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = named != nullptr && *named != '\0';
    if (!chosen) {
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      const char* x11 = std::getenv("DISPLAY");
      const bool onlyWayland = wayland != nullptr && *wayland != '\0' && (x11 == nullptr || *x11 == '\0');
      SDL_SetHint(SDL_HINT_VIDEODRIVER, onlyWayland ? "wayland" : "x11");
    }
    // Without a session bus, libdbus would fork dbus-launch (searching every PATH entry) to start
    // one on our display, a few milliseconds of the start and a daemon nobody asked for; SDL then
    // goes on without the bus, as it does anyway when none can be had.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 0);
    // The input method SDL opens reads the locale's whole Compose table first, about half of our
    // start. Keys only ever end the program, so composing characters buys nothing: an empty table
    // (a dead key or Compose then comes as a key of its own, and still ends the program, as does
    // any key that types a character directly).
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // No X input method server is named: say so, rather than have Xlib look for one first.
    setenv("XMODIFIERS", "@im=none", 0);
    // SDL's RandR start-up asks the server for its full screen resources, which makes it probe every
    // output: the longest step of our start on one monitor. Its only use there would be the refresh
    // rate, which our own connection reads without probing; with more than one monitor SDL needs
    // RandR to centre the window on one of them, and keeps it.
    x11::ScreenFacts facts;
    if (!chosen && SDL_GetHint(SDL_HINT_VIDEO_X11_XRANDR) == nullptr && x11::ReadScreenFacts(facts)) {
      if (facts.monitors == 1) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
      if (facts.refreshHz >= 1) period_ = std::chrono::microseconds(static_cast<long>(1e6 / facts.refreshHz));
    }
    // SDL prefers a DirectColor visual, whose colour map shows right only while installed (on an
    // 8-bit screen the picture came out in the wrong colours); a TrueColor one needs no map.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    // Before SDL_Init: SDL keeps the handler it finds, calls it from its own, and puts it back when
    // it shuts down, so it stays in force while the connections are closed, when the last errors of
    // a destroyed window arrive.
    XSetErrorHandler(IgnoreProtocolError);
    if (Quietly([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
      if (chosen) return Failed(why);
      why = DisplayFailure();
      return false;
    }
    initialised_ = true;
    // After SDL_Init, which opens the X connection, so this handler is the one Xlib calls.
    XSetIOErrorHandler(LostServer);

    SDL_Rect screen, usable;
    if (SDL_GetDisplayBounds(0, &screen) != 0) return Failed(why);
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = screen;
    if (screen.w < kWidth || screen.h < kHeight) {
      why = "the screen is " + std::to_string(screen.w) + " x " + std::to_string(screen.h) +
            ", smaller than the 640 x 480 drawing area";
      return false;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    const bool framed = usable.w >= kWidth + kFrameWidth && usable.h >= kHeight + kFrameHeight;
    if (!framed) flags |= SDL_WINDOW_BORDERLESS;
    window_ = SDL_CreateWindow(cp1252::ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                               kHeight, flags);
    if (window_ == nullptr) return Failed(why);
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return Failed(why);
    SharedState().wakeType.store(type, std::memory_order_release);
    SharedState().windowId.store(SDL_GetWindowID(window_), std::memory_order_release);

    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(window_, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_X11) {
      xDisplay_ = wm.info.x11.display;
      xWindow.store(wm.info.x11.window, std::memory_order_relaxed);
      // HiDPI: the desktop's Xft.dpi gives the scale, lowered until the window fits.
      const char* resources = XResourceManagerString(xDisplay_);
      const double dpi = present::XftDpi(resources != nullptr ? resources : "");
      scale_ = present::ScaleFor(dpi, usable.w, usable.h, framed ? kFrameWidth : 0, framed ? kFrameHeight : 0);
      if (scale_ > 1) {
        SDL_SetWindowSize(window_, kWidth * scale_, kHeight * scale_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    recorder.Reset();
    recorder.SetScale(scale_);
    recorder.TrackModifiers(static_cast<uint16_t>(SDL_GetModState()));
    SDL_EventState(SDL_SYSWMEVENT, xDisplay_ != nullptr ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetEventFilter(FilterEvent, nullptr);
    if (!ChoosePresentPath(why)) return false;

    cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);  // none under drivers without cursors
    if (cursor_ != nullptr) SDL_SetCursor(cursor_);
    SDL_StartTextInput();
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 && facts.refreshHz < 1) {
      period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }

    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Present();
    return true;
  }

  // SDL's window surface where it takes the screen's visual; otherwise Xlib in the window's own
  // visual (30-bit deep colour). Only when neither works, a failure.
  bool ChoosePresentPath(std::string& why) {
    bool trueColour = true;
    int depth = 0;
    if (xDisplay_ != nullptr) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(xDisplay_, xWindow.load(std::memory_order_relaxed), &attributes) != 0) {
        trueColour = attributes.visual->c_class == TrueColor;
        depth = attributes.depth;
      }
    }
    if (trueColour && SDL_GetWindowSurface(window_) != nullptr) return true;
    const std::string sdlWhy = SDL_GetError();
    if (xDisplay_ == nullptr) {
      why = "cannot show the window: " + sdlWhy;
      return false;
    }
    xPresenter_ = std::make_unique<x11::Presenter>();
    std::string xWhy;
    if (xPresenter_->Open(xDisplay_, xWindow.load(std::memory_order_relaxed), scale_, xWhy)) return true;
    why = "cannot show the window on a " + std::to_string(depth) + "-bit screen: " + xWhy;
    return false;
  }

  bool Failed(std::string& why) {
    why = SDL_GetError();
    return false;
  }

  void Report(bool ok, const std::string& why) {
    Shared& shared = SharedState();
    std::lock_guard lock(shared.startLock);
    shared.startDone = true;
    shared.startOk = ok;
    shared.startWhy = why;
    shared.started.notify_all();
  }

  void CleanUp() {
    SharedState().windowId.store(0, std::memory_order_release);
    SDL_SetEventFilter(nullptr, nullptr);
    xPresenter_.reset();
    if (indexed_ != nullptr) SDL_FreeSurface(indexed_);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
    xWindow.store(0, std::memory_order_relaxed);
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
      if (SDL_WaitEventTimeout(&event, timeoutMs == kWaitForever ? kWaitForever : std::max(timeoutMs, 1)) == 0) {
        continue;
      }
      int handled = 0;
      do {
        Handle(event);
      } while (++handled < kEventsPerTurn && SDL_PollEvent(&event));
    }
  }

  // Copies the visible page and puts it on the window, converting through the palette.
  void Present() {
    SharedState().wakePending.store(false, std::memory_order_release);
    SharedState().dirty.store(false, std::memory_order_release);
    CopyVisiblePage(page_.data());
    if (xPresenter_ != nullptr) {
      xPresenter_->Present(page_.data());
      SharedState().presents.fetch_add(1, std::memory_order_release);
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // may change with the window: fetch each time
    if (surface == nullptr) return;
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && !SharedState().forceIndexed.load(std::memory_order_relaxed)) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      const int scale = std::max(1, std::min(scale_, surface->w / kWidth));
      if (scale == 1) {  // straight into the surface: no second page-sized buffer to keep resident
        for (int y = 0; y < std::min(surface->h, kHeight); ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
          IndicesToXrgb(page_.data() + y * kWidth, row, static_cast<size_t>(std::min(surface->w, kWidth)));
        }
      } else {
        xrgb_.resize(static_cast<size_t>(kWidth) * kHeight);
        IndicesToXrgb(page_.data(), xrgb_.data(), xrgb_.size());
        present::CopyScaled(xrgb_.data(), kWidth, kHeight, scale, surface->pixels, surface->pitch);
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      if (!PresentIndexed(surface)) return;
    }
    SDL_UpdateWindowSurface(window_);
    if (SharedState().keepImages.load(std::memory_order_relaxed)) KeepImage(surface);
    SharedState().presents.fetch_add(1, std::memory_order_release);
  }

  // Any other surface format: an 8-bit surface with the palette, blitted (and converted) by SDL.
  bool PresentIndexed(SDL_Surface* surface) {
    if (indexed_ == nullptr) {
      indexed_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth * scale_, kHeight * scale_, 8, SDL_PIXELFORMAT_INDEX8);
      if (indexed_ == nullptr) return false;
      std::array<SDL_Color, 256> colours;
      for (int i = 0; i < 256; ++i) {
        const uint32_t rgb = kPalette[i];
        colours[i] = SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
      }
      SDL_SetPaletteColors(indexed_->format->palette, colours.data(), 0, 256);
    }
    present::CopyScaled(page_.data(), kWidth, kHeight, scale_, indexed_->pixels, indexed_->pitch);
    return SDL_BlitSurface(indexed_, nullptr, surface, nullptr) == 0;
  }

  void KeepImage(SDL_Surface* surface) {
    SDL_Surface* xrgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_XRGB8888, 0);
    if (xrgb == nullptr) return;
    std::vector<uint32_t> image(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int y = 0; y < std::min(xrgb->h, kHeight); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(xrgb->pixels) + y * xrgb->pitch);
      for (int x = 0; x < std::min(xrgb->w, kWidth); ++x) {
        image[static_cast<size_t>(y) * kWidth + x] = row[x] & 0xFFFFFF;
      }
    }
    SDL_FreeSurface(xrgb);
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
    if (event.type == SDL_WINDOWEVENT) SharedState().dirty.store(true, std::memory_order_release);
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
  SDL_Cursor* cursor_ = nullptr;
  SDL_Surface* indexed_ = nullptr;
  Display* xDisplay_ = nullptr;
  std::unique_ptr<x11::Presenter> xPresenter_;
  bool initialised_ = false;
  int scale_ = 1;
  std::chrono::microseconds period_{1'000'000 / 60};  // when the display does not tell its rate
  std::vector<uint8_t> page_ = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight);
  std::vector<uint32_t> xrgb_;  // the converted page before scaling, only when scaled
};

// Ends the window when the program exits without CloseGraph, before any static object goes away.
// The process is ending with the window still open. If it ends from the window thread itself (a
// library calling exit there), that thread cannot be joined: let it go with the process.
void CloseAtExit() {
  std::thread& thread = SharedState().thread;
  if (thread.joinable() && thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return;
  }
  backend::Close();
}

}  // namespace

}  // namespace display::window

// --- The backend -----------------------------------------------------------------------------------

namespace display::backend {

using namespace display::window;

bool Open(std::string_view title, std::string& why) {
  Shared& shared = SharedState();
  if (shared.thread.joinable()) return true;  // already open
  static const bool exitHookSet = std::atexit(CloseAtExit) == 0;
  (void)exitHookSet;
  shared.stopping.store(false, std::memory_order_release);
  shared.stopSent.store(false, std::memory_order_release);
  {
    std::lock_guard lock(shared.startLock);
    shared.startDone = false;
  }
  shared.thread = std::thread([title = std::string(title)] { WindowThread().Run(title); });
  std::unique_lock lock(shared.startLock);
  shared.started.wait(lock, [&] { return shared.startDone; });
  if (shared.startOk) return true;
  why = shared.startWhy;
  lock.unlock();
  shared.thread.join();
  return false;
}

void Close() {
  Shared& shared = SharedState();
  if (!shared.thread.joinable()) return;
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

void Pause(unsigned milliseconds) {
  // The kernel may stretch a sleep by the thread's timer slack (50 us by default); at one 4 ms pause
  // per frame that alone is over 1 % of the frame period, so ask for the tightest wake-up.
  static thread_local const bool tight = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)tight;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The desktop exposes no description yet: nothing to do.
void Described() {}

void Polled() {}

void Rest(uint32_t seen) { input::WaitForChange(seen); }

}  // namespace display::backend
