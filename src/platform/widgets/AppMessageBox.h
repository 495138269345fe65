#pragma once
#include "base/Notifier.h"

// The application's message box: a QMessageBox, modal over the main window when
// there is one, OK or Yes/No, no icon unless asked for, "\r" shown as a line break.
// The plain message dialog is the same box with the information sign.
class TAppMessageBox : public INotifierSink {
 public:
  TMsgResult Show(const TMessage& message) override;
};

// Shown text of a model message ("\r" and "\r\n" become line breaks).
QString MessageBoxText(const QString& text);
