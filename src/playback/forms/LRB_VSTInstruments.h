#pragma once
#include <QWidget>

// The host of the software instrument and its audio output; a window that is
// never shown.
class TVSTiForm : public QWidget {
  Q_OBJECT

 public:
  explicit TVSTiForm(QWidget* parent = nullptr);
};
