/*
 * Translates Qt key events into Windows virtual-key codes, shift flags and a key name, and hands
 * them to the handlers of the one hook that holds the process-wide slot. The first TKeyHook built
 * while an application object exists takes g_hookHolder and installs itself as an application-wide
 * event filter. Any later hook stays idle, and only the holder removes the filter and frees the
 * slot when it is destroyed. eventFilter looks only at key presses and releases that reach window
 * objects, calls OnAppKeyDown or OnAppKeyUp, and always returns false, so the key still goes on to
 * its control.
 */
#include "components/KeyHook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The one hook of the process.
TKeyHook* g_hookHolder = nullptr;

constexpr std::uint16_t kVkNumpad0 = 96;
constexpr std::uint16_t kVkF1 = 112;

// Consulted only when KeypadModifier is set, and the keypad's comma gets the same code as its
// period. A key not listed gives 0, and the caller then falls back to StandardCode.
std::uint16_t KeypadCode(int key) {
  switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
  }
}

std::uint16_t StandardCode(int key) {
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;  // also the keypad's 0 with NumLock off
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // The punctuation keys, as on the US layout, and the German letter keys.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
    case Qt::Key_Udiaeresis: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Odiaeresis: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
    case Qt::Key_ssharp: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_Adiaeresis: return 222;
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Letters and main-row digits use Qt's key value as it is, since it equals their code: Qt::Key_A
  // gives 65. Keypad digits count up from kVkNumpad0, so keypad 7 gives 96 + 7 = 103, and F5 gives
  // 112 + 4 = 116.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::uint16_t(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return std::uint16_t(keypad ? kVkNumpad0 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return std::uint16_t(kVkF1 + (key - Qt::Key_F1));
  // Keypad operators are tried first, so keypad + yields 107 and not the main-row 187 that
  // StandardCode would give.
  if (keypad)
    if (const std::uint16_t code = KeypadCode(key)) return code;
  return StandardCode(key);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift;
  if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ssShift;
  if (modifiers.testFlag(Qt::AltModifier)) shift |= ssAlt;
  if (modifiers.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
  return shift;
}

QString KeyNameOf(int key, Qt::KeyboardModifiers modifiers) {
  // Only the keypad flag reaches QKeySequence, so a held Shift, Alt or Ctrl never shows up in the
  // name.
  return QKeySequence(QKeyCombination(modifiers & Qt::KeypadModifier, Qt::Key(key)))
      .toString(QKeySequence::PortableText);
}

TKeyHook::TKeyHook(QObject* aOwner) : QObject(aOwner) {
  // A second hook, or one made before the application object exists, leaves g_hookHolder alone and
  // never filters anything.
  if (g_hookHolder || !QCoreApplication::instance()) return;
  g_hookHolder = this;
  QCoreApplication::instance()->installEventFilter(this);
  SomeKeyDown = false;
}

TKeyHook::~TKeyHook() {
  if (!HoldsHook()) return;  // an idle hook must not cut off the one that watches
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  g_hookHolder = nullptr;
}

bool TKeyHook::HoldsHook() const { return g_hookHolder == this; }

bool TKeyHook::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::KeyRelease) return false;
  // A key reaches its window first and is then passed to the control: seen once, here.
  if (!watched->isWindowType()) return false;
  const auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (!press && keyEvent->isAutoRepeat()) return false;  // a held key is released once, at the end
  // With no handler bound for this direction, the event passes untouched and SomeKeyDown keeps its
  // value.
  const TacAppKeyEvent& handler = press ? OnAppKeyDown : OnAppKeyUp;
  if (!handler) return false;
  // The key is a local that is not const because the handler takes it by non-const reference.
  std::uint16_t key = VirtualKeyCode(keyEvent->key(), keyEvent->modifiers());
  try {
    handler(this, key, ShiftStateOf(keyEvent->modifiers()),
            KeyNameOf(keyEvent->key(), keyEvent->modifiers()), !press || keyEvent->isAutoRepeat());
    // This is set only after the handler returns, so a throwing handler leaves SomeKeyDown as it
    // was.
    SomeKeyDown = press;
  } catch (...) {
    // A failing handler must not stop the key on its way to the control.
  }
  return false;
}
