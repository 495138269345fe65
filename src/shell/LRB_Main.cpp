/*
 * Defines the main-window pointer, null until assigned, and builds the window titled and sized 640
 * x 480.
 */
#include "shell/LRB_Main.h"

#include "model/Notifier.h"

TLRB_MainForm* LRB_MainForm = nullptr;

TLRB_MainForm::TLRB_MainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("LRB_MainForm"));
  setWindowTitle(ApplicationTitle);
  resize(640, 480);
}
