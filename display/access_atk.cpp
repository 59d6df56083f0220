// The desktop's accessibility bridge. Our own ATK objects (no GTK): the application, one frame, and
// the current screen's controls and texts, built from the published screen description. Debian's
// atk-bridge serves them on the accessibility bus from GLib's main loop, run on a thread of ours.
//
// Nothing is linked: libdbus is loaded to ask the desktop whether accessibility is wanted, and the
// bridge (with ATK, GObject and GLib) only when it is, so a start without it costs nothing. Every
// GLib and ATK call goes through the table below (the headers give the types only).
#include "display/access_atk.h"

#include "display/cp1252.h"
#include "display/describe.h"
#include "display/input.h"
#include "display/resolve.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace display::access {
namespace {

// How long the desktop may take to say whether accessibility is wanted (toolkits wait about as long).
constexpr int kAskTimeoutMs = 2000;
// How long a key waits for the screen reader's verdict before the program gets it anyway: the
// screen reader answers in milliseconds, but a consumed key let through may end the program.
constexpr auto kKeyBound = std::chrono::milliseconds(1000);
// How long closing the window waits for the bridge's thread before leaving it to the process's end.
constexpr auto kStopWait = std::chrono::milliseconds(500);

#define TP_DECLARE(name) decltype(&::name) name = nullptr;
#define TP_RESOLVE(name) &&Resolve(library, #name, name)

// --- Asking the desktop (libdbus) ----------------------------------------------------------------

#define TP_DBUS_CALLS(X)                                                                                  \
  X(dbus_error_init) X(dbus_error_free) X(dbus_bus_get_private) X(dbus_connection_set_exit_on_disconnect) \
  X(dbus_message_new_method_call) X(dbus_message_append_args) X(dbus_connection_send_with_reply_and_block) \
  X(dbus_message_iter_init) X(dbus_message_iter_get_arg_type) X(dbus_message_iter_recurse)                \
  X(dbus_message_iter_get_basic) X(dbus_message_unref) X(dbus_connection_close) X(dbus_connection_unref)

struct DBusCalls {
  TP_DBUS_CALLS(TP_DECLARE)

  bool Load() {
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr TP_DBUS_CALLS(TP_RESOLVE);
  }
};

// The session bus's org.a11y.Status: IsEnabled or ScreenReaderEnabled, as the toolkits read it. No
// answer (no accessibility bus service, a timeout) counts as no.
bool DesktopAsks() {
  DBusCalls d;
  if (!d.Load()) return false;
  DBusError error;
  d.dbus_error_init(&error);
  DBusConnection* bus = d.dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) {
    d.dbus_error_free(&error);
    return false;
  }
  d.dbus_connection_set_exit_on_disconnect(bus, FALSE);
  bool asked = false;
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    DBusMessage* call = d.dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                       "org.freedesktop.DBus.Properties", "Get");
    if (call == nullptr) break;
    const char* interface = "org.a11y.Status";
    d.dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusMessage* reply = d.dbus_connection_send_with_reply_and_block(bus, call, kAskTimeoutMs, &error);
    d.dbus_message_unref(call);
    if (reply == nullptr) {
      d.dbus_error_free(&error);
      break;
    }
    DBusMessageIter iter;
    DBusMessageIter variant;
    if (d.dbus_message_iter_init(reply, &iter) && d.dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
      d.dbus_message_iter_recurse(&iter, &variant);
      if (d.dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
        dbus_bool_t on = FALSE;
        d.dbus_message_iter_get_basic(&variant, &on);
        asked = on != FALSE;
      }
    }
    d.dbus_message_unref(reply);
    if (asked) break;
  }
  d.dbus_connection_close(bus);
  d.dbus_connection_unref(bus);
  return asked;
}

// --- GLib, GObject, ATK and the bridge -----------------------------------------------------------

#define TP_ATK_CALLS(X)                                                                                       \
  X(g_main_context_default) X(g_main_loop_new) X(g_main_loop_run) X(g_main_loop_quit) X(g_idle_source_new)   \
  X(g_timeout_source_new)                                                                                     \
  X(g_source_set_callback) X(g_source_attach) X(g_source_unref) X(g_strdup) X(g_free) X(g_malloc)           \
  X(g_slist_prepend)                                                                                          \
  X(g_log_set_default_handler) X(g_type_register_static) X(g_type_add_interface_static)                      \
  X(g_type_class_peek_parent) X(g_type_class_ref) X(g_type_default_interface_ref) X(g_type_from_name)        \
  X(g_type_fundamental) X(g_object_new) X(g_object_ref) X(g_object_unref) X(g_signal_emit_by_name)           \
  X(g_signal_lookup) X(g_signal_add_emission_hook) X(g_signal_remove_emission_hook) X(atk_object_get_type)   \
  X(atk_util_get_type) X(atk_component_get_type) X(atk_action_get_type) X(atk_text_get_type)                \
  X(atk_window_get_type) X(atk_object_set_name) X(atk_object_set_description) X(atk_object_set_role)        \
  X(atk_object_set_parent) X(atk_state_set_add_state) X(atk_object_notify_state_change)                     \
  X(atk_bridge_adaptor_init)

struct AtkCalls {
  TP_ATK_CALLS(TP_DECLARE)

  bool Load() {
    void* library = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr TP_ATK_CALLS(TP_RESOLVE);
  }
};

#undef TP_DECLARE
#undef TP_RESOLVE

AtkCalls g;  // filled once, before any GLib call; read-only afterwards

// One line on stderr for the whole life of the bridge: the first failure or GLib warning says why
// the desktop may not hear us; the rest would only repeat it.
std::atomic<bool> spoken{false};

void SayOnce(const char* what) {
  if (spoken.exchange(true)) return;
  std::fprintf(stderr, "tabelul-periodic: accessibility: %s\n", what);
}

void QuietLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  // ATK's own checks of a client's arguments (Orca asks the extents of empty text ranges) say
  // nothing about us.
  if (domain != nullptr && std::strcmp(domain, "Atk") == 0 && (level & G_LOG_LEVEL_CRITICAL) != 0) return;
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0 && message != nullptr) {
    SayOnce(message);
  }
}

// --- The objects -----------------------------------------------------------------------------------
// A GObject instance holds plain data only: what kind of object it is and where its details are.
// Everything below runs on the bridge's thread.

enum class Kind : int32_t { kApplication, kFrame, kPanel, kHeading, kLabel, kCell, kBack };

struct Node {
  AtkObject parent;
  Kind kind;
  int32_t index;       // among its panel's children (a panel: 0, the frame's only child)
  uint32_t screen;     // the screen it was made for: once that is let go, it is defunct
};

struct NodeClass {
  AtkObjectClass parent;
};

// What one child of a screen's panel shows.
struct Item {
  Kind kind = Kind::kLabel;
  std::string text;  // Windows-1252, the label's text as drawn (empty for controls)
  Box box{0, 0, -1, -1};
  DescribedCell cell;  // the cell of a button of the table
  std::u32string said;  // a text's characters as its AtkText gives them: as drawn, and what it means
};

