// The window backend over SDL2: one thread owns every SDL call. It opens the window, presents the
// visible page when it changed, and turns SDL's events into the input state and repaint requests.
#include "display/access_atk.h"
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/input.h"
#include "display/events_sdl.h"
#include "display/present.h"
#include "display/present_x11.h"
#include "display/record.h"
#include "display/screen_x11.h"
#include "display/window_sdl_shared.h"
#include "display/windows.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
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

// Moves and the keyboard focus, for the accessibility bridge (the recorder takes these events).
void TellAccessibility(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_MOVED) access::Moved(event.data1, event.data2);
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) access::Activated(true);
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) access::Activated(false);
}

// Whether an X key release is of a key that adds no entry (read here, on the window thread: Xlib is
// not called from the thread that may run input let through after a screen reader's verdict).
bool SilentRelease(XEvent& x) {
  if (x.type != KeyRelease) return false;
  const KeySym key = XLookupKeysym(&x.xkey, 0);
  return IsModifierKey(key) || key == XK_Print || key == XK_Scroll_Lock;
}

// What the X server says of the keyboard and the buttons, taken before SDL makes its own events of
// the same X event (and, while a key is held for a screen reader, in order behind it with them).
void TakeInputFacts(const XEvent& x, bool silentRelease) {
  switch (x.type) {
    case ButtonPress:
    case ButtonRelease:
      recorder.TakeXButton(x.xbutton.x, x.xbutton.y);
      break;
    case KeyPress:
      recorder.TakeKeyPress(static_cast<uint8_t>(x.xkey.keycode));
      break;
    case KeyRelease:
      recorder.TakeKeyRelease(static_cast<uint8_t>(x.xkey.keycode), silentRelease);
      break;
    case FocusIn:
      recorder.TakeFocusIn();
      break;
    case KeymapNotify: {
      std::array<uint8_t, 32> keys;
      std::memcpy(keys.data(), x.xkeymap.key_vector, keys.size());
      recorder.TakeKeymap(keys);
      break;
    }
    default:
      recorder.TakeOtherXEvent();
      break;
  }
}

// A key as the screen reader hears it: X's own keysym, state, keycode and time, and as text the
// character typed (a control character with Ctrl) or else the keysym's name, as GTK gives it.
access::KeyStroke StrokeOf(XKeyEvent& key) {
  char bytes[8] = {};
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&key, bytes, sizeof bytes, &symbol, nullptr);
  access::KeyStroke stroke;
  stroke.press = key.type == KeyPress;
  stroke.keysym = static_cast<uint32_t>(symbol);
  stroke.state = key.state;
  stroke.keycode = static_cast<uint16_t>(key.keycode);
  stroke.time = static_cast<uint32_t>(key.time);
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (length == 1 && ((byte > 0x20 && byte != 0x7F) || (key.state & ControlMask) != 0)) {
    stroke.text = byte < 0x80 ? std::string(1, bytes[0]) : cp1252::ToUtf8(std::string(1, bytes[0]));
  } else if (const char* name = XKeysymToString(symbol)) {
    stroke.text = name;
  }
  return stroke;
}

// Whether the latest key went to the screen reader: the input it makes is then its own.
std::atomic<bool> keyJudged{false};

// Takes an event into the input state; true when it stays in SDL's queue (repaints).
bool Take(const SDL_Event& event) {
  const events::Recorder::Taken taken = recorder.Take(event);
  if (taken == events::Recorder::Taken::kYesSettleLater && !settlePending.exchange(true)) {
    PushUserEvent(kSettleCode, 0);  // handled once the events produced with this one are taken
  }
  return taken == events::Recorder::Taken::kNo;
}

// Repaints and size changes: the window thread's, never held behind a key.
bool ForTheWindow(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  const uint8_t what = event.window.event;
  return what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_EXPOSED ||
         what == SDL_WINDOWEVENT_RESTORED;
}

bool OfAKey(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT ||
         event.type == SDL_TEXTEDITING;
}

