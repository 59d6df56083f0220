// The window backend over SDL2: one thread owns every SDL call. It opens the window, presents the
// visible page when it changed, and turns SDL's events into the input state and repaint requests.
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/input.h"
#include "display/keys_sdl.h"
#include "display/window_sdl_shared.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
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
  return SDL_PushEvent(&event) > 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// --- The window thread ---------------------------------------------------------------------------

// The screen must hold the drawing area plus this much frame and caption for a framed window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// How long the thread waits for events when nothing is to be presented.
constexpr int kIdleWaitMs = 100;
// Events handled between two looks at the page, so a flood of them cannot hold presents back.
constexpr int kEventsPerTurn = 256;

// Xlib's default handler ends the process on any protocol error, such as a wake-up sent to a window
// while it is being destroyed; none of them is worth ending the program for.
int IgnoreProtocolError(Display*, XErrorEvent*) { return 0; }

[[noreturn]] int LostServer(Display*) {
  static constexpr char kLine[] = "tabelul-periodic: lost the connection to the X server\n";
  if (write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) {
    // Nothing more can be said.
  }
  _exit(1);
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
      SharedState().stopSent.wait(false, std::memory_order_acquire);  // not while Close is still inside SDL_PushEvent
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
    // Before SDL_Init: SDL keeps the handler it finds, calls it from its own, and puts it back when
    // it shuts down, so it stays in force while the connections are closed, when the last errors of
    // a destroyed window arrive.
    XSetErrorHandler(IgnoreProtocolError);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      if (chosen) return Failed(why);
      const char* x11 = std::getenv("DISPLAY");
      why = (x11 == nullptr || *x11 == '\0') ? std::string("no display (DISPLAY is not set)")
                                            : "cannot connect to the display " + std::string(x11);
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
    if (usable.w < kWidth + kFrameWidth || usable.h < kHeight + kFrameHeight) flags |= SDL_WINDOW_BORDERLESS;
    window_ = SDL_CreateWindow(cp1252::ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                               kHeight, flags);
    if (window_ == nullptr) return Failed(why);
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return Failed(why);
    SharedState().wakeType.store(type, std::memory_order_release);
    SharedState().windowId.store(SDL_GetWindowID(window_), std::memory_order_release);

    cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);  // none under drivers without cursors
    if (cursor_ != nullptr) SDL_SetCursor(cursor_);
    SDL_StartTextInput();
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }
    const SDL_Keymod mods = SDL_GetModState();
    shift_ = mods & KMOD_SHIFT;
    ctrl_ = mods & KMOD_CTRL;

    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Present();
    return true;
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
    if (indexed_ != nullptr) SDL_FreeSurface(indexed_);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }

  // Presents when the page is dirty and a refresh period has passed; otherwise waits for events.
  void Serve() {
    Clock::time_point lastPresent = Clock::now();
    while (!SharedState().stopping.load(std::memory_order_acquire)) {
      const Clock::time_point now = Clock::now();
      int timeoutMs = kIdleWaitMs;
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
      if (SDL_WaitEventTimeout(&event, std::max(timeoutMs, 1)) == 0) continue;
      int handled = 0;
      do {
        Handle(event);
      } while (++handled < kEventsPerTurn && SDL_PollEvent(&event));
    }
  }

  // Copies the visible page and puts it on the window surface, converting through the palette.
  void Present() {
    SharedState().wakePending.store(false, std::memory_order_release);
    SharedState().dirty.store(false, std::memory_order_release);
    CopyVisiblePage(page_.data());
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // may change with the window: fetch each time
    if (surface == nullptr) return;
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && !SharedState().forceIndexed.load(std::memory_order_relaxed)) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      const int width = std::min(surface->w, kWidth), height = std::min(surface->h, kHeight);
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        IndicesToXrgb(page_.data() + y * kWidth, row, static_cast<size_t>(width));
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
      indexed_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
      if (indexed_ == nullptr) return false;
      std::array<uint8_t, 256> indices;
      std::array<uint32_t, 256> rgb;
      for (int i = 0; i < 256; ++i) indices[i] = static_cast<uint8_t>(i);
      IndicesToXrgb(indices.data(), rgb.data(), rgb.size());
      std::array<SDL_Color, 256> colours;
      for (int i = 0; i < 256; ++i) {
        colours[i] = SDL_Color{static_cast<Uint8>(rgb[i] >> 16), static_cast<Uint8>(rgb[i] >> 8),
                               static_cast<Uint8>(rgb[i]), 255};
      }
      SDL_SetPaletteColors(indexed_->format->palette, colours.data(), 0, 256);
    }
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(static_cast<uint8_t*>(indexed_->pixels) + y * indexed_->pitch, page_.data() + y * kWidth, kWidth);
    }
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

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_MOUSEMOTION:
        if (!LeavesNext()) RecordMouse(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                             : event.button.button == SDL_BUTTON_RIGHT  ? 2
                             : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                        : 0;
        if (bit == 0) break;  // extra buttons are not part of the state
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        RecordMouse(event.button.x, event.button.y);
        break;
      }
      case SDL_MOUSEWHEEL:
        RecordMouse(event.wheel.mouseX, event.wheel.mouseY);
        break;
      case SDL_KEYDOWN: {
        TrackModifiers(event.key.keysym.mod);
        const keys::Entry entry = keys::EntryForKey(event.key.keysym.sym, event.key.keysym.mod);
        keys::RecordEntry(entry);
        // The same key may also come as text (Alt or Ctrl with a printable key, Shift with the
        // keypad): its entry is in already.
        swallowText_ = entry != 0;
        break;
      }
      case SDL_KEYUP:
        TrackModifiers(event.key.keysym.mod);
        swallowText_ = false;
        break;
      case SDL_TEXTINPUT:
        if (!swallowText_) {
          for (const char c : cp1252::FromUtf8(event.text.text)) input::RecordKey(static_cast<uint8_t>(c));
        }
        swallowText_ = false;
        break;
      default:  // SDL_QUIT among them: only CloseGraph ends the window
        if (event.type == SharedState().wakeType.load(std::memory_order_relaxed) && event.user.code == kFlushCode) {
          std::lock_guard lock(SharedState().flushLock);
          SharedState().flushedTicket = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(event.user.data1));
          SharedState().flushed.notify_all();
        }
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        SharedState().dirty.store(true, std::memory_order_release);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        input::RecordCloseRequest();  // the window stays open until CloseGraph
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Modifier keys pressed or released while another window had the focus sent us no events.
        TrackModifiers(static_cast<Uint16>(SDL_GetModState()));
        break;
      default:
        break;
    }
  }

  // Shift and Ctrl follow the key events in queue order; SDL's global state runs ahead of them.
  void TrackModifiers(Uint16 mod) {
    shift_ = mod & KMOD_SHIFT;
    ctrl_ = mod & KMOD_CTRL;
  }

  // Writes the mouse state for an event at (x, y); events outside the drawing area (a release after
  // the pointer left with the button down) leave it as it was.
  void RecordMouse(Sint32 x, Sint32 y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    const uint16_t bits = static_cast<uint16_t>(buttons_ | (shift_ ? 8 : 0) | (ctrl_ ? 16 : 0));
    input::RecordMouse(static_cast<uint16_t>(x), static_cast<uint16_t>(y), bits);
  }

  // Whether the next queued event, wake events aside, is the pointer leaving the window. SDL puts a
  // motion clamped to the window's edge just before it, which is not where the pointer went.
  bool LeavesNext() {
    std::array<SDL_Event, 8> next;
    const int count = SDL_PeepEvents(next.data(), static_cast<int>(next.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                     SDL_LASTEVENT);
    const Uint32 wake = SharedState().wakeType.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
      if (next[i].type == wake) continue;
      return next[i].type == SDL_WINDOWEVENT && next[i].window.event == SDL_WINDOWEVENT_LEAVE;
    }
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  SDL_Surface* indexed_ = nullptr;
  bool initialised_ = false;
  std::chrono::microseconds period_{1'000'000 / 60};  // when the display does not tell its rate
  std::vector<uint8_t> page_ = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight);
  uint16_t buttons_ = 0;
  bool shift_ = false;
  bool ctrl_ = false;
  bool swallowText_ = false;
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

void Polled() {}

void Rest(uint32_t seen) { input::WaitForChange(seen); }

}  // namespace display::backend