// The characters of a UTF-8 text of ours (well formed: made by cp1252::ToUtf8 and literals).
std::u32string Characters(std::string_view utf8) {
  std::u32string characters;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    characters.push_back(code);
    i += length;
  }
  return characters;
}

std::string Utf8Of(std::u32string_view characters) {
  std::string utf8;
  for (const char32_t c : characters) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | c >> 12);
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

struct Tree {
  GType nodeType = 0;
  GType frameType = 0;
  GType panelType = 0;
  GType controlType = 0;
  GType textType = 0;
  AtkObjectClass* nodeParent = nullptr;
  AtkObject* application = nullptr;
  AtkObject* frame = nullptr;
  uint32_t screen = 0;          // counts the screens made
  uint32_t shownVersion = 0;    // the description version the children show
  bool shownAny = false;
  AtkObject* focus = nullptr;   // the child with the focus, if any
  std::vector<DescribedCell> tableCells;  // the latest table's cells, to name an element screen
  int32_t lastElement = 0;      // the element screen shown last, to give its cell the focus again
  std::map<guint, std::pair<guint, gulong>> listeners;  // id: signal and emission hook
  guint nextListener = 1;
};

// One screen's objects: a panel, the frame's only child while the screen is shown, and its children.
// The table's are kept across visits (a screen reader has them already: a return costs two events,
// not 240); the element screen's are made for each element, and let go when the next one is made.
struct Screenful {
  uint32_t id = 0;  // its nodes carry it; 0 while there are none
  AtkObject* panel = nullptr;
  std::vector<AtkObject*> children;
  std::vector<Item> items;
};

// The key event listeners (atk-bridge's): every key goes to them before the program sees it.
struct KeyListener {
  AtkKeySnoopFunc listener = nullptr;
  gpointer data = nullptr;
};

// A key waiting to be asked about.
struct Asked {
  uint64_t number = 0;
  KeyStroke stroke;
};

// The bridge: its whole state, grouped by the thread that owns it, each lock beside what it guards.
// One object for the life of the process, never destroyed: a bridge thread that Stop could not wait
// for (held up in the desktop's buses) still finds everything it touches.
struct Bridge {
  // The bridge's thread (the GLib loop), or the thread that starts it before it runs.
  struct OfTheLoop {
    Tree tree;
    Screenful tableScreen;
    Screenful elementScreen;
    Screenful* shown = nullptr;      // the screen the frame holds, if any
    std::map<guint, KeyListener> keyListeners;
    uint64_t listenersGone = 0;      // counts the key listeners removed
    std::set<uint16_t> downForListeners;  // keys whose press the listeners heard, until released
    bool shownActive = false;        // what the frame last told of the window's activation
    AtkObject* deferred = nullptr;   // a cell that takes the focus once the screen reader saw a press
    bool loaded = false;             // the libraries, types and objects exist (once per process)
    bool built = false;              // atk-bridge is up (once per process)
  } loop;

  // The window's place: the window thread writes, the loop reads.
  struct {
    std::mutex lock;
    Placement placement;             // under lock
  } where;

  // The hand-over between the loop and the other threads: what may be put on the loop.
  struct {
    std::mutex lock;
    bool serving = false;            // under lock: the loop runs or is about to; idle sources reach it
    bool stopping = false;           // under lock: Stop was called
    GMainLoop* mainLoop = nullptr;   // under lock
  } gate;
  std::atomic<bool> updatePending{false};      // an Update is on the loop
  std::atomic<bool> activationPending{false};  // an UpdateActivation is on the loop
  std::atomic<bool> judgePending{false};       // a JudgeKeys is on the loop
  std::atomic<bool> windowActive{false};       // the window has the keyboard focus
  std::atomic<bool> hearing{false};            // key listeners are there and the loop serves them
  std::atomic<bool> closed{false};             // stopped: the loop touches none of the program's state
  std::atomic<uint64_t> asking{0};             // written by the loop: the key its listeners hear now

  // The latest mouse press: the recording thread writes (the window's, or the loop's actions), the
  // loop reads.
  struct {
    std::mutex lock;
    bool any = false;                // under lock
    KeyHold::Clock::time_point when; // under lock
    int x = 0;                       // under lock: where, on the page
    int y = 0;                       // under lock
    bool seen = false;               // under lock: a screen reader asked what is at a point since
  } press;
  std::atomic<bool> elementShown{false};  // the frame holds an element screen (for the press watch)

  // Giving freed memory back (TrimSoon): whichever thread lets objects go asks, the loop trims.
  struct {
    std::atomic<int64_t> asked{0};   // steady clock, nanoseconds: the last ask
    std::atomic<bool> pending{false};  // a trim is waiting on the loop
  } trim;

  // Keys on their way to the listeners: the window thread queues, the loop takes, the keeper watches.
  struct {
    std::mutex lock;
    std::condition_variable signal;
    std::deque<Asked> asked;         // under lock: keys for the listeners, oldest first, bounded
    uint64_t count = 0;              // under lock: counts them, so that the keeper misses none
    bool closed = false;             // under lock: stopped; keys go through unasked, no keeper starts
    std::thread keeper;              // under lock
  } keys;
  KeyHold hold{kKeyBound};           // its own lock

  // The program's thread (Start, Stop) and the bridge's thread's end.
  struct {
    std::thread thread;              // the program's thread only
    bool abandoned = false;          // the program's thread: a thread was left running; start no other
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;               // under doneLock: the bridge's thread has nothing more to do
  } life;
};

Bridge& bridge = *new Bridge;  // never destroyed (see above)

// The loop's own names for its part.
Tree& tree = bridge.loop.tree;
Screenful& tableScreen = bridge.loop.tableScreen;
Screenful& elementScreen = bridge.loop.elementScreen;
Screenful*& shown = bridge.loop.shown;

Node* AsNode(gpointer object) { return static_cast<Node*>(object); }
AtkObject* AsAtk(gpointer object) { return static_cast<AtkObject*>(object); }

// The screen a panel or an item belongs to; nullptr once it is let go (defunct).
Screenful* ScreenOf(gpointer object) {
  const uint32_t id = AsNode(object)->screen;
  if (id != 0 && id == tableScreen.id) return &tableScreen;
  if (id != 0 && id == elementScreen.id) return &elementScreen;
  return nullptr;
}

// The item a node stands for; nullptr for panels and once it is defunct.
const Item* ItemOf(gpointer object) {
  const Node* node = AsNode(object);
  const Screenful* screen = ScreenOf(object);
  if (screen == nullptr || node->kind == Kind::kPanel || node->index < 0 ||
      node->index >= static_cast<int32_t>(screen->items.size())) {
    return nullptr;
  }
  return &screen->items[static_cast<size_t>(node->index)];
}

Placement CurrentPlacement() {
  std::lock_guard lock(bridge.where.lock);
  return bridge.where.placement;
}

// AtkObject

