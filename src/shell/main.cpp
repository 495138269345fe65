/*
 * Builds the chord table, sets the program folder and language, hooks a message box and a patch
 * list into the notifier and the patch-name lookup, and runs the main form.
 */
#include <QApplication>

#include "chords/engine/ChordsTable.h"
#include "model/Language.h"
#include "model/Notifier.h"
#include "model/Patches.h"
#include "model/SongRecords.h"
#include "platform/AppMessageBox.h"
#include "shell/LRB_Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  BuildChordsTable();
  ProgramFolder = QCoreApplication::applicationDirPath();
  CurrLanguage = SystemLanguage();
  TAppMessageBox messageBox;
  SetNotifierSink(&messageBox);
  TPatches patches;
  SetPatchNameLookup(&patches);

  TLRB_MainForm mainForm;
  LRB_MainForm = &mainForm;
  mainForm.show();
  const int rc = app.exec();
  // The hooks are cleared while the locals they point to still exist.
  LRB_MainForm = nullptr;
  SetPatchNameLookup(nullptr);
  SetNotifierSink(nullptr);
  return rc;
}
