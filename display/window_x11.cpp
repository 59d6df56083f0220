// The window backend over Xlib, used whenever there is an X server. One thread owns the connection
// and every Xlib call: it opens and places the window, presents the visible page when it changed,
// and turns X's events into the input state, the screen reader's keys and repaints.
//
// Why Xlib (not XCB): the screen facts, the present and the input method are Xlib's (XIM, the
// locale's keyboard lookups and XKB's keysym tables exist only there), and one thread owns the
// connection, so XCB's thread-safe requests buy nothing. The thread waits in poll() on the
// connection and on an eventfd the program's thread writes to wake it: the program's thread never
// calls Xlib, and at rest there is no timeout and no wake-up.
#include "display/access_atk.h"
#include "display/backend.h"
#include "display/core.h"
#include "display/cp1252.h"
#include "display/events_x11.h"
#include "display/input.h"
#include "display/keys_x11.h"
#include "display/picture.h"
#include "display/present.h"
#include "display/present_x11.h"
#include "display/screen_x11.h"
#include "display/windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>  // the Display's event queue: its list of free nodes
#undef min
#undef max

namespace display::backend::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// A usual frame and caption, for a window manager that does not say what it gives: a framed window
// needs this much room beyond the drawing area.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// Events handled between two looks at the page, so a flood of them cannot hold presents back. Xlib
// is asked to read only once its queue is empty, but a read brings over everything the X server has
// buffered for the window meanwhile.
constexpr int kEventsPerTurn = 256;
// Queued events past which Xlib's queue memory is given back once the queue is empty again.
constexpr int kBurst = 2048;
// Presents this close together make a run (an animation), which a shared image serves; the image is
// kept this long after the last present.
constexpr auto kRunGap = std::chrono::milliseconds(100);
constexpr auto kSharedImageKept = std::chrono::seconds(1);

// What the program's thread and the window thread share. Flags are atomics, each naming its writer;
// the connection and the start-up report are hand-overs, the report read once by the first Ready.
struct Shared {
  std::thread thread;
  StartReport start;

  int wakeFd = -1;                     // Open, before the thread starts; closed after it ends
  std::atomic<bool> serving{false};    // window thread: the window is up
  std::atomic<bool> stopping{false};   // program's thread (Close): the window thread is to end
  std::atomic<bool> dirty{false};      // both: the visible page changed; cleared at the copy
  std::atomic<bool> drawn{false};      // program's thread: it has drawn since the window opened
  std::atomic<bool> wakePending{false};  // program's thread sets it with its write; window thread clears
  std::atomic<bool> ready{false};      // program's thread: its first screen is drawn (it polls or pauses)

  // The connection, made by Open on the program's thread while the window thread starts, and handed
  // over to it (nullptr: no server answered).
  std::mutex connectionLock;
  std::condition_variable connectionCame;
  bool connectionKnown = false;   // under connectionLock
  Display* connection = nullptr;  // under connectionLock
};

Shared& TheShared() {
  static Shared shared;
  return shared;
}

void WakeThread() {
  const uint64_t one = 1;
  if (write(TheShared().wakeFd, &one, sizeof one) < 0) {
    // The counter cannot overflow at one write per present; nothing else can go wrong here.
  }
}

// Protocol errors (a request on a window another client just destroyed, a property a window manager
// refused) are not worth ending the program for.
int IgnoreProtocolError(Display*, XErrorEvent*) { return 0; }

[[noreturn]] int LostServer(Display*) {
  EndWithLine("tabelul-periodic: lost the connection to the X server\n");
}

[[noreturn]] void LostWindow() {
  EndWithLine("tabelul-periodic: the window was destroyed by another program\n");
}

// The atoms the window names, interned in one round trip.
enum AtomIndex {
  kWmProtocols, kWmDeleteWindow, kNetWmName, kNetWmIconName, kUtf8String, kNetWmPid, kNetWmWindowType,
  kNetWmWindowTypeNormal, kMotifWmHints, kNetActiveWindow, kAtomCount
};
constexpr const char* kAtomNames[kAtomCount] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "UTF8_STRING", "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS", "_NET_ACTIVE_WINDOW"};