gint ChildCount(AtkObject* object) {
  switch (AsNode(object)->kind) {
    case Kind::kApplication: return 1;
    case Kind::kFrame: return shown != nullptr ? 1 : 0;
    case Kind::kPanel: {
      const Screenful* screen = ScreenOf(object);
      return screen != nullptr ? static_cast<gint>(screen->children.size()) : 0;
    }
    default: return 0;
  }
}

AtkObject* RefChild(AtkObject* object, gint i) {
  AtkObject* child = nullptr;
  const Kind kind = AsNode(object)->kind;
  if (kind == Kind::kApplication && i == 0) child = tree.frame;
  if (kind == Kind::kFrame && i == 0 && shown != nullptr) child = shown->panel;
  if (kind == Kind::kPanel) {
    const Screenful* screen = ScreenOf(object);
    if (screen != nullptr && i >= 0 && i < static_cast<gint>(screen->children.size())) {
      child = screen->children[static_cast<size_t>(i)];
    }
  }
  return child != nullptr ? AsAtk((g.g_object_ref)(child)) : nullptr;
}

gint IndexInParent(AtkObject* object) {
  switch (AsNode(object)->kind) {
    case Kind::kApplication: return -1;
    case Kind::kFrame: return 0;
    case Kind::kPanel: return ScreenOf(object) != nullptr && ScreenOf(object) == shown ? 0 : -1;
    default: return ItemOf(object) != nullptr ? AsNode(object)->index : -1;
  }
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* states = tree.nodeParent->ref_state_set(object);
  const Kind kind = AsNode(object)->kind;
  if (kind == Kind::kApplication) return states;
  const Screenful* screen = kind == Kind::kFrame ? nullptr : ScreenOf(object);
  if (kind != Kind::kFrame && screen == nullptr) {
    g.atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  g.atk_state_set_add_state(states, ATK_STATE_ENABLED);
  g.atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  if (kind == Kind::kFrame || screen == shown) {  // a kept table is not on the screen meanwhile
    g.atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    g.atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  if (kind == Kind::kFrame && bridge.windowActive.load(std::memory_order_acquire)) {
    g.atk_state_set_add_state(states, ATK_STATE_ACTIVE);
  }
  if (kind == Kind::kCell || kind == Kind::kBack || kind == Kind::kHeading || kind == Kind::kPanel) {
    g.atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  }
  if (object == tree.focus) g.atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  return states;
}

// Every text of ours is Romanian: a screen reader speaks them with its Romanian voice.
const gchar* Locale(AtkObject*) { return "ro_RO.UTF-8"; }

// A screen's objects go when atk-bridge lets them go, 15 s after a client last took them (its
// leases). Once screens and objects have been still for a moment, the memory they left goes back to
// the system: without that each burst of screens would leave its peak resident.
constexpr auto kTrimQuiet = std::chrono::seconds(2);

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

gboolean TrimWhenQuiet(gpointer) {
  const auto quiet = std::chrono::duration_cast<std::chrono::nanoseconds>(kTrimQuiet).count();
  if (SteadyNow() - bridge.trim.asked.load(std::memory_order_acquire) < quiet) return G_SOURCE_CONTINUE;
  bridge.trim.pending.store(false, std::memory_order_release);
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

// Any thread: the loop gives freed memory back once nothing has changed for kTrimQuiet.
void TrimSoon() {
  bridge.trim.asked.store(SteadyNow(), std::memory_order_release);
  if (bridge.trim.pending.exchange(true, std::memory_order_acq_rel)) return;
  GSource* source = g.g_timeout_source_new(static_cast<guint>(std::chrono::milliseconds(kTrimQuiet).count()));
  g.g_source_set_callback(source, TrimWhenQuiet, nullptr, nullptr);
  g.g_source_attach(source, g.g_main_context_default());
  g.g_source_unref(source);
}

// An object gone (a screen's, once atk-bridge's lease on it ended): its memory goes back soon.
void NodeFinalize(GObject* object) {
  TrimSoon();
  tree.nodeParent->parent.finalize(object);
}

void NodeClassInit(gpointer klass, gpointer) {
  auto* atk = static_cast<AtkObjectClass*>(klass);
  tree.nodeParent = static_cast<AtkObjectClass*>(g.g_type_class_peek_parent(klass));
  atk->parent.finalize = NodeFinalize;
  atk->get_n_children = ChildCount;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = IndexInParent;
  atk->ref_state_set = RefStateSet;
  atk->get_object_locale = Locale;
}

// AtkComponent: boxes of the page, through the window's scale, offset and position.

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordinates) {
  const Placement where = CurrentPlacement();
  Extents extents;
  if (AsNode(component)->kind == Kind::kFrame) {
    extents = Extents{coordinates == ATK_XY_WINDOW ? 0 : where.windowX, coordinates == ATK_XY_WINDOW ? 0 : where.windowY,
                      where.windowWidth, where.windowHeight};
  } else if (AsNode(component)->kind == Kind::kPanel) {
    const Box page{0, 0, kWidth - 1, kHeight - 1};  // a screen fills the page
    if (ScreenOf(component) != nullptr) extents = coordinates == ATK_XY_SCREEN ? OnScreen(page, where) : InWindow(page, where);
  } else if (const Item* item = ItemOf(component)) {
    // The frame is the window, so coordinates relative to the parent are the window's.
    extents = coordinates == ATK_XY_SCREEN ? OnScreen(item->box, where) : InWindow(item->box, where);
  }
  if (x != nullptr) *x = extents.x;
  if (y != nullptr) *y = extents.y;
  if (width != nullptr) *width = extents.width;
  if (height != nullptr) *height = extents.height;
}

// The deepest object at a point, for the frame and a panel: an item of the shown screen (the first
// whose box holds it: cells share their borders), else the panel.
gboolean FocusDeferred(gpointer);

AtkObject* RefAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coordinates) {
  {
    // A screen reader handling a press asks this (Orca: to take a focused object there as clicked).
    std::lock_guard lock(bridge.press.lock);
    bridge.press.seen = true;
  }
  if (bridge.loop.deferred != nullptr) {
    GSource* source = g.g_idle_source_new();
    g.g_source_set_callback(source, FocusDeferred, nullptr, nullptr);
    g.g_source_attach(source, g.g_main_context_default());
    g.g_source_unref(source);
  }
  const Kind kind = AsNode(component)->kind;
  const Screenful* screen = kind == Kind::kFrame ? shown : ScreenOf(component);
  if ((kind != Kind::kFrame && kind != Kind::kPanel) || screen == nullptr || screen != shown) return nullptr;
  const Placement where = CurrentPlacement();
  const auto holds = [&](const Box& box) {
    const Extents e = coordinates == ATK_XY_SCREEN ? OnScreen(box, where) : InWindow(box, where);
    return x >= e.x && x < e.x + e.width && y >= e.y && y < e.y + e.height;
  };
  AtkObject* found = nullptr;
  for (size_t i = 0; i < screen->items.size() && found == nullptr; ++i) {
    if (holds(screen->items[i].box)) found = screen->children[i];
  }
  if (found == nullptr && holds(Box{0, 0, kWidth - 1, kHeight - 1})) found = screen->panel;
  return found != nullptr ? AsAtk((g.g_object_ref)(found)) : nullptr;
}

void ComponentInit(gpointer iface, gpointer) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = GetExtents;
  component->ref_accessible_at_point = RefAtPoint;
}

