#pragma once
// A small round light, on or off in its colour.
#include <QColor>
#include <QWidget>

class TVrUserLed : public QWidget {
  Q_OBJECT

 public:
  explicit TVrUserLed(const QColor& onColor, QWidget* parent = nullptr);

  bool Active() const { return active_; }
  void SetActive(bool active);
  QColor OnColor() const { return onColor_; }
  // The colour shown now: the light's colour when on, a dark shade of it when off.
  QColor ShownColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor onColor_;
  bool active_ = false;
};