// Xlib keeps the nodes of its event queue for reuse and never frees them: after a burst (a flood the
// X server buffered for the window while it was busy, which one read brings over whole) they would
// hold megabytes for the rest of the run. Given back while the queue is empty.
void ReleaseQueueMemory(Display* display) {
  XLockDisplay(display);
  _XQEvent* node = display->qfree;
  display->qfree = nullptr;
  XUnlockDisplay(display);
  while (node != nullptr) {
    _XQEvent* next = node->next;
    std::free(node);  // Xlib's Xmalloc is malloc
    node = next;
  }
  malloc_trim(0);
}

// Input, made plain on the window thread and recorded there or, while a screen reader judges a key,
// after it (display/access.h): the recorder is the one place both may write.
events::XRecorder recorder;

// Runs an input event's recording now, or behind the keys the screen reader is judging.
void Deliver(bool ofJudgedKey, std::function<void()> record) {
  if (ofJudgedKey || access::Keys().Holding()) {
    access::Keys().Input(ofJudgedKey, std::move(record));
  } else {
    record();
  }
}

class WindowThread {
 public:
  void Run(const std::string& title) {
    Shared& shared = TheShared();
    {
      std::unique_lock lock(shared.connectionLock);
      shared.connectionCame.wait(lock, [&] { return shared.connectionKnown; });
      display_ = shared.connection;
    }
    if (display_ == nullptr) return;  // Open says so itself
    std::string why;
    if (Open(title, why)) {
      shared.serving.store(true, std::memory_order_release);
      Report(true, "");
      Serve();
      shared.serving.store(false, std::memory_order_release);
      CleanUp();
    } else {
      CleanUp();
      Report(false, why);
    }
  }

 private:
  // --- Opening ------------------------------------------------------------------------------------

  bool Open(const std::string& title, std::string& why) {
    XSetErrorHandler(IgnoreProtocolError);
    XSetIOErrorHandler(LostServer);
    root_ = DefaultRootWindow(display_);
    parent_ = root_;
    InternAtoms();
    display::x11::ReadScreenFacts(display_, facts_);
    if (!ChooseRoom(why)) return false;
    if (!ChooseVisual(why)) return false;
    CreateTheWindow(title);
    // The window manager answers the question about its frame while the rest is set up.
    const bool frameAsked = framed_ && facts_.managed && display::x11::AskFrameExtents(display_, window_);
    StartKeyboard();
    ScaleAndPlace(frameAsked);
    presenter_ = std::make_unique<display::x11::Presenter>();
    std::string presentWhy;
    if (!presenter_->Open(display_, window_, visual_, depth_, scale_, true, presentWhy)) {
      why = "cannot show the window on a " + std::to_string(depth_) + "-bit screen: " + presentWhy;
      return false;
    }
    recorder.Reset();
    recorder.Place(scale_, width_, height_);
    XMapRaised(display_, window_);
    XFlush(display_);
    return true;
  }

  void InternAtoms() {
    XInternAtoms(display_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_.data());
  }

  // Room: the monitor holding the pointer (else the primary, else the first) less the panels'
  // space, within the work area. A screen smaller than the page cannot show the program.
  bool ChooseRoom(std::string& why) {
    const display::x11::Rect screen = facts_.screen;
    usable_ = display::x11::UsableArea(display::x11::ChooseMonitor(facts_).area, facts_);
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

  // A TrueColor visual, whose channel masks give every colour without a colour map to install: the
  // screen's own where it is one, else the deepest the screen offers (an 8-bit screen's default is
  // colour-mapped).
  bool ChooseVisual(std::string& why) {
    const int screen = DefaultScreen(display_);
    Visual* own = DefaultVisual(display_, screen);
    if (own->c_class == TrueColor) {
      visual_ = own;
      depth_ = DefaultDepth(display_, screen);
      return true;
    }
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display_, VisualScreenMask | VisualClassMask, &wanted, &count);
    if (found == nullptr || count == 0) {
      why = "the " + std::to_string(DefaultDepth(display_, screen)) + "-bit screen offers no TrueColor visual";
      return false;
    }
    const XVisualInfo* best = std::max_element(found, found + count, [](const XVisualInfo& a, const XVisualInfo& b) {
      return a.depth < b.depth;
    });
    visual_ = best->visual;
    depth_ = best->depth;
    XFree(found);
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    return true;
  }