// AtkAction: "click" does what the mouse does, through the same input state the window writes.

gboolean DoAction(AtkAction* action, gint i) {
  const Item* item = ItemOf(action);
  if (bridge.closed.load(std::memory_order_acquire) || item == nullptr || i != 0 || ScreenOf(action) != shown) return FALSE;
  if (item->kind == Kind::kCell) {
    const auto x = static_cast<uint16_t>((item->box.left + item->box.right) / 2);
    const auto y = static_cast<uint16_t>((item->box.top + item->box.bottom) / 2);
    input::RecordMouse(x, y, 1);
    input::RecordMouse(x, y, 0);
  } else {
    // A right click where the way back is: harmless on the table should it come late.
    const auto x = static_cast<uint16_t>((kBackBox.left + kBackBox.right) / 2);
    const auto y = static_cast<uint16_t>((kBackBox.top + kBackBox.bottom) / 2);
    input::RecordMouse(x, y, 2);
    input::RecordMouse(x, y, 0);
  }
  return TRUE;
}

gint ActionCount(AtkAction*) { return 1; }
const gchar* ActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }
const gchar* ActionDescription(AtkAction* action, gint i) {
  if (i != 0) return nullptr;
  return AsNode(action)->kind == Kind::kCell ? "Deschide ecranul elementului" : "\xC3\x8Enapoi la tabel";
}

void ActionInit(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = DoAction;
  action->get_n_actions = ActionCount;
  action->get_name = ActionName;
  action->get_localized_name = ActionName;
  action->get_description = ActionDescription;
}

// AtkText: the label's text as drawn, then what a cryptic one means (flat review reads texts).

const std::u32string& TextOf(AtkText* text) {
  static const std::u32string none;
  const Item* item = ItemOf(text);
  return item != nullptr ? item->said : none;
}

gchar* GetText(AtkText* text, gint start, gint end) {
  const std::u32string& characters = TextOf(text);
  const auto length = static_cast<gint>(characters.size());
  if (end < 0 || end > length) end = length;
  if (start < 0) start = 0;
  if (start > end) start = end;
  return (g.g_strdup)(Utf8Of(std::u32string_view(characters).substr(static_cast<size_t>(start),
                                                                    static_cast<size_t>(end - start)))
                        .c_str());
}

gint CharacterCount(AtkText* text) { return static_cast<gint>(TextOf(text).size()); }

gunichar CharacterAt(AtkText* text, gint offset) {
  const std::u32string& characters = TextOf(text);
  if (offset < 0 || offset >= static_cast<gint>(characters.size())) return 0;
  return characters[static_cast<size_t>(offset)];
}

gint CaretOffset(AtkText*) { return -1; }

// A character, a word (between spaces) or, for anything larger, the whole line.
gchar* StringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  const std::u32string& bytes = TextOf(text);
  const auto length = static_cast<gint>(bytes.size());
  gint from = 0;
  gint to = length;
  if (offset < 0 || offset > length) {
    from = to = 0;
  } else if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    from = offset;
    to = offset < length ? offset + 1 : offset;
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    from = offset;
    while (from > 0 && bytes[static_cast<size_t>(from - 1)] != ' ') --from;
    to = offset;
    while (to < length && bytes[static_cast<size_t>(to)] != ' ') ++to;
  }
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = to;
  return GetText(text, from, to);
}

// The older question by boundary, which readers still ask: the same pieces as StringAt.
gchar* TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
  if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
  if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END) {
    granularity = ATK_TEXT_GRANULARITY_WORD;
  }
  return StringAt(text, offset, granularity, start, end);
}

// Each character drawn an equal share of the line's box (the screens' texts are in one face and
// size); the words that say what it means, the whole box.
void CharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                      AtkCoordType coordinates) {
  Box box{0, 0, -1, -1};
  const Item* item = ItemOf(text);
  if (item != nullptr && offset >= static_cast<gint>(item->text.size()) && offset < static_cast<gint>(item->said.size())) {
    box = item->box;
  } else if (item != nullptr && offset >= 0 && offset < static_cast<gint>(item->text.size())) {
    const int count = static_cast<int>(item->text.size());
    const int span = item->box.right - item->box.left + 1;
    box = Box{item->box.left + span * offset / count, item->box.top, item->box.left + span * (offset + 1) / count - 1,
              item->box.bottom};
  }
  const Placement where = CurrentPlacement();
  const Extents extents = coordinates == ATK_XY_SCREEN ? OnScreen(box, where) : InWindow(box, where);
  if (x != nullptr) *x = extents.x;
  if (y != nullptr) *y = extents.y;
  if (width != nullptr) *width = extents.width;
  if (height != nullptr) *height = extents.height;
}

// A range's box: the line's (readers ask it of a whole text, or of an empty range at its end).
void RangeExtents(AtkText* text, gint, gint, AtkCoordType coordinates, AtkTextRectangle* rectangle) {
  const Item* item = ItemOf(text);
  const Placement where = CurrentPlacement();
  const Box box = item != nullptr ? item->box : Box{0, 0, -1, -1};
  const Extents extents = coordinates == ATK_XY_SCREEN ? OnScreen(box, where) : InWindow(box, where);
  if (rectangle != nullptr) *rectangle = AtkTextRectangle{extents.x, extents.y, extents.width, extents.height};
}

// Every text is Romanian, said in the attribute screen readers pick a text's voice by (Orca reads a
// text's language there, not from the object's locale; the page says lang="ro" the same way).
AtkAttributeSet* RomanianAttributes() {
  auto* language = static_cast<AtkAttribute*>(g.g_malloc(sizeof(AtkAttribute)));
  language->name = (g.g_strdup)("language");
  language->value = (g.g_strdup)("ro");
  return g.g_slist_prepend(nullptr, language);
}

// One run: the whole text.
AtkAttributeSet* RunAttributes(AtkText* text, gint, gint* start, gint* end) {
  if (start != nullptr) *start = 0;
  if (end != nullptr) *end = static_cast<gint>(TextOf(text).size());
  return RomanianAttributes();
}

AtkAttributeSet* DefaultAttributes(AtkText*) { return RomanianAttributes(); }

void TextInit(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = GetText;
  text->get_character_count = CharacterCount;
  text->get_character_at_offset = CharacterAt;
  text->get_caret_offset = CaretOffset;
  text->get_string_at_offset = StringAt;
  text->get_text_at_offset = TextAt;
  text->get_character_extents = CharacterExtents;
  text->get_range_extents = RangeExtents;
  text->get_run_attributes = RunAttributes;
  text->get_default_attributes = DefaultAttributes;
}

// AtkUtil: the root, the toolkit's name, and the global event listeners through which the bridge
// hears our signals (emission hooks, as GTK installs them): "Toolkit:Type:signal".

