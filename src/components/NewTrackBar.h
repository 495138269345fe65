#pragma once
// The track bar of the position and volume sliders: a slider that reports
// mouse presses and releases anywhere on it and carries a flag for its users.
#include <QSlider>

class TNewTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TNewTrackBar(QWidget* aOwner = nullptr);

  bool MouseIsDown = false;  // kept by the users; the bar itself never changes it

  // The pixel of a position along a bar of this width and maximum.
  int PositionToPixel(int position) const;

 signals:
  // Before the slider itself handles the button; x and y are in the bar's pixels.
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// position × width div maximum; a maximum below 1 counts as 1 (an empty song
// has the maximum 0).
int TrackBarPixel(int position, int width, int maximum);