  // The window, unmapped until it is scaled and placed, with everything a window manager and the
  // desktop's tools read of it.
  void CreateTheWindow(const std::string& title) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask | KeymapStateMask | ExposureMask |
                            StructureNotifyMask;
    unsigned long mask = CWBorderPixel | CWEventMask;
    if (colormap_ != 0) {
      attributes.colormap = colormap_;
      mask |= CWColormap;
    } else {
      mask |= CWBackPixel;  // a black pixel of the screen's own visual
    }
    width_ = kWidth;
    height_ = kHeight;
    window_ = XCreateWindow(display_, root_, 0, 0, kWidth, kHeight, 0, depth_, InputOutput, visual_, mask, &attributes);
    Name(title);
    XSetWMProtocols(display_, window_, &atoms_[kWmDeleteWindow], 1);
    const long pid = getpid();
    XChangeProperty(display_, window_, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const long type = static_cast<long>(atoms_[kNetWmWindowTypeNormal]);
    XChangeProperty(display_, window_, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (!framed_) {
      // Motif's hints, which window managers read for decorations: none.
      const long motif[5] = {1L << 1, 0, 0, 0, 0};
      XChangeProperty(display_, window_, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(motif), 5);
    }
  }

  // Caption (Latin-1 and UTF-8), class, host, and the hints: keyboard input wanted, shown normal,
  // leading a window group of its own (tools that group windows by it, as Orca's mouse review does
  // through libwnck, find the program there).
  void Name(const std::string& title) {
    const std::string utf8 = cp1252::ToUtf8(title);
    std::string latin1;
    for (const char c : cp1252::FromUtf8(utf8)) latin1 += c;  // the caption is in both code pages' ASCII part
    XStoreName(display_, window_, latin1.c_str());
    XSetIconName(display_, window_, latin1.c_str());
    for (const int property : {kNetWmName, kNetWmIconName}) {
      XChangeProperty(display_, window_, atoms_[property], atoms_[kUtf8String], 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    }
    char name[] = "tabelul-periodic";
    XClassHint classHint{name, name};
    XSetClassHint(display_, window_, &classHint);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      char* hosts[] = {host};
      XTextProperty machine{};
      if (XStringListToTextProperty(hosts, 1, &machine) != 0) {
        XSetWMClientMachine(display_, window_, &machine);
        XFree(machine.value);
      }
    }
    XWMHints hints{};
    hints.flags = InputHint | StateHint | WindowGroupHint;
    hints.input = True;
    hints.initial_state = NormalState;
    hints.window_group = window_;
    XSetWMHints(display_, window_, &hints);
  }

  // The frame the window manager will give (a usual one when it does not say), the largest scale up
  // to the desktop's whose window and frame fit the room, the frame centred in it; the size fixed.
  void ScaleAndPlace(bool frameAsked) {
    display::x11::Extents extents;
    if (framed_ && facts_.managed && !(frameAsked && display::x11::ReadFrameExtents(display_, window_, extents))) {
      extents = {kFrameWidth / 2, kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, kFrameWidth / 2};
    }
    scale_ = present::ScaleFor(facts_.dpi, usable_.width, usable_.height, extents.left + extents.right,
                               extents.top + extents.bottom);
    const present::PictureSize size = present::SizeAt(scale_);
    width_ = size.width;
    height_ = size.height;
    // The frame's top-left, as a window manager takes the position of a window it maps (the default
    // gravity); without a window manager there is no frame and this is the window's own.
    const display::x11::Rect frame = display::x11::FramePlace(usable_, size.width, size.height, extents);
    XMoveResizeWindow(display_, window_, frame.x, frame.y, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    // A fixed size: window managers then offer neither maximising nor a sizing border.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    hints.x = frame.x;
    hints.y = frame.y;
    hints.width = hints.min_width = hints.max_width = size.width;
    hints.height = hints.min_height = hints.max_height = size.height;
    XSetWMNormalHints(display_, window_, &hints);
  }

  // The keyboard: repeats as presses without releases (before the window can have the focus: a key
  // held since before the start repeats at once).
  void StartKeyboard() {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
  }

  // Num Lock's modifier, read once a key or the settling after the first picture needs it (two
  // round trips, one of them the whole keyboard mapping).
  unsigned NumLock() {
    if (!numLockKnown_) FindNumLock();
    return numLock_;
  }

  void FindNumLock() {
    numLockKnown_ = true;
    numLock_ = 0;
    XModifierKeymap* map = XGetModifierMapping(display_);
    if (map == nullptr) return;
    const KeyCode numLockKey = XKeysymToKeycode(display_, XK_Num_Lock);
    for (int modifier = 0; modifier < 8 && numLockKey != 0; ++modifier) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        if (map->modifiermap[modifier * map->max_keypermod + k] == numLockKey) numLock_ = 1u << modifier;
      }
    }
    XFreeModifiermap(map);
  }