guint AddListener(GSignalEmissionHook hook, const gchar* eventType) {
  const std::string event = eventType != nullptr ? eventType : "";
  const size_t first = event.find(':');
  const size_t second = first == std::string::npos ? std::string::npos : event.find(':', first + 1);
  if (second == std::string::npos) return 0;
  const std::string typeName = event.substr(first + 1, second - first - 1);
  const std::string signal = event.substr(second + 1);
  const GType type = g.g_type_from_name(typeName.c_str());
  if (type == 0) return 0;
  // A signal is known once its class or interface is; ours are, others may not be yet.
  if (g.g_type_fundamental(type) == G_TYPE_INTERFACE) {
    g.g_type_default_interface_ref(type);
  } else if (g.g_type_fundamental(type) == G_TYPE_OBJECT) {
    g.g_type_class_ref(type);
  }
  const guint signalId = g.g_signal_lookup(signal.c_str(), type);
  if (signalId == 0) return 0;
  const gulong hookId = g.g_signal_add_emission_hook(signalId, 0, hook, (g.g_strdup)(eventType), (g.g_free));
  const guint id = tree.nextListener++;
  tree.listeners[id] = {signalId, hookId};
  return id;
}

void RemoveListener(guint id) {
  const auto found = tree.listeners.find(id);
  if (found == tree.listeners.end()) return;
  g.g_signal_remove_emission_hook(found->second.first, found->second.second);
  tree.listeners.erase(found);
}

gboolean Announce(gpointer);

guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
  if (listener == nullptr) return 0;
  const guint id = tree.nextListener++;
  bridge.loop.keyListeners[id] = KeyListener{listener, data};
  bridge.hearing.store(true, std::memory_order_release);
  // The key listener is the bridge's last hook: it hears our signals from now on.
  GSource* source = g.g_idle_source_new();
  g.g_source_set_callback(source, Announce, nullptr, nullptr);
  g.g_source_attach(source, g.g_main_context_default());
  g.g_source_unref(source);
  return id;
}

void RemoveKeyListener(guint id) {
  if (bridge.loop.keyListeners.erase(id) != 0) ++bridge.loop.listenersGone;
  if (bridge.loop.keyListeners.empty()) bridge.hearing.store(false, std::memory_order_release);
}

AtkObject* Root() { return tree.application; }
const gchar* ToolkitName() { return "tabelul-periodic"; }
const gchar* ToolkitVersion() { return "1"; }

// --- Building the objects and following the screens ------------------------------------------------

GType Register(GType parent, const char* name, GClassInitFunc init) {
  GTypeInfo info{};
  info.class_size = sizeof(NodeClass);
  info.class_init = init;
  info.instance_size = sizeof(Node);
  return g.g_type_register_static(parent, name, &info, static_cast<GTypeFlags>(0));
}

void Implement(GType type, GType interface, GInterfaceInitFunc init) {
  GInterfaceInfo info{};
  info.interface_init = init;
  g.g_type_add_interface_static(type, interface, &info);
}

AtkObject* NewNode(GType type, Kind kind, int32_t index, AtkRole role, const std::string& name,
                   const std::string& description) {
  auto* object = AsAtk(g.g_object_new(type, nullptr));
  Node* node = AsNode(object);
  node->kind = kind;
  node->index = index;
  node->screen = tree.screen;
  g.atk_object_set_role(object, role);
  g.atk_object_set_name(object, name.c_str());
  if (!description.empty()) g.atk_object_set_description(object, description.c_str());
  return object;
}

void MakeTypes() {
  tree.nodeType = Register(g.atk_object_get_type(), "TabelulPeriodicAccessible", NodeClassInit);
  tree.frameType = Register(tree.nodeType, "TabelulPeriodicFrame", nullptr);
  Implement(tree.frameType, g.atk_component_get_type(), ComponentInit);
  Implement(tree.frameType, g.atk_window_get_type(), nullptr);
  tree.panelType = Register(tree.nodeType, "TabelulPeriodicScreen", nullptr);
  Implement(tree.panelType, g.atk_component_get_type(), ComponentInit);
  tree.controlType = Register(tree.nodeType, "TabelulPeriodicButton", nullptr);
  Implement(tree.controlType, g.atk_component_get_type(), ComponentInit);
  Implement(tree.controlType, g.atk_action_get_type(), ActionInit);
  tree.textType = Register(tree.nodeType, "TabelulPeriodicLabel", nullptr);
  Implement(tree.textType, g.atk_component_get_type(), ComponentInit);
  Implement(tree.textType, g.atk_text_get_type(), TextInit);

  auto* util = static_cast<AtkUtilClass*>(g.g_type_class_ref(g.atk_util_get_type()));
  util->add_global_event_listener = AddListener;
  util->remove_global_event_listener = RemoveListener;
  util->add_key_event_listener = AddKeyListener;
  util->remove_key_event_listener = RemoveKeyListener;
  util->get_root = Root;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
}

void MakeRoot(const std::string& caption) {
  tree.application = NewNode(tree.nodeType, Kind::kApplication, -1, ATK_ROLE_APPLICATION, "tabelul-periodic", "");
  tree.frame = NewNode(tree.frameType, Kind::kFrame, 0, ATK_ROLE_FRAME, caption, "");
  g.atk_object_set_parent(tree.frame, tree.application);
}

// The items of a screen's panel: the table's heading and one button a cell; the element screen's
// heading (the element's name), its nine texts and the way back.
std::vector<Item> ItemsOf(const ScreenDescription& description, std::string& headingName) {
  std::vector<Item> items;
  if (description.screen == Screen::kTable) {
    for (const DescribedText& text : description.texts) {
      headingName = cp1252::ToUtf8(text.text);
      items.push_back(Item{Kind::kHeading, text.text, text.box, {}, Characters(headingName)});
    }
    for (const DescribedCell& cell : description.cells) items.push_back(Item{Kind::kCell, "", cell.box, cell, {}});
  } else if (description.screen == Screen::kElement) {
    Item heading{Kind::kHeading, "", Box{0, 0, -1, -1}, {}, {}};
    for (const DescribedCell& cell : tree.tableCells) {
      if (cell.z == description.z) heading.cell = cell;
    }
    // No box: the line that shows the name is its label's, and mouse and flat review name what is
    // drawn (Orca takes the first child whose box holds the pointer).
    headingName = heading.cell.z != 0 ? CellName(heading.cell)
                                      : (description.texts.size() > 4 ? cp1252::ToUtf8(description.texts[4].text) : "");
    heading.text = cp1252::FromUtf8(headingName);
    heading.said = Characters(headingName);
    items.push_back(heading);
    for (const DescribedText& text : description.texts) {
      items.push_back(Item{Kind::kLabel, text.text, text.box, {}, Characters(LabelText(text.text))});
    }
    items.push_back(Item{Kind::kBack, "", kBackBox, {}, {}});
  }
  return items;
}

