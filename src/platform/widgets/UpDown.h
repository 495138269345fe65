#pragma once
// An up-down control: a read-only text with two arrow buttons beside it that
// step a position between Min and Max. Only the user's steps (the arrows, or
// the Up and Down keys in the text) report a change; the owner writes the text.
#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }

  // Sets the range (min <= max) and clamps the position into it, silently.
  void SetRange(int min, int max);
  // Sets the position, clamped into the range; reports nothing.
  void SetPosition(int value);

  // The read-only text beside the arrows; its arrow keys step the position.
  QLineEdit* Text() const { return text_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 signals:
  // A user step moved the position; NewValue is the new position, within the range.
  void ChangingEx(int NewValue);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step(int delta);

  QLineEdit* text_;
  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