  // The input method and its context for the window; when the method goes away (its server ended),
  // keys are looked up plainly until one comes back.
  void OpenInputMethod() {
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    if (im_ == nullptr) {
      XRegisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, InputMethodCame, reinterpret_cast<XPointer>(this));
      return;
    }
    XIMCallback gone{reinterpret_cast<XPointer>(this), InputMethodGone};
    XSetIMValues(im_, XNDestroyCallback, &gone, nullptr);
    ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window_, XNFocusWindow,
                    window_, nullptr);
    if (ic_ != nullptr && focused_) XSetICFocus(ic_);
  }

  static void InputMethodCame(Display*, XPointer self, XPointer) {
    auto* thread = reinterpret_cast<WindowThread*>(self);
    XUnregisterIMInstantiateCallback(thread->display_, nullptr, nullptr, nullptr, InputMethodCame, self);
    thread->OpenInputMethod();
  }

  static void InputMethodGone(XIM, XPointer self, XPointer) {
    auto* thread = reinterpret_cast<WindowThread*>(self);
    thread->ic_ = nullptr;  // destroyed with its method
    thread->im_ = nullptr;
    XRegisterIMInstantiateCallback(thread->display_, nullptr, nullptr, nullptr, InputMethodCame, self);
  }

  void Report(bool ok, const std::string& why) { TheShared().start.Report(ok, why); }

  void CleanUp() {
    if (display_ == nullptr) return;
    presenter_.reset();
    if (ic_ != nullptr) XDestroyIC(ic_);
    if (im_ != nullptr) XCloseIM(im_);
    ic_ = nullptr;
    im_ = nullptr;
    if (window_ != 0) XDestroyWindow(display_, window_);
    if (cursor_ != 0) XFreeCursor(display_, cursor_);
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
    XSetIOErrorHandler(nullptr);
    XCloseDisplay(display_);
    display_ = nullptr;
  }

  // --- Serving ------------------------------------------------------------------------------------

  // Takes events in bounded turns; presents when the page is dirty, the server has read the last
  // picture and a refresh period has passed since the last present (the first drawing at once);
  // otherwise waits for the server or a wake, with no timeout at rest.
  void Serve() {
    Shared& shared = TheShared();
    const int connection = ConnectionNumber(display_);
    Clock::time_point lastPresent = Clock::now();  // the start, until the first present
    Clock::time_point lastShown{};                  // the last present; none yet
    int peakQueue = 0;  // the most events Xlib held since its memory was last given back
    while (!shared.stopping.load(std::memory_order_acquire)) {
      int handled = 0;
      XEvent event;
      while (handled < kEventsPerTurn && (XQLength(display_) > 0 || XEventsQueued(display_, QueuedAfterReading) > 0)) {
        peakQueue = std::max(peakQueue, XQLength(display_));
        XNextEvent(display_, &event);
        Handle(event);
        ++handled;
      }
      if (peakQueue > kBurst && XQLength(display_) == 0) {
        ReleaseQueueMemory(display_);
        peakQueue = 0;
      }
      if (shared.stopping.load(std::memory_order_acquire)) break;
      int timeoutMs = -1;
      // Until the program's first drawing, the window's black background is its page. Its first
      // screen goes out at once when it is drawn (the program then waits for input), or a refresh
      // period after the start at the latest.
      if (shared.dirty.load(std::memory_order_acquire) && shared.drawn.load(std::memory_order_acquire) && exposed_ &&
          !presenter_->Busy()) {
        const Clock::time_point now = Clock::now();
        const bool first = atOnce_ && shared.ready.load(std::memory_order_acquire);
        const Clock::time_point due = first ? now : lastPresent + period_;
        if (now >= due) {
          Present(now - lastShown < kRunGap);
          lastPresent = lastShown = now;
          if (!settled_) Settle();
          continue;
        }
        timeoutMs = std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
      }
      // Pictures that have stopped give their shared image back, at rest the memory of one picture.
      if (timeoutMs < 0 && presenter_->HoldsSharedImage() && !presenter_->Busy()) {
        const Clock::time_point now = Clock::now();
        if (now - lastPresent >= kSharedImageKept) {
          presenter_->Rest();
        } else {
          timeoutMs = std::max(1, static_cast<int>(
                                      std::chrono::ceil<std::chrono::milliseconds>(lastPresent + kSharedImageKept - now).count()));
        }
      }
      if (handled == kEventsPerTurn || XQLength(display_) > 0) continue;  // more waits: no sleep
      // Flushing may read: the connection takes in what the server has sent while it writes, and
      // then the socket no longer says so. Events taken in that way are handled before any sleep,
      // or the wait would miss them (a present's completion among them, and no picture would follow).
      if (XEventsQueued(display_, QueuedAfterFlush) > 0) continue;
      pollfd waits[2] = {{connection, POLLIN, 0}, {shared.wakeFd, POLLIN, 0}};
      // A lost server makes the connection readable: the next read ends the program in LostServer.
      if (poll(waits, 2, timeoutMs) <= 0) continue;
      if ((waits[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        if (read(shared.wakeFd, &count, sizeof count) < 0) {
          // Another wake will come with the next drawing.
        }
      }
    }
  }


  void Present(bool inRun) {
    Shared& shared = TheShared();
    shared.wakePending.store(false, std::memory_order_release);
    shared.dirty.store(false, std::memory_order_release);
    const present::Placement place = present::PlaceIn(width_, height_, scale_);
    presenter_->Present(picture_.At(place), place, width_, height_, inRun);
    atOnce_ = false;  // the first picture went out at once; from now on, one a refresh period
  }

  // What the first picture need not wait for, once it is on its way: the display's refresh rate (60 Hz
  // until then), Num Lock's modifier, the arrow cursor (Xlib loads the cursor theme for it) and the
  // input method (its tables). Keys that come before look their text up plainly.
  void Settle() {
    settled_ = true;
    const double hz = display::x11::RefreshRate(display_);
    if (hz >= 1) period_ = std::chrono::microseconds(static_cast<long>(1e6 / hz));
    NumLock();
    cursor_ = XCreateFontCursor(display_, XC_left_ptr);
    XDefineCursor(display_, window_, cursor_);
    OpenInputMethod();
    XFlush(display_);
  }

  void MarkDirty() { TheShared().dirty.store(true, std::memory_order_release); }

  // --- Events -------------------------------------------------------------------------------------

  void Handle(XEvent& event) {
    if (presenter_->TakeCompletion(event)) return;
    const bool ofKey = event.type == KeyPress || event.type == KeyRelease;
    // The screen reader hears every key first, straight from the X event, before anything of it
    // reaches the program; the input it makes then waits for its verdict.
    // A screen reader that left still owns the keys it took until they come up: their input is
    // the hold's to drop, as a judged key's.
    const bool heard = ofKey && event.xkey.keycode != 0 && access::HearsKeys();
    const bool judged = heard || (ofKey && event.xkey.keycode != 0 &&
                                  access::Keys().Unjudged(static_cast<uint16_t>(event.xkey.keycode),
                                                          event.type == KeyPress));
    const bool filtered = XFilterEvent(&event, None) == True;  // the input method's (composing)
    switch (event.type) {
      case KeyPress:
        TakeKeyPress(event.xkey, filtered, heard, judged);
        return;
      case KeyRelease:
        TakeKeyRelease(event.xkey, heard, judged);
        return;
      default:
        break;
    }
    if (filtered) return;
    switch (event.type) {
      case ButtonPress:
      case ButtonRelease: {
        const XButtonEvent b = event.xbutton;
        Deliver(false, [b] { recorder.Button(b.type == ButtonPress, b.button, b.x, b.y, b.state); });
        break;
      }
      case MotionNotify: {
        const XMotionEvent m = event.xmotion;
        Deliver(false, [m] { recorder.Motion(m.x, m.y, m.state); });
        break;
      }
      case EnterNotify: {
        const XCrossingEvent c = event.xcrossing;
        Deliver(false, [c] { recorder.Motion(c.x, c.y, c.state); });
        break;
      }
      case FocusIn:
        Deliver(false, [] { recorder.Focused(); });
        if (ic_ != nullptr) XSetICFocus(ic_);
        if (Counts(event.xfocus)) Focus(true);
        break;
      case FocusOut:
        if (ic_ != nullptr) XUnsetICFocus(ic_);
        if (Counts(event.xfocus)) Focus(false);
        break;
      case KeymapNotify: {
        std::array<uint8_t, 32> keys;
        std::memcpy(keys.data(), event.xkeymap.key_vector, keys.size());
        Deliver(false, [keys] { recorder.Keymap(keys); });
        break;
      }
      case Expose:
        if (event.xexpose.count == 0) {
          exposed_ = true;
          presenter_->Invalidate();
          MarkDirty();
        }
        break;
      case MapNotify:
        if (event.xmap.window == window_ && !activated_) Activate();
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == window_) Configured(event.xconfigure);
        break;
      case ReparentNotify:
        if (event.xreparent.window == window_) parent_ = event.xreparent.parent;
        break;
      case DestroyNotify:
        // Our own XDestroyWindow comes after the last event is handled, so this is another client's.
        if (event.xdestroywindow.window == window_) LostWindow();
        break;
      case ClientMessage:
        if (event.xclient.message_type == atoms_[kWmProtocols] && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == atoms_[kWmDeleteWindow]) {
          Deliver(false, [] { recorder.CloseRequest(); });  // the window stays open until CloseGraph
        }
        break;
      case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingModifier) FindNumLock();
        break;
      default:
        break;
    }
  }

  // A focus change the user made: not a window manager's grab for a hot key, not the pointer's.
  static bool Counts(const XFocusChangeEvent& focus) {
    return focus.mode != NotifyGrab && focus.mode != NotifyUngrab && focus.detail != NotifyInferior &&
           focus.detail != NotifyPointer;
  }

  void Focus(bool in) {
    if (focused_ == in) return;
    focused_ = in;
    access::Activated(in);
  }

  // Mapped: raised above the others and given the focus, as a window the user just started.
  void Activate() {
    activated_ = true;
    if (!facts_.managed) return;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = atoms_[kNetActiveWindow];
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // from an application
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  }

  // A new size or place: clicks land through the new placement at once (resizes never wait behind a
  // key), the picture follows at the next present, and the screen reader learns where it is.
  void Configured(const XConfigureEvent& configure) {
    int x = configure.x, y = configure.y;
    // A real event's place is relative to the parent: a window manager's frame means asking where on
    // the screen (a round trip), the root does not, as at a start without one.
    if (configure.send_event == False && parent_ != root_) {
      ::Window child = 0;
      XTranslateCoordinates(display_, window_, root_, 0, 0, &x, &y, &child);
    }
    if (configure.width != width_ || configure.height != height_) {
      width_ = configure.width;
      height_ = configure.height;
      recorder.Place(scale_, width_, height_);
      presenter_->Invalidate();
      MarkDirty();
    }
    if (x != x_ || y != y_) {
      x_ = x;
      y_ = y;
      access::Moved(x, y);
    }
    TellPlacement();
  }

  void TellPlacement() {
    access::Placement where;
    where.windowX = x_;
    where.windowY = y_;
    where.windowWidth = width_;
    where.windowHeight = height_;
    const present::Placement placed = present::PlaceIn(width_, height_, scale_);
    where.scale = placed.scale;
    where.offsetX = placed.x;
    where.offsetY = placed.y;
    access::Placed(where);
  }

  // The key's symbol at the first level of the keyboard's current group: what the key is.
  uint32_t BaseSymbol(const XKeyEvent& key) const {
    const auto code = static_cast<KeyCode>(key.keycode);
    KeySym symbol = XkbKeycodeToKeysym(display_, code, static_cast<int>((key.state >> 13) & 3), 0);
    if (symbol == NoSymbol) symbol = XkbKeycodeToKeysym(display_, code, 0, 0);
    return static_cast<uint32_t>(symbol);
  }

  // What a press types in the user's layout, UTF-8, through the input method where there is one.
  std::string Typed(XKeyEvent& key) {
    std::array<char, 64> bytes{};
    KeySym symbol = NoSymbol;
    if (ic_ != nullptr) {
      Status status = 0;
      int length = Xutf8LookupString(ic_, &key, bytes.data(), static_cast<int>(bytes.size()), &symbol, &status);
      if (status == XBufferOverflow) {
        std::string larger(static_cast<std::size_t>(length), '\0');
        length = Xutf8LookupString(ic_, &key, larger.data(), length, &symbol, &status);
        return status == XLookupChars || status == XLookupBoth ? larger.substr(0, static_cast<std::size_t>(length)) : "";
      }
      return status == XLookupChars || status == XLookupBoth ? std::string(bytes.data(), static_cast<std::size_t>(length)) : "";
    }
    const int length = XLookupString(&key, bytes.data(), static_cast<int>(bytes.size()), &symbol, nullptr);
    return xkeys::Latin1ToUtf8(std::string_view(bytes.data(), static_cast<std::size_t>(std::max(length, 0))));
  }

  // The key as the screen reader hears it: X's own keysym, state, keycode and time, and as text the
  // character typed (a control character with Ctrl) or else the keysym's name, as GTK gives it.
  access::KeyStroke StrokeOf(XKeyEvent& key, const std::string& typed) {
    KeySym symbol = NoSymbol;
    std::array<char, 8> latin1{};
    XLookupString(&key, latin1.data(), static_cast<int>(latin1.size()), &symbol, nullptr);
    access::KeyStroke stroke;
    stroke.press = key.type == KeyPress;
    stroke.keysym = static_cast<uint32_t>(symbol);
    stroke.state = key.state;
    stroke.keycode = static_cast<uint16_t>(key.keycode);
    stroke.time = static_cast<uint32_t>(key.time);
    stroke.text = xkeys::HeardText(typed, (key.state & ControlMask) != 0, XKeysymToString(symbol));
    return stroke;
  }

  void Judge(XKeyEvent& key, const std::string& typed) {
    const access::KeyStroke stroke = StrokeOf(key, typed);
    access::JudgeKey(access::Keys().Key(stroke.keycode, stroke.press, access::KeyHold::Clock::now()), stroke);
  }

  // heard: the screen reader is asked about the key; judged: its input waits on the hold.
  void TakeKeyPress(XKeyEvent& key, bool filtered, bool heard, bool judged) {
    events::XKeyPress press;
    press.keycode = static_cast<uint8_t>(key.keycode);
    press.keysym = key.keycode != 0 ? BaseSymbol(key) : 0;
    press.state = key.state;
    press.numLock = NumLock();
    press.filtered = filtered;
    // A press of no key is text an input method composed; one sent by another client has none, and
    // Xlib's own input method cannot look it up.
    if (!filtered && !(key.keycode == 0 && key.send_event == True)) press.text = Typed(key);
    // A release is heard with the text of its press (a lookup is a press's only).
    if (key.keycode != 0) typedAt_[key.keycode & 0xFF] = press.text;
    if (heard) Judge(key, press.text);
    Deliver(judged, [press = std::move(press)] { recorder.Press(press); });
  }

  void TakeKeyRelease(XKeyEvent& key, bool heard, bool judged) {
    const auto keycode = static_cast<uint8_t>(key.keycode);
    if (heard) Judge(key, typedAt_[keycode]);
    const bool silent = xkeys::IsSilent(BaseSymbol(key));
    Deliver(judged, [keycode, silent] { recorder.Release(keycode, silent); });
  }

  Display* display_ = nullptr;
  ::Window root_ = 0;
  ::Window window_ = 0;
  ::Window parent_ = 0;  // the root, or a window manager's frame once it reparents the window
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  Cursor cursor_ = 0;
  std::array<Atom, kAtomCount> atoms_{};
  XIM im_ = nullptr;
  XIC ic_ = nullptr;
  unsigned numLock_ = 0;
  bool numLockKnown_ = false;
  std::array<std::string, 256> typedAt_;  // by key code: what its last press typed

  display::x11::ScreenFacts facts_;
  display::x11::Rect usable_;  // the room the window opens in
  bool framed_ = true;          // whether it has room for a frame
  double scale_ = 1;            // the desktop's, lowered until the window fits the room
  int x_ = INT_MIN, y_ = INT_MIN;  // the client area's place on the screen, once known
  int width_ = kWidth, height_ = kHeight;
  bool exposed_ = false;    // the server has shown the window: presents reach the screen
  bool activated_ = false;
  bool focused_ = false;
  bool atOnce_ = true;      // until the program's first drawing is presented, no refresh-period wait
  bool settled_ = false;    // the cursor and the input method are set up (after the first picture)
  std::chrono::microseconds period_{1'000'000 / 60};  // when the display does not tell its rate

  std::unique_ptr<display::x11::Presenter> presenter_;
  picture::Picture picture_;
};