// Makes a screen's objects. The element screen's panel is a landmark named by the element: the
// focus goes to it on opening, and Orca then reads it with all its texts in their order, as it
// reads a dialog.
void Make(Screenful& screen, const ScreenDescription& description) {
  std::string headingName;
  screen.items = ItemsOf(description, headingName);
  screen.id = ++tree.screen;
  const bool table = description.screen == Screen::kTable;
  screen.panel = NewNode(tree.panelType, Kind::kPanel, 0, table ? ATK_ROLE_PANEL : ATK_ROLE_LANDMARK, headingName, "");
  g.atk_object_set_parent(screen.panel, tree.frame);
  for (size_t i = 0; i < screen.items.size(); ++i) {
    const Item& item = screen.items[i];
    const auto index = static_cast<int32_t>(i);
    AtkObject* child = nullptr;
    switch (item.kind) {
      case Kind::kCell:
        child = NewNode(tree.controlType, Kind::kCell, index, ATK_ROLE_PUSH_BUTTON, CellName(item.cell),
                        CellDescription(item.cell));
        break;
      case Kind::kBack:
        child = NewNode(tree.controlType, Kind::kBack, index, ATK_ROLE_PUSH_BUTTON, "\xC3\x8Enapoi la tabel", "");
        break;
      case Kind::kHeading:
        child = NewNode(tree.textType, Kind::kHeading, index, ATK_ROLE_HEADING, table ? cp1252::ToUtf8(item.text) : headingName,
                        "");
        break;
      default:
        child = NewNode(tree.textType, Kind::kLabel, index, ATK_ROLE_LABEL, LabelText(item.text),
                        ElementTextDescription(item.text));
        break;
    }
    g.atk_object_set_parent(child, screen.panel);
    screen.children.push_back(child);
  }
}

// Lets a screen's objects go: they answer as defunct from now on, and the bridge forgets them.
void LetGo(Screenful& screen) {
  if (screen.id == 0) return;
  std::vector<AtkObject*> children = std::move(screen.children);
  AtkObject* panel = screen.panel;
  screen = Screenful{};
  for (AtkObject* child : children) g.atk_object_notify_state_change(child, ATK_STATE_DEFUNCT, TRUE);
  g.atk_object_notify_state_change(panel, ATK_STATE_DEFUNCT, TRUE);
  for (AtkObject* child : children) (g.g_object_unref)(child);
  (g.g_object_unref)(panel);
}

// The object that takes the focus on a screen: on the table the element that was open last (H at
// first); on the element screen its panel.
AtkObject* FocusOf(const Screenful& screen, bool table) {
  if (!table) return screen.panel;
  AtkObject* focus = nullptr;
  for (size_t i = 0; i < screen.items.size(); ++i) {
    if (screen.items[i].kind != Kind::kCell) continue;
    if (focus == nullptr || screen.items[i].cell.z == tree.lastElement) focus = screen.children[i];
  }
  return focus;
}

// Changes what the frame holds, as GTK does when a window's content changes: the old screen's
// panel is removed and the new one's added, and the focus goes to the new screen's main object, so
// that a screen reader reads what opened.
// How long a return by a click over the cell that takes the focus waits for the screen reader to
// have handled the press, at most.
constexpr unsigned kFocusWaitMs = 300;

// Whether the latest press lies on this box, recently, and no screen reader has asked what is there
// since: one that handles it after the focus came takes the focused object there for the clicked
// one and says nothing (Orca 43).
bool PressUnseenOn(const Box& box) {
  std::lock_guard lock(bridge.press.lock);
  return bridge.press.any && !bridge.press.seen &&
         KeyHold::Clock::now() - bridge.press.when < std::chrono::seconds(1) && bridge.press.x >= box.left &&
         bridge.press.x <= box.right && bridge.press.y >= box.top && bridge.press.y <= box.bottom;
}

gboolean FocusDeferred(gpointer) {
  AtkObject* focus = bridge.loop.deferred;
  bridge.loop.deferred = nullptr;
  if (focus != nullptr && shown == &tableScreen && ScreenOf(focus) == &tableScreen) {
    tree.focus = focus;
    g.atk_object_notify_state_change(focus, ATK_STATE_FOCUSED, TRUE);
  }
  return G_SOURCE_REMOVE;
}

void Show(const ScreenDescription& description) {
  Screenful* before = shown;
  bridge.loop.deferred = nullptr;
  if (tree.focus != nullptr) g.atk_object_notify_state_change(tree.focus, ATK_STATE_FOCUSED, FALSE);
  tree.focus = nullptr;
  Screenful* next = nullptr;
  if (description.screen == Screen::kTable) {
    if (tableScreen.id == 0 || description.cells != tree.tableCells) {
      if (before == &tableScreen) {
        g.g_signal_emit_by_name(tree.frame, "children-changed::remove", 0U, tableScreen.panel);
        before = nullptr;
      }
      LetGo(tableScreen);
      tree.tableCells = description.cells;
      Make(tableScreen, description);
    }
    next = &tableScreen;
  } else if (description.screen == Screen::kElement) {
    if (before == &elementScreen) {
      g.g_signal_emit_by_name(tree.frame, "children-changed::remove", 0U, elementScreen.panel);
      before = nullptr;
    }
    LetGo(elementScreen);
    Make(elementScreen, description);
    tree.lastElement = description.z;
    next = &elementScreen;
  }
  shown = next;
  if (before != nullptr && before != next) g.g_signal_emit_by_name(tree.frame, "children-changed::remove", 0U, before->panel);
  if (next != nullptr && next != before) g.g_signal_emit_by_name(tree.frame, "children-changed::add", 0U, next->panel);
  bridge.elementShown.store(next == &elementScreen, std::memory_order_release);
  if (next != nullptr) {
    AtkObject* focus = FocusOf(*next, next == &tableScreen);
    const Item* item = focus != nullptr ? ItemOf(focus) : nullptr;
    if (before == &elementScreen && next == &tableScreen && item != nullptr && PressUnseenOn(item->box)) {
      // Back by a click on that very cell: its focus comes once the press was handled.
      bridge.loop.deferred = focus;
      GSource* source = g.g_timeout_source_new(kFocusWaitMs);
      g.g_source_set_callback(source, FocusDeferred, nullptr, nullptr);
      g.g_source_attach(source, g.g_main_context_default());
      g.g_source_unref(source);
    } else {
      tree.focus = focus;
      if (tree.focus != nullptr) g.atk_object_notify_state_change(tree.focus, ATK_STATE_FOCUSED, TRUE);
    }
  }
  // The element screen left stays, not showing, until the next one is made: a screen reader that
  // still has it as its focus while it takes in the change (Orca, handling the very click that
  // went back) would otherwise find its focus dead, take the new one silently, and say nothing.
}

// Shows the latest description if it is not shown yet (the bridge's thread).
gboolean Update(gpointer) {
  bridge.updatePending.store(false, std::memory_order_release);
  if (bridge.closed.load(std::memory_order_acquire)) return G_SOURCE_REMOVE;
  uint32_t version = 0;
  const ScreenDescription description = CurrentDescription(&version);
  if (!tree.shownAny || version != tree.shownVersion) {
    tree.shownAny = true;
    tree.shownVersion = version;
    Show(description);
    TrimSoon();
  }
  return G_SOURCE_REMOVE;
}

