// The key queue's entries for X key presses, by keysym and modifier state.
#include "display/keys_x11.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace display::xkeys {
namespace {

constexpr Entry E(int code) { return entries::Extended(code); }

struct KeyCodes {
  uint32_t key;
  Entry plain, shift, ctrl, alt;
};

// Keys that yield no text, whatever the modifiers.
constexpr KeyCodes kKeys[] = {
    {XK_Return, 13, 13, 10, E(28)},
    {XK_KP_Enter, 13, 13, 10, E(166)},
    {XK_Escape, 27, 27, 27, E(1)},
    {XK_BackSpace, 8, 8, 127, E(14)},
    {XK_Tab, 9, E(15), E(148), E(165)},
    {XK_ISO_Left_Tab, E(15), E(15), E(148), E(165)},  // Shift+Tab on a layout whose first level has it
    {XK_Home, E(71), E(71), E(119), E(151)},
    {XK_Up, E(72), E(72), E(141), E(152)},
    {XK_Prior, E(73), E(73), E(132), E(153)},
    {XK_Left, E(75), E(75), E(115), E(155)},
    {XK_Right, E(77), E(77), E(116), E(157)},
    {XK_End, E(79), E(79), E(117), E(159)},
    {XK_Down, E(80), E(80), E(145), E(160)},
    {XK_Next, E(81), E(81), E(118), E(161)},
    {XK_Insert, E(82), E(82), E(146), E(162)},
    {XK_Delete, E(83), E(83), E(147), E(163)},
    {XK_F1, E(59), E(84), E(94), E(104)},
    {XK_F2, E(60), E(85), E(95), E(105)},
    {XK_F3, E(61), E(86), E(96), E(106)},
    {XK_F4, E(62), E(87), E(97), E(107)},  // Alt+F4 is the close request's entry
    {XK_F5, E(63), E(88), E(98), E(108)},
    {XK_F6, E(64), E(89), E(99), E(109)},
    {XK_F7, E(65), E(90), E(100), E(110)},
    {XK_F8, E(66), E(91), E(101), E(111)},
    {XK_F9, E(67), E(92), E(102), E(112)},
    {XK_F10, E(68), E(93), E(103), E(113)},
    {XK_F11, E(133), E(135), E(137), E(139)},
    {XK_F12, E(134), E(136), E(138), E(140)},
    {XK_Pause, E(69), E(69), E(69), E(69)},
    {XK_Break, E(69), E(69), E(69), E(69)},
    {XK_Menu, E(93), E(93), E(93), E(93)},  // the context-menu key acts as Shift+F10
};

// Keypad keys: they move the cursor while Num Lock is off (or Shift inverts it), and type their digit
// otherwise; the digit then comes as text. A keymap gives either symbol at the first level.
struct KeypadKey {
  uint32_t cursorSym, digitSym;
  uint32_t cursor;  // the cursor key it stands for; 0 for the middle key
};
constexpr KeypadKey kKeypad[] = {
    {XK_KP_Home, XK_KP_7, XK_Home},    {XK_KP_Up, XK_KP_8, XK_Up},       {XK_KP_Prior, XK_KP_9, XK_Prior},
    {XK_KP_Left, XK_KP_4, XK_Left},    {XK_KP_Begin, XK_KP_5, 0},        {XK_KP_Right, XK_KP_6, XK_Right},
    {XK_KP_End, XK_KP_1, XK_End},      {XK_KP_Down, XK_KP_2, XK_Down},   {XK_KP_Next, XK_KP_3, XK_Next},
    {XK_KP_Insert, XK_KP_0, XK_Insert}, {XK_KP_Delete, XK_KP_Decimal, XK_Delete},
    {XK_KP_Delete, XK_KP_Separator, XK_Delete}};

// Keypad operators: text alone, entries of their own with Ctrl or Alt.
constexpr KeyCodes kKeypadOperators[] = {
    {XK_KP_Divide, 0, 0, E(149), E(164)},
    {XK_KP_Multiply, 0, 0, E(150), E(55)},
    {XK_KP_Subtract, 0, 0, E(142), E(74)},
    {XK_KP_Add, 0, 0, E(144), E(78)},
};

Entry Pick(const KeyCodes& codes, bool shift, bool ctrl, bool alt) {
  return alt ? codes.alt : ctrl ? codes.ctrl : shift ? codes.shift : codes.plain;
}

const KeyCodes* Find(const KeyCodes* begin, const KeyCodes* end, uint32_t key) {
  const KeyCodes* at = std::find_if(begin, end, [&](const KeyCodes& row) { return row.key == key; });
  return at == end ? nullptr : at;
}

const KeyCodes* FindKey(uint32_t key) { return Find(std::begin(kKeys), std::end(kKeys), key); }

}  // namespace

Entry EntryForKey(uint32_t keysym, unsigned state, unsigned numLock) {
  const bool shift = (state & ShiftMask) != 0, ctrl = (state & ControlMask) != 0, alt = (state & Mod1Mask) != 0;
  if (const KeyCodes* row = FindKey(keysym)) return Pick(*row, shift, ctrl, alt);
  if (const KeyCodes* row = Find(std::begin(kKeypadOperators), std::end(kKeypadOperators), keysym)) {
    return Pick(*row, shift, ctrl, alt);
  }
  const auto pad = std::find_if(std::begin(kKeypad), std::end(kKeypad),
                                [&](const KeypadKey& k) { return k.cursorSym == keysym || k.digitSym == keysym; });
  if (pad != std::end(kKeypad)) {
    const KeyCodes* cursor = pad->cursor != 0 ? FindKey(pad->cursor) : nullptr;  // none for keypad 5
    if (alt) return cursor != nullptr ? cursor->alt : 0;
    if (ctrl) return cursor != nullptr ? cursor->ctrl : E(143);
    if (((state & numLock) != 0) != shift) return 0;  // types its digit, which comes as text
    return cursor != nullptr ? cursor->plain : E(76);
  }
  // Printable keys, by the symbol of their first level (lower case): for ASCII, its character.
  if (keysym > 0x7F) return 0;
  return entries::PrintableEntry(keysym, ctrl, alt);
}

bool IsSilent(uint32_t keysym) {
  // Shift, Ctrl, Caps and Shift Lock, Meta, Alt, Super, Hyper; AltGr and the other level and group
  // keys; Num Lock; then Scroll Lock and Print Screen.
  return (keysym >= XK_Shift_L && keysym <= XK_Hyper_R) || (keysym >= XK_ISO_Lock && keysym <= XK_ISO_Level5_Lock) ||
         keysym == XK_Mode_switch || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock || keysym == XK_Print;
}

Entry UntypedEntry(uint8_t keycode) { return E((keycode - 8) & 0xFF); }

bool IsText(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto first = static_cast<unsigned char>(utf8[0]);
  return first >= 0x20 && first != 0x7F;
}

std::string HeardText(std::string_view typed, bool control, const char* keysymName) {
  // One character: its UTF-8 sequence is the whole text.
  const auto lead = typed.empty() ? 0u : static_cast<unsigned char>(typed[0]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  const bool one = !typed.empty() && length == typed.size();
  if (one && ((lead > 0x20 && lead != 0x7F) || control)) return std::string(typed);
  return keysymName != nullptr ? keysymName : "";
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace display::xkeys
