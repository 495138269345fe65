#pragma once
// The file dialogs of the File and Text menus: the same German texts in both
// languages.
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>

// The open dialog: " Datei laden", songs or all files, in `folder`.
void SetUpOpenDialog(QFileDialog& dialog, const QString& folder);

// The song's save dialog: the file it is confirmed with must lie in a folder that
// exists and must not be read-only. It says so, as its own message, and stays
// open for another choice.
class TSaveSongDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override;
};

// Why a file cannot be the target of the save dialog; empty when it can.
QString SaveTargetRefusal(const QString& path);

// The save dialog: " Datei speichern", format 0 or format 1, in `folder`, the
// name preset and the filter of `format` selected (format 1 for any format
// that cannot be written).
void SetUpSaveDialog(QFileDialog& dialog, const QString& folder, const QString& fileName,
                     int format);

// Text - Load: " Text laden", every kind of lyrics document or one of them,
// for an existing file in `folder`.
void SetUpTextLoadDialog(QFileDialog& dialog, const QString& folder);
// Text - Save as: " Text speichern", text files, in `folder`.
void SetUpTextSaveDialog(QFileDialog& dialog, const QString& folder);
// Their filters: a description, then the patterns it stands for.
QStringList TextLoadFilters();
QStringList TextSaveFilters();

// The filters of the save dialog: index 0 writes format 0, index 1 format 1.
QStringList SaveFilters();
// The filter preset for a loaded file's format.
QString SaveFilterFor(int format);
// The format a chosen save filter writes; nothing for another text.
std::optional<int> FormatOfSaveFilter(const QString& filter);

// Formats the writers can write.
bool IsWritableFormat(int format);