// Tells the frame's activation as GTK's windows do: the state and the window's own signal.
// The focused object follows, as in a GTK window: a screen reader speaks the window, then the focus.
void TellActivation(bool active) {
  bridge.loop.shownActive = active;
  if (!active && tree.focus != nullptr) g.atk_object_notify_state_change(tree.focus, ATK_STATE_FOCUSED, FALSE);
  g.atk_object_notify_state_change(tree.frame, ATK_STATE_ACTIVE, active ? TRUE : FALSE);
  g.g_signal_emit_by_name(tree.frame, active ? "activate" : "deactivate");
  if (active && tree.focus != nullptr) g.atk_object_notify_state_change(tree.focus, ATK_STATE_FOCUSED, TRUE);
}

gboolean UpdateActivation(gpointer) {
  bridge.activationPending.store(false, std::memory_order_release);
  const bool active = bridge.windowActive.load(std::memory_order_acquire);
  if (active != bridge.loop.shownActive) TellActivation(active);
  return G_SOURCE_REMOVE;
}

// The bridge hooks its listeners in only once the registry has answered it, on the loop: what was
// told before went unheard, so the window's activation and focus are told again.
gboolean Announce(gpointer) {
  if (bridge.windowActive.load(std::memory_order_acquire)) TellActivation(true);
  return G_SOURCE_REMOVE;
}

// --- Keys --------------------------------------------------------------------------------------------
// The window thread holds each key (KeyHold) and queues it here; the loop asks the listeners and
// gives the verdict. A keeper thread lets through the keys whose verdict is overdue.
//
// A listener that does not answer holds up the loop (atk-bridge waits on D-Bus inside the call), so
// it costs one deadline: the keys behind the overdue one go with it (KeyHold::Expire), the keys that
// come while the call still hangs go through at once, and none of them is asked about afterwards, so
// a screen reader that recovers hears no burst of keys the program has already acted on. Only a
// release whose press the listeners heard is still told (not judged), so that they do not think the
// key is down for ever. (at-spi2-registryd answers for a listener that hangs after half a second:
// a key asked meanwhile still reaches it late; keys are not left unasked on a slow answer, since a
// screen reader that is merely busy would then lose its keys to the program.)

// How many keys may wait to be asked about; beyond that a key goes through unasked.
constexpr size_t kAskedBound = 32;

// Whether the listeners hang on a key already let through (any thread).
bool Stalled() {
  const uint64_t now = bridge.asking.load(std::memory_order_acquire);
  return now != 0 && !bridge.hold.Pending(now);
}

bool CallListeners(const KeyStroke& stroke) {
  AtkKeyEventStruct event{};
  event.type = stroke.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  event.state = stroke.state;
  event.keyval = stroke.keysym;
  event.length = static_cast<gint>(stroke.text.size());
  event.string = const_cast<gchar*>(stroke.text.c_str());
  event.keycode = stroke.keycode;
  event.timestamp = stroke.time;
  if (stroke.press) {
    bridge.loop.downForListeners.insert(stroke.keycode);
  } else {
    bridge.loop.downForListeners.erase(stroke.keycode);
  }
  // As GTK does: every listener hears the key; one that consumes it keeps it from the program. A
  // listener may remove itself while it is called.
  const std::map<guint, KeyListener> listeners = bridge.loop.keyListeners;
  const uint64_t gone = bridge.loop.listenersGone;
  bool consumed = false;
  for (const auto& [id, listener] : listeners) consumed = listener.listener(&event, listener.data) != FALSE || consumed;
  // A screen reader that ends (crashes, is killed) while it is asked never answers: the registry says
  // "not consumed" for it, and atk-bridge, which serves the bus while it waits, removes its listener
  // first. The press was the screen reader's to judge; giving it to the program would end the program
  // (any key does), so it stays the screen reader's, with its repeats and release.
  if (stroke.press && bridge.loop.listenersGone != gone) return true;
  return consumed;
}

// One key a dispatch, so that screen changes queued meanwhile are told between keys.
gboolean JudgeKeys(gpointer) {
  Asked next;
  bool more = false;
  {
    std::lock_guard lock(bridge.keys.lock);
    if (bridge.keys.asked.empty()) {
      bridge.judgePending.store(false, std::memory_order_release);
      return G_SOURCE_REMOVE;
    }
    next = std::move(bridge.keys.asked.front());
    bridge.keys.asked.pop_front();
    more = !bridge.keys.asked.empty();
  }
  if (bridge.hold.Pending(next.number)) {
    bridge.asking.store(next.number, std::memory_order_release);
    const bool consumed = CallListeners(next.stroke);
    bridge.asking.store(0, std::memory_order_release);
    bridge.hold.Verdict(next.number, consumed);
  } else if (!next.stroke.press && bridge.loop.downForListeners.contains(next.stroke.keycode)) {
    CallListeners(next.stroke);  // settled already: told, not judged
  }
  if (more) return G_SOURCE_CONTINUE;
  std::lock_guard lock(bridge.keys.lock);
  if (!bridge.keys.asked.empty()) return G_SOURCE_CONTINUE;
  bridge.judgePending.store(false, std::memory_order_release);
  return G_SOURCE_REMOVE;
}

// The keeper: wakes at the next deadline of a held key, or when a key is asked about.
void Keep() {
  std::unique_lock lock(bridge.keys.lock);
  while (!bridge.keys.closed) {
    const uint64_t seen = bridge.keys.count;
    lock.unlock();
    const std::optional<KeyHold::Clock::time_point> next = bridge.hold.Expire(KeyHold::Clock::now());
    lock.lock();
    const auto woken = [&] { return bridge.keys.closed || bridge.keys.count != seen; };
    if (next) {
      bridge.keys.signal.wait_until(lock, *next, woken);
    } else {
      bridge.keys.signal.wait(lock, woken);
    }
  }
}

// Drops what is held (the window closes) and ends the keeper; keys go through unasked from now on.
void CloseKeys() {
  std::thread ending;
  {
    std::lock_guard lock(bridge.keys.lock);
    bridge.keys.closed = true;
    bridge.keys.asked.clear();
    ending = std::move(bridge.keys.keeper);
  }
  bridge.hearing.store(false, std::memory_order_release);
  bridge.keys.signal.notify_all();
  if (ending.joinable()) ending.join();
  bridge.hold.Discard();
}

// --- The thread --------------------------------------------------------------------------------------

// Puts a function on the loop (any thread; the caller holds the gate and has seen `serving`).
void OnLoop(GSourceFunc function) {
  GSource* source = g.g_idle_source_new();
  g.g_source_set_callback(source, function, nullptr, nullptr);
  g.g_source_attach(source, g.g_main_context_default());
  g.g_source_unref(source);
}

gboolean QuitLoop(gpointer) {
  g.g_main_loop_quit(bridge.gate.mainLoop);  // set before the loop first ran, never changed after
  return G_SOURCE_REMOVE;
}

