/*
 * Tests TKeyHook, an application-wide key watcher that reports presses and releases to its
 * OnAppKeyDown and OnAppKeyUp handlers. Each report carries a Windows key code, a shift state, a
 * key name and a repeat flag. Keys are injected through qt_handleKeyEvent on the window handle, so
 * they take the platform's path before they reach the focused edit box, and the box's text shows
 * whether a key still got through. Only one hook watches at a time, and VirtualKeyCode holds the
 * mapping from Qt keys to codes.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <stdexcept>

#include "components/KeyHook.h"

namespace {

// One handler call as seen by Record; the defaulted == lets a whole sequence compare in one
// EXPECT_EQ.
struct TDelivery {
  bool down;
  std::uint16_t key;
  TShiftState shift;
  QString name;
  bool repeated;
  bool operator==(const TDelivery&) const = default;
};

}  // namespace

// A shown window with a focused edit box; keys arrive as the platform delivers
// them: to the window, which passes them on to the focused control.
class KeyHook : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    edit_ = new QLineEdit(&window_);
    layout->addWidget(edit_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    edit_->setFocus();
  }

  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
           const QString& text = {}, bool autoRepeat = false) {
    qt_handleKeyEvent(window_.windowHandle(), type, key, modifiers, text, autoRepeat);
  }

  // Records every delivery of a hook.
  void Record(TKeyHook& hook) {
    hook.OnAppKeyDown = [this](QObject*, std::uint16_t& key, TShiftState shift,
                               const QString& name, bool repeated) {
      seen_.push_back({true, key, shift, name, repeated});
      // Zeroing the code in the handler does not keep the key from the edit box, as the first
      // test's "aaa" shows.
      key = 0;  // changes nothing for the control
    };
    hook.OnAppKeyUp = [this](QObject*, std::uint16_t& key, TShiftState shift,
                             const QString& name, bool repeated) {
      seen_.push_back({false, key, shift, name, repeated});
    };
  }

  QWidget window_;
  QLineEdit* edit_ = nullptr;
  std::vector<TDelivery> seen_;
};

// Two auto-repeat pairs give two repeated presses, but the repeated releases between them are not
// delivered. Only the final release is, once, with its repeat flag set, and SomeKeyDown stays true
// until then.
TEST_F(KeyHook, HeldKeyIsSeenOnceFirstThenRepeatedAndReleasedOnce) {
  TKeyHook hook;
  Record(hook);
  Key(QEvent::KeyPress, Qt::Key_A, {}, "a");
  EXPECT_TRUE(hook.SomeKeyDown);
  for (int i = 0; i < 2; ++i) {  // the platform's auto-repeat: release and press pairs
    Key(QEvent::KeyRelease, Qt::Key_A, {}, "a", true);
    Key(QEvent::KeyPress, Qt::Key_A, {}, "a", true);
  }
  Key(QEvent::KeyRelease, Qt::Key_A, {}, "a");
  EXPECT_FALSE(hook.SomeKeyDown);

  const std::vector<TDelivery> expected = {{true, 65, {}, "A", false},
                                           {true, 65, {}, "A", true},
                                           {true, 65, {}, "A", true},
                                           {false, 65, {}, "A", true}};
  EXPECT_EQ(seen_, expected);
  EXPECT_EQ(edit_->text(), "aaa");  // every press still reached the focused edit box
}

TEST_F(KeyHook, ModifiersAndKeypadKeysArriveAsWindowsCodes) {
  TKeyHook hook;
  Record(hook);
  // Keypad plus and shifted main-keyboard plus get different codes, 107 and 187, and the keypad
  // modifier is not reported in the shift state.
  Key(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  Key(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, "+");
  Key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].key, 107);
  EXPECT_EQ(seen_[0].shift, TShiftState());
  EXPECT_EQ(seen_[0].name, "Num++");
  EXPECT_EQ(seen_[1].key, 187);
  EXPECT_EQ(seen_[1].shift, TShiftState(ssShift));
  EXPECT_EQ(seen_[2].key, 83);
  EXPECT_EQ(seen_[2].shift, ssCtrl | ssAlt);
  EXPECT_EQ(seen_[2].name, "S");
}

// While one hook holds the watch, later hooks do not get it and see no keys. Destroying one of
// those leaves the first still watching, and only destroying the holder frees the watch for the
// next hook.
TEST_F(KeyHook, OnlyTheFirstHookWatchesAndOnlyItsEndStopsIt) {
  auto first = std::make_unique<TKeyHook>();
  Record(*first);
  {
    TKeyHook second;
    int secondSaw = 0;
    second.OnAppKeyDown = [&](QObject*, std::uint16_t&, TShiftState, const QString&, bool) {
      ++secondSaw;
    };
    EXPECT_FALSE(second.HoldsHook());
    Key(QEvent::KeyPress, Qt::Key_P);
    EXPECT_EQ(secondSaw, 0);
  }
  Key(QEvent::KeyPress, Qt::Key_S);  // the second one's end did not cut the first one off
  // The first hook saw both P, pressed while the second hook existed, and S.
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].key, 83);
  EXPECT_FALSE(TKeyHook().HoldsHook());  // and the first one still holds the hook

  first.reset();
  TKeyHook next;  // the hook is free again
  EXPECT_TRUE(next.HoldsHook());
}

// An exception thrown by the handler is caught: the key still reaches the edit box and SomeKeyDown
// is left false.
TEST_F(KeyHook, FailingHandlerDoesNotStopTheKey) {
  TKeyHook hook;
  hook.OnAppKeyDown = [](QObject*, std::uint16_t&, TShiftState, const QString&, bool) {
    throw std::runtime_error("handler failed");
  };
  Key(QEvent::KeyPress, Qt::Key_B, {}, "b");
  EXPECT_EQ(edit_->text(), "b");
  EXPECT_FALSE(hook.SomeKeyDown);
}

// Shift does not change a letter's code, and the same Qt key gives different codes with and
// without the keypad modifier. Keys without a code, such as the main-keyboard asterisk or a volume
// key, give 0.
TEST(VirtualKeyCodes, FollowTheWindowsTable) {
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t code;
  } cases[] = {
      {Qt::Key_A, {}, 65},           {Qt::Key_Z, Qt::ShiftModifier, 90},
      {Qt::Key_P, {}, 80},           {Qt::Key_0, {}, 48},
      {Qt::Key_9, {}, 57},           {Qt::Key_0, keypad, 96},
      {Qt::Key_9, keypad, 105},      {Qt::Key_Asterisk, keypad, 106},
      {Qt::Key_Plus, keypad, 107},   {Qt::Key_Minus, keypad, 109},
      {Qt::Key_Plus, {}, 187},       {Qt::Key_Minus, {}, 189},
      {Qt::Key_Asterisk, {}, 0},     {Qt::Key_Insert, keypad, 45},  // keypad 0, NumLock off
      {Qt::Key_Return, {}, 13},      {Qt::Key_Enter, keypad, 13},
      {Qt::Key_Shift, {}, 16},       {Qt::Key_Control, {}, 17},
      {Qt::Key_Escape, {}, 27},      {Qt::Key_Space, {}, 32},
      {Qt::Key_PageUp, {}, 33},      {Qt::Key_PageDown, {}, 34},
      {Qt::Key_F1, {}, 112},         {Qt::Key_F12, {}, 123},
      {Qt::Key_Left, {}, 37},        {Qt::Key_Delete, {}, 46},
      {Qt::Key_Adiaeresis, {}, 222}, {Qt::Key_VolumeUp, {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.code) << c.key;
}
