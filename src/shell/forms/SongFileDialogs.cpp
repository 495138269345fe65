#include "shell/forms/SongFileDialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {

const QString kSongSuffix = QStringLiteral("mid");
const QString kTextSuffix = QStringLiteral("txt");

// Qt sizes the detail view's columns by fixed English samples, so longer sizes,
// German texts and larger fonts are cut. Size, type and date take the width of
// their texts, the name the rest.
void FitDetailColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>();
  if (!view) return;
  QHeaderView* header = view->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

void SetUpCommon(QFileDialog& dialog, const QString& title, const QString& folder,
                 const QString& suffix = kSongSuffix) {
  dialog.setWindowTitle(title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setDefaultSuffix(suffix);
  dialog.setDirectory(folder);
  dialog.setSizeGripEnabled(true);
  FitDetailColumns(dialog);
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

void SetUpTextLoadDialog(QFileDialog& dialog, const QString& folder) {
  SetUpCommon(dialog, QStringLiteral(" Text laden"), folder, kTextSuffix);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(TextLoadFilters());
}

void SetUpTextSaveDialog(QFileDialog& dialog, const QString& folder) {
  SetUpCommon(dialog, QStringLiteral(" Text speichern"), folder, kTextSuffix);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(TextSaveFilters());
}

// Each description is shown as written; the patterns follow it for Qt to read.
QStringList TextLoadFilters() {
  return {QStringLiteral("Alle (*.doc, *.docx, *.odt, *.rtf, *.txt) (*.doc *.docx *.odt *.rtf *.txt)"),
          QStringLiteral("Word (*.doc) (*.doc)"),
          QStringLiteral("Word docx (*.docx) (*.docx)"),
          QStringLiteral("OpenOffice (*.odt) (*.odt)"),
          QStringLiteral("RTF (*.rtf) (*.rtf)"),
          QStringLiteral("Text (*.txt) (*.txt)")};
}

QStringList TextSaveFilters() { return {QStringLiteral("Text (*.txt) (*.txt)")}; }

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