// The process ends without CloseGraph (or from another thread than the program's): the bridge stops
// before anything static goes away. Registered after the window's own hook, so it runs first.
void StopAtExit() { Stop(); }

// Sets up the objects and the bridge once per process; false when there is no accessibility bus.
bool Build(const std::string& caption) {
  Bridge::OfTheLoop& own = bridge.loop;
  if (own.built) return true;
  if (!own.loaded) {
    if (!g.Load()) {
      SayOnce("cannot load libatk-bridge-2.0.so.0; going on without it");
      return false;
    }
    own.loaded = true;
    g.g_log_set_default_handler(QuietLog, nullptr);
    MakeTypes();
    MakeRoot(caption);
    Update(nullptr);  // the children exist before the bridge first walks them
  }
  if (g.atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    SayOnce("the accessibility bus cannot be reached; going on without it");
    return false;
  }
  // atk-bridge has its own exit hook (it removes its socket, reading what this thread wrote): the
  // bridge stops before it, as it does before the window's.
  std::atexit(StopAtExit);
  own.built = true;
  return true;
}

// The bridge serves on GLib's default context, which our thread alone runs: no other part of the
// program uses GLib. A second start serves the same objects and listeners again.
void Serve(const std::string& caption) {
  // Not built once stopped: the process may be ending meanwhile (Stop waits only a short while).
  if (DesktopAsks() && !bridge.closed.load(std::memory_order_acquire) && Build(caption)) {
    bool serving = false;
    {
      std::lock_guard lock(bridge.gate.lock);
      if (bridge.gate.mainLoop == nullptr) bridge.gate.mainLoop = g.g_main_loop_new(g.g_main_context_default(), FALSE);
      serving = bridge.gate.serving = !bridge.gate.stopping;
    }
    if (serving) {
      bridge.hearing.store(!bridge.loop.keyListeners.empty(), std::memory_order_release);
      Update(nullptr);  // a screen published while the bridge started
      UpdateActivation(nullptr);
      g.g_main_loop_run(bridge.gate.mainLoop);
    }
    std::lock_guard lock(bridge.gate.lock);
    bridge.gate.serving = false;
    bridge.hearing.store(false, std::memory_order_release);
  }
  std::lock_guard lock(bridge.life.doneLock);
  bridge.life.done = true;
  bridge.life.doneSignal.notify_all();
}

// Every new mouse press (the recording thread): noted for the return's focus; a left press on the
// way back, while a screen reader listens and the element screen is shown, counts as the right
// click that goes back (as a screen reader's click there means it). Nothing changes otherwise.
bool OnPress(uint16_t x, uint16_t y, uint16_t buttons) {
  {
    std::lock_guard lock(bridge.press.lock);
    bridge.press.any = true;
    bridge.press.when = KeyHold::Clock::now();
    bridge.press.x = x;
    bridge.press.y = y;
    bridge.press.seen = false;
  }
  return (buttons & 1) != 0 && bridge.hearing.load(std::memory_order_acquire) &&
         bridge.elementShown.load(std::memory_order_acquire) && x >= kBackBox.left && x <= kBackBox.right &&
         y >= kBackBox.top && y <= kBackBox.bottom;
}



}  // namespace

void Start(std::string_view caption) {
  if (bridge.life.thread.joinable() || bridge.life.abandoned) return;
  const char* noBridge = std::getenv("NO_AT_BRIDGE");  // the toolkits' switch to keep the bridge off
  if (noBridge != nullptr && std::strcmp(noBridge, "1") == 0) return;
  if (!NamesABus(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) return;
  static const bool exitHookSet = std::atexit(StopAtExit) == 0;
  (void)exitHookSet;
  {
    std::lock_guard lock(bridge.gate.lock);
    bridge.gate.stopping = false;
  }
  {
    std::lock_guard lock(bridge.keys.lock);
    bridge.keys.closed = false;
  }
  {
    std::lock_guard lock(bridge.life.doneLock);
    bridge.life.done = false;
  }
  bridge.closed.store(false, std::memory_order_release);
  input::WatchPresses(OnPress);
  bridge.life.thread = std::thread([caption = cp1252::ToUtf8(caption)] { Serve(caption); });
}

void Placed(const Placement& where) {
  std::lock_guard lock(bridge.where.lock);
  bridge.where.placement = where;
}

void Moved(int x, int y) {
  std::lock_guard lock(bridge.where.lock);
  bridge.where.placement.windowX = x;
  bridge.where.placement.windowY = y;
}

void Activated(bool active) {
  bridge.windowActive.store(active, std::memory_order_release);
  if (!active) bridge.hold.ForgetPresses();  // the keys' releases go to the window with the focus
  std::lock_guard lock(bridge.gate.lock);
  if (!bridge.gate.serving || bridge.activationPending.exchange(true, std::memory_order_acq_rel)) return;
  OnLoop(UpdateActivation);
}

void Described() {
  std::lock_guard lock(bridge.gate.lock);
  if (!bridge.gate.serving || bridge.updatePending.exchange(true, std::memory_order_acq_rel)) return;
  OnLoop(Update);
}

KeyHold& Keys() { return bridge.hold; }

bool HearsKeys() { return bridge.hearing.load(std::memory_order_acquire); }

void JudgeKey(uint64_t number, const KeyStroke& stroke) {
  bool queued = false;
  {
    std::lock_guard lock(bridge.keys.lock);
    if (!bridge.keys.closed && bridge.keys.asked.size() < kAskedBound) {
      bridge.keys.asked.push_back(Asked{number, stroke});
      ++bridge.keys.count;
      if (!bridge.keys.keeper.joinable()) bridge.keys.keeper = std::thread(Keep);
      queued = true;
    }
  }
  // Stopped, too many waiting, or the listeners hang: this one goes now (still queued, so that a
  // release reaches listeners that heard its press).
  if (!queued || Stalled()) bridge.hold.Verdict(number, false);
  if (!queued) return;
  bridge.keys.signal.notify_all();
  std::lock_guard lock(bridge.gate.lock);
  // Without a loop to serve it the key waits for its deadline, like one the listeners do not answer.
  if (bridge.gate.serving && !bridge.judgePending.exchange(true, std::memory_order_acq_rel)) OnLoop(JudgeKeys);
}

void Stop() {
  input::WatchPresses(nullptr);
  CloseKeys();
  bridge.closed.store(true, std::memory_order_release);
  std::thread& thread = bridge.life.thread;
  if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return;
  {
    std::lock_guard lock(bridge.gate.lock);
    bridge.gate.stopping = true;
    if (bridge.gate.serving) OnLoop(QuitLoop);
  }
  std::unique_lock lock(bridge.life.doneLock);
  if (bridge.life.doneSignal.wait_for(lock, kStopWait, [] { return bridge.life.done; })) {
    lock.unlock();
    thread.join();
  } else {
    // Still waiting on the desktop's buses: it finds the bridge whole whenever it comes back (the
    // bridge is never destroyed), and touches none of the program's state (`closed`).
    thread.detach();
    bridge.life.abandoned = true;
  }
}

}  // namespace display::access
