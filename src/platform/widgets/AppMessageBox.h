#pragma once
#include "base/Notifier.h"

class QFontMetrics;

// The application's message box: a QMessageBox, modal over the main window when
// there is one, OK or Yes/No, no icon unless asked for, "\r" shown as a line break.
// The plain message dialog is the same box with the information sign. A word too
// wide for the screen, as a long file name, is shortened in the middle, so the
// box and its buttons stay on the screen.
class TAppMessageBox : public INotifierSink {
 public:
  TMsgResult Show(const TMessage& message) override;
};

// Shown text of a model message ("\r" and "\r\n" become line breaks).
QString MessageBoxText(const QString& text);

// The text with every word wider than `width` pixels elided in the middle.
QString TextWithWordsWithin(const QString& text, const QFontMetrics& metrics, int width);