// Runs before SDL queues an event: records input at once, so that no backlog of the queue can lose
// it, and keeps everything but repaints and our own events out of the queue, so it cannot fill.
// While a screen reader listens, each key goes to it first (from X's own event, which SDL hands
// over before the key's SDL events) and input waits behind a key until its verdict.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type == SharedState().wakeType.load(std::memory_order_acquire)) return 1;
  if (event->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* msg = event->syswm.msg;
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return 0;
    XEvent x = msg->msg.x11.event;
    // Our own SDL_DestroyWindow comes after the filter is removed, so this is another client's.
    if (x.type == DestroyNotify && x.xdestroywindow.window == xWindow.load(std::memory_order_relaxed)) LostWindow();
    const bool ofKey = x.type == KeyPress || x.type == KeyRelease;
    if (ofKey) {
      bool judged = access::HearsKeys();
      if (judged) {
        const access::KeyStroke stroke = StrokeOf(x.xkey);
        access::JudgeKey(access::Keys().Key(stroke.keycode, stroke.press, access::KeyHold::Clock::now()), stroke);
      } else {
        // A screen reader that left still owns the keys it took until they come up.
        judged = access::Keys().Unjudged(static_cast<uint16_t>(x.xkey.keycode), x.type == KeyPress);
      }
      keyJudged.store(judged, std::memory_order_relaxed);
    }
    const bool silent = SilentRelease(x);
    const bool ofJudgedKey = ofKey && keyJudged.load(std::memory_order_relaxed);
    if (ofJudgedKey || access::Keys().Holding()) {
      access::Keys().Input(ofJudgedKey, [x, silent] { TakeInputFacts(x, silent); });
    } else {
      TakeInputFacts(x, silent);
    }
    return 0;
  }
  if (event->type == SDL_WINDOWEVENT) TellAccessibility(event->window);
  const bool ofJudgedKey = keyJudged.load(std::memory_order_relaxed) && OfAKey(*event);
  if (!ForTheWindow(*event) && (ofJudgedKey || access::Keys().Holding())) {
    access::Keys().Input(ofJudgedKey, [copy = *event] { Take(copy); });
    return 0;
  }
  return Take(*event) ? 1 : 0;
}

// SDL's reason for the failure of the step just taken, or ours where it gives none (some of its
// failures set no error, and one left by an earlier step would mislead: each step clears it first).
std::string SdlReason(const std::string& otherwise) {
  const char* said = SDL_GetError();
  return said != nullptr && *said != '\0' ? said : otherwise;
}