// Variables the libraries read, where the user has not set them.
void SetEnvironmentDefaults() {
  // Without a session bus libdbus would fork dbus-launch for the accessibility bridge; the
  // session's own bus, where it has one, stays.
  access::ChooseSessionBus();
  // The input method reads the locale's whole Compose table first, most of a start's time. Keys
  // only ever end the program, so composing characters buys nothing: an empty table (a dead key
  // or Compose then comes as a key of its own, and still ends the program, as does any key that
  // types a character directly).
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  // No input method server is named: say so, rather than have Xlib look for one first.
  setenv("XMODIFIERS", "@im=none", 0);
}

// The locale's character type, which the input method types in, set before any other thread of
// ours runs (setlocale is not safe beside threads that use the locale, as the program's drawing and
// the accessibility bridge's do); Xlib's resource parser then reads the same locale, not one more.
// Only LC_CTYPE: nothing else of the program reads the locale's character classes (numbers are
// formatted under LC_NUMERIC, left "C").
void SetCharacterLocale() {
  std::setlocale(LC_CTYPE, "");
  if (XSupportsLocale() == False) std::setlocale(LC_CTYPE, "C");
  XSetLocaleModifiers("");
}

// Ends the window when the program exits without CloseGraph, before any static object goes away.
void CloseAtExit() {
  if (!LetGoAtExit(TheShared().thread)) Close();
}

}  // namespace

