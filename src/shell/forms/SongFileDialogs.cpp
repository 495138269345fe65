#include "shell/forms/SongFileDialogs.h"

#include <QFileDialog>

namespace {

const QString kSongSuffix = QStringLiteral("mid");

void SetUpCommon(QFileDialog& dialog, const QString& title, const QString& folder) {
  dialog.setWindowTitle(title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setDefaultSuffix(kSongSuffix);
  dialog.setDirectory(folder);
  dialog.setSizeGripEnabled(true);
}

}  // namespace

void SetUpOpenDialog(QFileDialog& dialog, const QString& folder) {
  SetUpCommon(dialog, QStringLiteral(" Datei laden"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Midi Dateien (*.mid)"), QStringLiteral("Alle Dateien (*.*)")});
}

void SetUpSaveDialog(QFileDialog& dialog, const QString& folder, const QString& fileName,
                     int format) {
  SetUpCommon(dialog, QStringLiteral(" Datei speichern"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setNameFilters(SaveFilters());
  dialog.selectNameFilter(SaveFilterFor(format));
  dialog.selectFile(fileName);
}

QStringList SaveFilters() {
  return {QStringLiteral("Midi Format 0 (*.mid)"), QStringLiteral("Midi Format 1 (*.mid)")};
}

QString SaveFilterFor(int format) { return SaveFilters().at(format == 0 ? 0 : 1); }

std::optional<int> FormatOfSaveFilter(const QString& filter) {
  const qsizetype index = SaveFilters().indexOf(filter);
  if (index < 0) return std::nullopt;
  return int(index);
}

bool IsWritableFormat(int format) { return format == 0 || format == 1; }
