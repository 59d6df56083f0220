// A virtual pointer and keyboard on a wlroots compositor (its zwlr_virtual_pointer_v1 and
// zwp_virtual_keyboard_v1 protocols): real input for the Wayland end-to-end tests, as xdotool gives
// on X. Debian has no tool for it.
//   winput WIDTH HEIGHT COMMAND...   with commands: move X Y (in a WIDTH x HEIGHT frame over the
//   whole layout), press BUTTON, release BUTTON (left or right), keyboard (the seat gets a keyboard
//   with a US layout, kept until the end), key CODE (a Linux key code pressed and released),
//   sleep MILLISECONDS.
// Each command is sent and answered before the next; status 0 when all were.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The protocol's two interfaces, as its description gives them: requests only, in its order.
const wl_interface* const kNone[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", const_cast<const wl_interface**>(kNone)},
    {"motion_absolute", "uuuuu", const_cast<const wl_interface**>(kNone)},
    {"button", "uuu", const_cast<const wl_interface**>(kNone)},
    {"axis", "uuf", const_cast<const wl_interface**>(kNone)},
    {"frame", "", const_cast<const wl_interface**>(kNone)},
    {"axis_source", "u", const_cast<const wl_interface**>(kNone)},
    {"axis_stop", "uu", const_cast<const wl_interface**>(kNone)},
    {"axis_discrete", "uufi", const_cast<const wl_interface**>(kNone)},
    {"destroy", "", const_cast<const wl_interface**>(kNone)},
};
const wl_interface kPointer = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointer};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kManager = {"zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", const_cast<const wl_interface**>(kNone)},
    {"key", "uuu", const_cast<const wl_interface**>(kNone)},
    {"modifiers", "uuuu", const_cast<const wl_interface**>(kNone)},
    {"destroy", "", const_cast<const wl_interface**>(kNone)},
};
const wl_interface kKeyboard = {"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0, nullptr};
const wl_interface* kCreateKeyboardTypes[] = {&wl_seat_interface, &kKeyboard};
const wl_message kKeyboardManagerRequests[] = {{"create_virtual_keyboard", "on", kCreateKeyboardTypes}};
const wl_interface kKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1, kKeyboardManagerRequests, 0, nullptr};

enum Request : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kDestroy = 8 };
enum KeyboardRequest : uint32_t { kKeymap = 0, kKey = 1, kKeyboardDestroy = 3 };

// The compositor compiles it with the system's layouts.
constexpr char kKeymapText[] =
    "xkb_keymap { xkb_keycodes { include \"evdev+aliases(qwerty)\" }; xkb_types { include \"complete\" };\n"
    "xkb_compat { include \"complete\" }; xkb_symbols { include \"pc+us+inet(evdev)\" }; };\n";

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
  wl_proxy* keyboardManager = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && g->seat == nullptr) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kManager.name) == 0) {
    g->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
  } else if (std::strcmp(interface, kKeyboardManager.name) == 0) {
    g->keyboardManager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kKeyboardManager, 1));
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {Global, GlobalRemove};

uint32_t Now() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int Fail(const char* what) {
  std::fprintf(stderr, "winput: %s\n", what);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: winput WIDTH HEIGHT COMMAND...");
  const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("no Wayland display");
  Globals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &g);
  wl_display_roundtrip(display);
  if (g.manager == nullptr) return Fail("the compositor offers no virtual pointer");
  wl_proxy* pointer = wl_proxy_marshal_constructor(g.manager, 0, &kPointer, g.seat, nullptr);
  wl_proxy* keyboard = nullptr;
  for (int i = 3; i < argc; ++i) {
    const std::string command = argv[i];
    const bool hasOne = i + 1 < argc, hasTwo = i + 2 < argc;
    if (command == "move" && hasTwo) {
      const auto x = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
      const auto y = static_cast<uint32_t>(std::strtoul(argv[i + 2], nullptr, 10));
      wl_proxy_marshal(pointer, kMotionAbsolute, Now(), x, y, width, height);
      i += 2;
    } else if ((command == "press" || command == "release") && hasOne) {
      const std::string button = argv[++i];
      const uint32_t code = button == "left" ? BTN_LEFT : button == "right" ? BTN_RIGHT : 0;
      if (code == 0) return Fail("buttons are left and right");
      wl_proxy_marshal(pointer, kButton, Now(), code,
                       static_cast<uint32_t>(command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                                : WL_POINTER_BUTTON_STATE_RELEASED));
    } else if (command == "keyboard" && keyboard == nullptr) {
      if (g.keyboardManager == nullptr || g.seat == nullptr) return Fail("the compositor offers no virtual keyboard");
      keyboard = wl_proxy_marshal_constructor(g.keyboardManager, 0, &kKeyboard, g.seat, nullptr);
      const int fd = memfd_create("keymap", MFD_CLOEXEC);
      if (fd < 0 || write(fd, kKeymapText, sizeof kKeymapText) != static_cast<ssize_t>(sizeof kKeymapText)) {
        return Fail("no keymap");
      }
      wl_proxy_marshal(keyboard, kKeymap, static_cast<uint32_t>(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1), fd,
                       static_cast<uint32_t>(sizeof kKeymapText));
      close(fd);
      if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
      continue;
    } else if (command == "key" && hasOne && keyboard != nullptr) {
      const auto code = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      wl_proxy_marshal(keyboard, kKey, Now(), code, static_cast<uint32_t>(WL_KEYBOARD_KEY_STATE_PRESSED));
      wl_proxy_marshal(keyboard, kKey, Now(), code, static_cast<uint32_t>(WL_KEYBOARD_KEY_STATE_RELEASED));
      if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
      continue;
    } else if (command == "sleep" && hasOne) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoul(argv[++i], nullptr, 10)));
      continue;
    } else {
      return Fail(("unknown command: " + command).c_str());
    }
    wl_proxy_marshal(pointer, kFrame);
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
  }
  wl_proxy_marshal(pointer, kDestroy);
  wl_proxy_destroy(pointer);
  if (keyboard != nullptr) {
    wl_proxy_marshal(keyboard, kKeyboardDestroy);
    wl_proxy_destroy(keyboard);
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