bool Open(std::string_view title, std::string& why, bool& noServer) {
  Shared& shared = TheShared();
  noServer = false;
  if (shared.thread.joinable()) return true;  // already open
  static const bool exitHookSet = std::atexit(CloseAtExit) == 0;
  (void)exitHookSet;
  if (shared.wakeFd < 0) shared.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (shared.wakeFd < 0) {
    why = "cannot make the window thread's wake-up";
    return false;
  }
  shared.stopping.store(false, std::memory_order_release);
  shared.drawn.store(false, std::memory_order_release);
  shared.ready.store(false, std::memory_order_release);
  SetEnvironmentDefaults();
  SetCharacterLocale();
  {
    std::lock_guard lock(shared.connectionLock);
    shared.connectionKnown = false;
    shared.connection = nullptr;
  }
  // The window thread starts while this one connects (each takes about a millisecond); it makes the
  // window while this one draws the first screen, and Ready learns whether it did.
  shared.start.Expect();
  shared.thread = std::thread([title = std::string(title)] { WindowThread().Run(title); });
  Display* display = XOpenDisplay(nullptr);
  {
    std::lock_guard lock(shared.connectionLock);
    shared.connection = display;
    shared.connectionKnown = true;
  }
  shared.connectionCame.notify_one();
  if (display == nullptr) {
    shared.thread.join();
    noServer = true;
    const char* name = std::getenv("DISPLAY");
    why = std::string("cannot use the X display ") + (name != nullptr ? name : "") + ": no X server answers there";
    return false;
  }
  access::Start(title);
  return true;
}

void Close() {
  Shared& shared = TheShared();
  if (!shared.thread.joinable()) return;
  access::Stop();
  shared.stopping.store(true, std::memory_order_release);
  WakeThread();
  shared.thread.join();
}

void Ready() {
  Shared& shared = TheShared();
  if (shared.ready.load(std::memory_order_relaxed) || shared.ready.exchange(true, std::memory_order_acq_rel)) return;
  // The first screen is drawn: it is shown in a window that opened, or the program ends as when no
  // window can open at all.
  std::string why;
  if (!shared.start.Outcome(why)) {
    shared.thread.join();
    EndWithLine("tabelul-periodic: cannot open the window: " + why + "\n");
  }
  if (shared.serving.load(std::memory_order_acquire)) WakeThread();
}

void Wake() {
  Shared& shared = TheShared();
  shared.drawn.store(true, std::memory_order_release);
  shared.dirty.store(true, std::memory_order_release);
  if (!shared.serving.load(std::memory_order_acquire)) return;
  if (!shared.wakePending.exchange(true, std::memory_order_acq_rel)) WakeThread();
}

}  // namespace display::backend::x11