// What SDL was asked to open and why it could not, for the one line of a failure.
std::string DisplayFailure() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX = x11 != nullptr && *x11 != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasX && !hasWayland) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  const std::string sdl = SdlReason("SDL gives no reason");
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
  // The start, in the order it must happen: each step short, named for what it settles.
  bool Open(const std::string& title, std::string& why) {
    const bool driverNamed = SetEnvironmentDefaults();
    const bool haveFacts = ReadFacts(driverNamed);
    if (!StartSdl(driverNamed, why)) return false;
    if (!ChooseRoom(haveFacts, why)) return false;
    if (!CreateTheWindow(title, why)) return false;
    // The window manager answers the question about its frame while input starts.
    const bool frameAsked = xDisplay_ != nullptr && haveFacts && framed_ && facts_.managed &&
                            x11::AskFrameExtents(xDisplay_, xWindow.load(std::memory_order_relaxed));
    StartInput();
    if (xDisplay_ != nullptr && haveFacts) ScaleAndPlace(frameAsked);
    PlaceInput();
    if (!ChoosePresentPath(why)) return false;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Present();
    TellPlacement();
    return true;
  }

  // Environment defaults: SDL's hints, and the variables the libraries SDL loads read, where the
  // user has not set them. True when the user names a video driver.
  bool SetEnvironmentDefaults() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL captures the pointer at each press and lets it go at each release, waiting on the X server
    // both times: under a flood of clicks the window thread fell seconds behind the server, and
    // Xlib's queue took a hundred megabytes it never gives back. The X server grabs the pointer for
    // the window from a press to its release by itself, so the release comes anyway; its position is
    // taken from the X event (events_sdl.h, TakeXButton), not SDL's clamped one.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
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
    // The session's own bus, where it has one, stays: the accessibility bridge asks it.
    access::ChooseSessionBus();
    // The input method SDL opens reads the locale's whole Compose table first, about half of our
    // start. Keys only ever end the program, so composing characters buys nothing: an empty table
    // (a dead key or Compose then comes as a key of its own, and still ends the program, as does
    // any key that types a character directly).
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // No X input method server is named: say so, rather than have Xlib look for one first.
    setenv("XMODIFIERS", "@im=none", 0);
    // SDL prefers a DirectColor visual, whose colour map shows right only while installed (on an
    // 8-bit screen the picture came out in the wrong colours); a TrueColor one needs no map.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    return chosen;
  }

  // Screen facts, on a short connection of our own before SDL's: the monitors, the work area, the
  // desktop's resolution, the refresh rate. False when the X server cannot be asked (another driver).
  bool ReadFacts(bool driverNamed) {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if ((driverNamed && std::strcmp(named, "x11") != 0) || !x11::ReadScreenFacts(facts_)) return false;
    // SDL's RandR start-up asks the server for its full screen resources, which makes it probe every
    // output: the longest step of our start on one monitor. We place the window ourselves from our
    // own monitor list, so SDL's would only give the refresh rate, which we have.
    if (!driverNamed && SDL_GetHint(SDL_HINT_VIDEO_X11_XRANDR) == nullptr && facts_.monitors.size() == 1) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    }
    if (facts_.refreshHz >= 1) period_ = std::chrono::microseconds(static_cast<long>(1e6 / facts_.refreshHz));
    return true;
  }

  bool StartSdl(bool driverNamed, std::string& why) {
    // Before SDL_Init: SDL keeps the handler it finds, calls it from its own, and puts it back when
    // it shuts down, so it stays in force while the connections are closed, when the last errors of
    // a destroyed window arrive.
    XSetErrorHandler(IgnoreProtocolError);
    SDL_ClearError();
    if (Quietly([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
      if (driverNamed) return Failed(why, "SDL cannot start its video driver");
      why = DisplayFailure();
      return false;
    }
    initialised_ = true;
    // SDL's Wayland driver has no window surface of its own: it makes one from a texture, which the
    // "0" set for X11 forbids (the surface then fails with no reason given). SDL reads the hint only
    // when the surface is first asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    // After SDL_Init, which opens the X connection, so this handler is the one Xlib calls.
    XSetIOErrorHandler(LostServer);
    return true;
  }

  // Room: the part of the screen the window may cover. On X, the monitor holding the pointer (else
  // the primary, else the first) less the panels' space, within the work area; without screen facts
  // (another driver), SDL's first display. A screen smaller than the page cannot show the program.
  bool ChooseRoom(bool haveFacts, std::string& why) {
    x11::Rect screen;
    if (haveFacts) {
      screen = facts_.screen;
      usable_ = x11::UsableArea(x11::ChooseMonitor(facts_).area, facts_);
    } else {
      SDL_Rect bounds, usable;
      SDL_ClearError();
      if (SDL_GetDisplayBounds(0, &bounds) != 0) return Failed(why, "SDL knows no display");
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = bounds;
      screen = {bounds.x, bounds.y, bounds.w, bounds.h};
      usable_ = {usable.x, usable.y, usable.w, usable.h};
    }
    if (screen.width < kWidth || screen.height < kHeight) {
      why = "the screen is " + std::to_string(screen.width) + " x " + std::to_string(screen.height) +
            ", smaller than the 640 x 480 drawing area";
      return false;
    }
    // Before the window manager says what frame it gives, a usual one: too small a room for it gets
    // a window without frame.
    framed_ = usable_.width >= kWidth + kFrameWidth && usable_.height >= kHeight + kFrameHeight;
    return true;
  }

  // The window, hidden until it is scaled and placed; centred by SDL, which is all it gets without
  // screen facts.
  bool CreateTheWindow(const std::string& title, std::string& why) {
    const Uint32 flags = SDL_WINDOW_HIDDEN | (framed_ ? 0 : SDL_WINDOW_BORDERLESS);
    SDL_ClearError();
    window_ = SDL_CreateWindow(cp1252::ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                               kHeight, flags);
    if (window_ == nullptr) {
      why = "cannot create the window: " + SdlReason("SDL gives no reason");
      return false;
    }
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return Failed(why, "SDL has no event type left");
    SharedState().wakeType.store(type, std::memory_order_release);
    SharedState().windowId.store(SDL_GetWindowID(window_), std::memory_order_release);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(window_, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_X11) {
      xDisplay_ = wm.info.x11.display;
      xWindow.store(wm.info.x11.window, std::memory_order_relaxed);
      x11::LeadOwnGroup(xDisplay_, wm.info.x11.window);
    }
    return true;
  }

  // Scale and place, on X: the frame the window manager will give (a usual one when it does not
  // say), the largest scale up to the desktop's whose window and frame fit the room, the frame
  // centred in it.
  void ScaleAndPlace(bool frameAsked) {
    const ::Window window = xWindow.load(std::memory_order_relaxed);
    x11::Extents extents;
    if (framed_ && facts_.managed && !(frameAsked && x11::ReadFrameExtents(xDisplay_, window, extents))) {
      extents = {kFrameWidth / 2, kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, kFrameWidth / 2};
    }
    scale_ = present::ScaleFor(facts_.dpi, usable_.width, usable_.height, extents.left + extents.right,
                               extents.top + extents.bottom);
    const present::PictureSize size = present::SizeAt(scale_);
    if (scale_ > 1) SDL_SetWindowSize(window_, size.width, size.height);
    const x11::Rect frame = x11::FramePlace(usable_, size.width, size.height, extents);
    // The frame's top-left, as a window manager takes the position of a window it maps (the default
    // gravity); without a window manager there is no frame and this is the window's own.
    XMoveWindow(xDisplay_, window, frame.x, frame.y);
  }

  // SDL asks the X server for every device's raw motion and buttons, on the whole screen, for its
  // relative mouse mode, which the program never uses: under a flood of clicks they were more than
  // half of what the window thread had to take. Only the window's own events are wanted.
  void DropRawInput() {
    if (xDisplay_ == nullptr) return;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(xDisplay_, "XInputExtension", &opcode, &event, &error)) return;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> none{};
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(none.size()), none.data()};
    XISelectEvents(xDisplay_, DefaultRootWindow(xDisplay_), &mask, 1);
  }

  // Input: the recorder, the event filter, the cursor, text input.
  void StartInput() {
    DropRawInput();
    recorder.Reset();
    recorder.TrackModifiers(static_cast<uint16_t>(SDL_GetModState()));
    SDL_EventState(SDL_SYSWMEVENT, xDisplay_ != nullptr ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetEventFilter(FilterEvent, nullptr);
    cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);  // none under drivers without cursors
    if (cursor_ != nullptr) SDL_SetCursor(cursor_);
    SDL_StartTextInput();
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 && facts_.refreshHz < 1) {
      period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }
  }

  // Mouse positions go through the picture's placement in the window as scaled; size changes the
  // filter takes from here on move it.
  void PlaceInput() {
    int width = kWidth, height = kHeight;
    SDL_GetWindowSize(window_, &width, &height);
    recorder.Place(scale_, width, height);
  }

  // Tells the accessibility bridge where the page is on the screen (it maps boxes to extents).
  void TellPlacement() {
    access::Placement where;
    SDL_GetWindowPosition(window_, &where.windowX, &where.windowY);
    SDL_GetWindowSize(window_, &where.windowWidth, &where.windowHeight);
    const present::Placement placed = present::PlaceIn(where.windowWidth, where.windowHeight, scale_);
    where.scale = placed.scale;
    where.offsetX = placed.x;
    where.offsetY = placed.y;
    access::Placed(where);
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
    SDL_ClearError();
    if (trueColour && SDL_GetWindowSurface(window_) != nullptr) return true;
    const std::string sdlWhy = SdlReason(NoSurfaceReason());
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

  // Why the window surface failed where SDL says nothing: its driver has none of its own and may not
  // make one through the renderer (SDL_FRAMEBUFFER_ACCELERATION, the user's or ours on X11).
  static std::string NoSurfaceReason() {
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string reason = std::string("SDL's ") + (driver != nullptr ? driver : "video") + " driver gives no window surface";
    if (hint != nullptr && *hint != '\0') reason += std::string(" with SDL_FRAMEBUFFER_ACCELERATION=") + hint;
    return reason;
  }

  bool Failed(std::string& why, const std::string& otherwise) {
    why = SdlReason(otherwise);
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

  // The visible page as the picture at the placement's scale: the page itself at 1; above it, the
  // page's recorded calls replayed at the screen's resolution (display/record.h), copied under the
  // page lock and drawn outside it, so the program's thread waits only for the copy.
  const uint8_t* Picture(const present::Placement& place) {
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

  // Puts the visible page on the window, converting through the palette. The picture follows the
  // window's real size, whatever a window manager or another client made it.
  void Present() {
    SharedState().wakePending.store(false, std::memory_order_release);
    SharedState().dirty.store(false, std::memory_order_release);
    if (xPresenter_ != nullptr) {
      int width = kWidth, height = kHeight;
      SDL_GetWindowSize(window_, &width, &height);
      const present::Placement place = present::PlaceIn(width, height, scale_);
      xPresenter_->Present(Picture(place), place, width, height);
      SharedState().presents.fetch_add(1, std::memory_order_release);
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // may change with the window: fetch each time
    if (surface == nullptr) return;
    const present::Placement place = present::PlaceIn(surface->w, surface->h, scale_);
    const present::PictureSize size = present::SizeAt(place.scale);
    const uint8_t* picture = Picture(place);
    // The picture's pixels that fit: all of them, but for a window smaller than the page at scale 1.
    const int columns = std::min(size.width, surface->w - place.x);
    const int rows = std::min(size.height, surface->h - place.y);
    ClearAround(surface, place, columns, rows);
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && !SharedState().forceIndexed.load(std::memory_order_relaxed)) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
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
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      shownValid_ = false;
      if (!PresentIndexed(surface, place, picture)) return;
    }
    SDL_UpdateWindowSurface(window_);
    if (SharedState().keepImages.load(std::memory_order_relaxed)) KeepImage(surface);
    SharedState().presents.fetch_add(1, std::memory_order_release);
  }

  // Black around the picture (`columns` x `rows` of it shown): a new window surface holds whatever
  // its memory held.
  static void ClearAround(SDL_Surface* surface, const present::Placement& place, int columns, int rows) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = place.x + columns, bottom = place.y + rows;
    const SDL_Rect bands[] = {{0, 0, surface->w, place.y},
                              {0, bottom, surface->w, surface->h - bottom},
                              {0, place.y, place.x, bottom - place.y},
                              {right, place.y, surface->w - right, bottom - place.y}};
    for (const SDL_Rect& band : bands) {
      if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, black);
    }
  }

  // Any other surface format: an 8-bit surface with the palette, blitted (converted and clipped)
  // by SDL.
  bool PresentIndexed(SDL_Surface* surface, const present::Placement& place, const uint8_t* picture) {
    const present::PictureSize size = present::SizeAt(place.scale);
    if (indexed_ != nullptr && (indexed_->w != size.width || indexed_->h != size.height)) {
      SDL_FreeSurface(indexed_);
      indexed_ = nullptr;
    }
    if (indexed_ == nullptr) {
      indexed_ = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 8, SDL_PIXELFORMAT_INDEX8);
      if (indexed_ == nullptr) return false;
      std::array<SDL_Color, 256> colours;
      for (int i = 0; i < 256; ++i) {
        const uint32_t rgb = kPalette[i];
        colours[i] = SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
      }
      SDL_SetPaletteColors(indexed_->format->palette, colours.data(), 0, 256);
    }
    present::CopyScaled(picture, size.width, size.width, size.height, 1, indexed_->pixels, indexed_->pitch);
    SDL_Rect at{place.x, place.y, indexed_->w, indexed_->h};
    return SDL_BlitSurface(indexed_, nullptr, surface, &at) == 0;
  }

  void KeepImage(SDL_Surface* surface) {
    SDL_Surface* xrgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_XRGB8888, 0);
    if (xrgb == nullptr) return;
    std::vector<uint32_t> image(static_cast<size_t>(xrgb->w) * static_cast<size_t>(xrgb->h), 0);
    for (int y = 0; y < xrgb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(xrgb->pixels) + y * xrgb->pitch);
      for (int x = 0; x < xrgb->w; ++x) image[static_cast<size_t>(y) * static_cast<size_t>(xrgb->w) + x] = row[x] & 0xFFFFFF;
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
    if (event.type == SDL_WINDOWEVENT) {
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
  SDL_Cursor* cursor_ = nullptr;
  SDL_Surface* indexed_ = nullptr;
  Display* xDisplay_ = nullptr;
  std::unique_ptr<x11::Presenter> xPresenter_;
  bool initialised_ = false;
  double scale_ = 1;  // the desktop's, lowered until the window fits the work area it opens in
  x11::ScreenFacts facts_;
  x11::Rect usable_;     // the room the window opens in
  bool framed_ = true;   // whether it has room for a frame
  std::chrono::microseconds period_{1'000'000 / 60};  // when the display does not tell its rate
  std::vector<uint8_t> page_ = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight);
  // Above scale 1: the visible page's calls, and the picture they replay into with fonts of the
  // window thread's own (made at the first such present: a desktop at 96 dpi never pays for them).
  record::Recording recording_;
  std::vector<uint8_t> picture_;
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
  std::unique_ptr<text::Typefaces> faces_;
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
  backend::sdl::Close();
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
  {
    std::lock_guard lock(shared.startLock);
    shared.startDone = false;
  }
  shared.thread = std::thread([title = std::string(title)] { WindowThread().Run(title); });
  std::unique_lock lock(shared.startLock);
  shared.started.wait(lock, [&] { return shared.startDone; });
  if (shared.startOk) {
    access::Start(title);
    return true;
  }
  why = shared.startWhy;
  lock.unlock();
  shared.thread.join();
  return false;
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
