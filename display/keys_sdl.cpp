// The key queue's entries for SDL key presses, by key code and modifiers.
#include "display/keys_sdl.h"


#include <algorithm>
#include <iterator>

namespace display::keys {
namespace {

constexpr Entry E(int code) { return entries::Extended(code); }

struct KeyCodes {
  SDL_Keycode key;
  Entry plain, shift, ctrl, alt;
};

// Keys that yield no text, whatever the modifiers.
constexpr KeyCodes kKeys[] = {
    {SDLK_RETURN, 13, 13, 10, E(28)},
    {SDLK_KP_ENTER, 13, 13, 10, E(166)},
    {SDLK_ESCAPE, 27, 27, 27, E(1)},
    {SDLK_BACKSPACE, 8, 8, 127, E(14)},
    {SDLK_TAB, 9, E(15), E(148), E(165)},
    {SDLK_HOME, E(71), E(71), E(119), E(151)},
    {SDLK_UP, E(72), E(72), E(141), E(152)},
    {SDLK_PAGEUP, E(73), E(73), E(132), E(153)},
    {SDLK_LEFT, E(75), E(75), E(115), E(155)},
    {SDLK_RIGHT, E(77), E(77), E(116), E(157)},
    {SDLK_END, E(79), E(79), E(117), E(159)},
    {SDLK_DOWN, E(80), E(80), E(145), E(160)},
    {SDLK_PAGEDOWN, E(81), E(81), E(118), E(161)},
    {SDLK_INSERT, E(82), E(82), E(146), E(162)},
    {SDLK_DELETE, E(83), E(83), E(147), E(163)},
    {SDLK_F1, E(59), E(84), E(94), E(104)},
    {SDLK_F2, E(60), E(85), E(95), E(105)},
    {SDLK_F3, E(61), E(86), E(96), E(106)},
    {SDLK_F4, E(62), E(87), E(97), E(107)},  // Alt+F4 is the close request's entry
    {SDLK_F5, E(63), E(88), E(98), E(108)},
    {SDLK_F6, E(64), E(89), E(99), E(109)},
    {SDLK_F7, E(65), E(90), E(100), E(110)},
    {SDLK_F8, E(66), E(91), E(101), E(111)},
    {SDLK_F9, E(67), E(92), E(102), E(112)},
    {SDLK_F10, E(68), E(93), E(103), E(113)},
    {SDLK_F11, E(133), E(135), E(137), E(139)},
    {SDLK_F12, E(134), E(136), E(138), E(140)},
    {SDLK_PAUSE, E(69), E(69), E(69), E(69)},
    {SDLK_APPLICATION, E(93), E(93), E(93), E(93)},  // the context-menu key acts as Shift+F10
};

// Keypad keys that move the cursor while Num Lock is off (or Shift inverts it), and type their
// digit otherwise; the digit then comes as text.
struct KeypadKey {
  SDL_Keycode key;
  SDL_Keycode cursor;  // the cursor key it stands for
};
constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP},   {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_5, 0},         {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_1, SDLK_END},  {SDLK_KP_2, SDLK_DOWN}, {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_PERIOD, SDLK_DELETE}};

// Keypad operators: text alone, entries of their own with Ctrl or Alt.
constexpr KeyCodes kKeypadOperators[] = {
    {SDLK_KP_DIVIDE, 0, 0, E(149), E(164)},
    {SDLK_KP_MULTIPLY, 0, 0, E(150), E(55)},
    {SDLK_KP_MINUS, 0, 0, E(142), E(74)},
    {SDLK_KP_PLUS, 0, 0, E(144), E(78)},
};

Entry Pick(const KeyCodes& codes, bool shift, bool ctrl, bool alt) {
  return alt ? codes.alt : ctrl ? codes.ctrl : shift ? codes.shift : codes.plain;
}

template <typename Table>
const auto* Find(const Table& table, SDL_Keycode key) {
  const auto at = std::find_if(std::begin(table), std::end(table), [&](const auto& row) { return row.key == key; });
  return at == std::end(table) ? nullptr : &*at;
}

}  // namespace

Entry EntryForKey(SDL_Keycode key, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  if (const KeyCodes* row = Find(kKeys, key)) return Pick(*row, shift, ctrl, alt);
  if (const KeyCodes* row = Find(kKeypadOperators, key)) return Pick(*row, shift, ctrl, alt);
  if (const KeypadKey* pad = Find(kKeypad, key)) {
    const KeyCodes* cursor = Find(kKeys, pad->cursor);  // none for keypad 5
    if (alt) return cursor != nullptr ? cursor->alt : 0;
    if (ctrl) return cursor != nullptr ? cursor->ctrl : E(143);
    if (((mod & KMOD_NUM) != 0) != shift) return 0;  // types its digit, which comes as text
    return cursor != nullptr ? cursor->plain : E(76);
  }
  // Printable keys. Only the left Alt makes combinations: the right one is AltGr on many layouts,
  // where it types characters.
  if (key < 0 || key > 0x7F) return 0;
  return entries::PrintableEntry(static_cast<uint32_t>(key), ctrl, (mod & KMOD_LALT) != 0);
}

bool IsSilent(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_MODE:  // AltGr on some layouts
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
    case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_PRINTSCREEN:
      return true;
    default:
      return false;
  }
}

// Its scan code as an extended code: the entry only has to be there, the program reads none.
Entry UntypedEntry(SDL_Scancode scancode) { return E(static_cast<int>(scancode) & 0xFF); }

}  // namespace display::keys
