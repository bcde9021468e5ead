#include "simlink/Keystrokes.h"

#include "platform/Keys.h"
#include "platform/MsgBox.h"

#include <X11/keysym.h>

const std::array<QString, KeyNameLast + 1> KeyNames = {
    "NONE",   "KEYSTROKE", "BACKSPACE", "BREAK", "CAPSLOCK", "DELETE",     "DOWN", "END",
    "ENTER",  "ESC",       "HELP",      "HOME",  "INSERT",   "LEFT",       "NUMLOCK", "PGDN",
    "PGUP",   "PRTSC",     "RIGHT",     "SCROLLLOCK", "TAB", "UP",         "F1",   "F2",
    "F3",     "F4",        "F5",        "F6",    "F7",       "F8",         "F9",   "F10",
    "F11",    "F12",       "F13",       "F14",   "F15",      "F16",
};

QString KeyNameScratch;
std::function<bool()> RunWindowMinimized;

namespace {

constexpr uint16_t CtrlBit = 0x8000;
constexpr uint16_t ShiftBit = 0x4000;

int keyIndex(uint16_t code) { return (code & 0x3F00) >> 8; }

// X keysyms of the named keys 2..37, in KeyNames order.
constexpr std::array<unsigned, KeyNameLast + 1> NamedKeysyms = {
    0, 0, XK_BackSpace, XK_Break, XK_Caps_Lock, XK_Delete, XK_Down, XK_End,
    XK_Return, XK_Escape, XK_Help, XK_Home, XK_Insert, XK_Left, XK_Num_Lock, XK_Next,
    XK_Prior, XK_Print, XK_Right, XK_Scroll_Lock, XK_Tab, XK_Up, XK_F1, XK_F2,
    XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10,
    XK_F11, XK_F12, XK_F13, XK_F14, XK_F15, XK_F16,
};

struct XKey {
    unsigned keysym;
    bool ctrl;
    bool shift = false;
};

// A typed character as an X key. Control characters are the keys that produce them
// (Backspace, Tab, Enter, Esc, or Ctrl with a letter); Latin-1 printable characters are
// their own keysyms.
std::optional<XKey> characterKey(uint8_t c)
{
    switch (c) {
    case 8: return XKey{XK_BackSpace, false};
    case 9: return XKey{XK_Tab, false};
    case 10:
    case 13: return XKey{XK_Return, false};
    case 27: return XKey{XK_Escape, false};
    case 127: return XKey{XK_Delete, false};
    default: break;
    }
    if (c >= 1 && c <= 26) return XKey{unsigned('a' + c - 1), true};
    // The key only makes the upper-case letter or the shifted symbol with Shift held.
    static const QByteArray shifted("~!@#$%^&*()_+{}|:\"<>?");
    if (c >= 'A' && c <= 'Z') return XKey{c, false, true};
    if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) return XKey{c, false, shifted.contains(char(c))};
    return std::nullopt;
}

QString escapedCharacter(QChar c)
{
    static const QString reserved = QStringLiteral("}{+%^)([]~");
    if (reserved.contains(c)) return QStringLiteral("{") + c + QStringLiteral("}");
    return QString(c);
}

} // namespace

std::optional<QString> keystrokeNotation(uint16_t code)
{
    const int key = keyIndex(code);
    // Indexes above 37 fit in the code but name no key: nothing to type.
    if (key == 0 || key > KeyNameLast) return std::nullopt;
    QString s;
    if (code & CtrlBit) s += QLatin1Char('^');
    if (code & ShiftBit) s += QLatin1Char('+');
    if (key == 1)
        s += escapedCharacter(QChar(code & 0xFF));
    else
        s += QStringLiteral("{") + KeyNames[key] + QStringLiteral("}");
    return s;
}

void SendKeystroke(uint16_t code)
{
    const auto notation = keystrokeNotation(code);
    if (!notation) return;
    if (!(RunWindowMinimized && RunWindowMinimized())) {
        MsgBox(QStringLiteral("Keystroke received from IO module: ") + *notation +
               QStringLiteral("\r\nTo send to FS this window must be minimized"));
        return;
    }
    const int key = keyIndex(code);
    bool ctrl = code & CtrlBit;
    bool shift = code & ShiftBit;
    unsigned keysym = NamedKeysyms[key];
    if (key == 1) {
        const auto k = characterKey(uint8_t(code & 0xFF));
        if (!k) return;
        keysym = k->keysym;
        ctrl = ctrl || k->ctrl;
        shift = shift || k->shift;
    }
    sendKeyToFocusedWindow(keysym, ctrl, shift);
}

void ConvertKeytoName(uint16_t /*code*/)
{
    KeyNameScratch = QStringLiteral("KB Stroke");
}
