#pragma once
#include <QDialog>

struct TConfiguration;

// The XF chord editor. It takes its place and client size from the settings
// when it is created, so that closing writes back what was read.
class TXFChordsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TXFChordsForm(const TConfiguration& configuration, QWidget* parent = nullptr);
};
