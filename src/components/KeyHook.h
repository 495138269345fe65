#pragma once
// Delivers every key press and release of the program to one receiver,
// whichever window or control has the focus. Keys are only watched, never
// taken: every key goes on to its control, whatever the handler does with it.
#include <QFlags>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

enum TShiftStateFlag : unsigned { ssShift = 0x1, ssAlt = 0x2, ssCtrl = 0x4 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// (Sender, Key, Shift, KeyName, RepeatedKeypress); Key is a Windows virtual-key code.
using TacAppKeyEvent = std::function<void(QObject* sender, std::uint16_t& key, TShiftState shift,
                                          const QString& keyName, bool repeatedKeypress)>;

class TKeyHook : public QObject {
  Q_OBJECT

 public:
  // Only the first hook of the program watches keys; later ones stay idle.
  explicit TKeyHook(QObject* aOwner = nullptr);
  ~TKeyHook() override;

  TacAppKeyEvent OnAppKeyDown;
  TacAppKeyEvent OnAppKeyUp;  // RepeatedKeypress is always true here
  bool SomeKeyDown = false;   // true after a delivered press, false after a delivered release

  bool HoldsHook() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The Windows virtual-key code of a key: letters 65-90, digits 48-57, the
// keypad's digits 96-105 and * 106, + 107, - 109 (only with KeypadModifier), and
// the usual codes of the other keys; 0 for a key without one.
std::uint16_t VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The key's own name ("A", "Enter", "Num+0"), without the held modifiers.
QString KeyNameOf(int key, Qt::KeyboardModifiers modifiers);
