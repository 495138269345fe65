#pragma once
// The track bar of the position and volume sliders: a slider that reports
// mouse presses and releases anywhere on it and carries a flag for its users.
#include <QPointF>
#include <QSlider>

class TNewTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TNewTrackBar(QWidget* aOwner = nullptr);

  bool MouseIsDown = false;  // kept by the users; the bar itself never changes it

  // What the press being reported by OnMouseDown does afterwards; a receiver
  // may change it for that press only.
  enum class TPressUse {
    Slider,  // the slider's own handling: a drag on its handle, a page step beside it
    Handle,  // a drag of the handle, wherever the press was
    None,    // nothing
  };
  TPressUse PressUse = TPressUse::Slider;

  // The pixel of a position along a bar of this width and maximum.
  int PositionToPixel(int position) const;

 signals:
  // Before the slider itself handles the button; x and y are in the bar's pixels.
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The press handed to the slider on its handle's centre, and the moves after
  // it shifted alike, so that the handle follows the mouse from where it was.
  void PressOnHandle(QMouseEvent* event);
  QMouseEvent Shifted(const QMouseEvent& event) const;

  QPointF dragShift_;
};

// position × width div maximum; a maximum below 1 counts as 1 (an empty song
// has the maximum 0).
int TrackBarPixel(int position, int width, int maximum);
