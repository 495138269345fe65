/*
 * Starts the program: instance check, chord table, message sink, style and title, then the main
 * window runs until it closes.
 */
#include <QApplication>

#include "base/Notifier.h"
#include "chords/engine/ChordsTable.h"
#include "platform/SettingsStore.h"
#include "platform/widgets/AppMessageBox.h"
#include "platform/widgets/StyleManager.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_InstanceManager.h"
#include "shell/forms/LRB_Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int exitCode = 0;
  // When the instance manager declines to start, the program returns the exit code it set.
  if (!InitInstanceManager(app.arguments().mid(1), exitCode)) return exitCode;
  BuildChordsTable();
  TAppMessageBox messageBox;
  SetNotifierSink(&messageBox);
  TrySetStyle(QStringLiteral("Sapphire Kamri"), true);
  ApplicationTitle = QStringLiteral(" Lyrabel 3");
  TFileSettingsStore settings;
  int rc = 0;
  {
    TApplicationWindows windows(settings);
    // The queued connection quits only after the Closed handlers have returned.
    QObject::connect(windows.MainForm.get(), &TLRB_MainForm::Closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    windows.MainForm->show();
    rc = app.exec();
  }
  // The windows are destroyed at the block's end, before the sink is cleared and the instance
  // manager is shut down.
  SetNotifierSink(nullptr);
  DoneInstanceManager();
  return rc;
}
