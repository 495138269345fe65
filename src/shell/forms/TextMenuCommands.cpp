// The main window's Text menu and the lyrics view's popup menu: the lyric
// import and the plain text files, the syllable commands, the offset strip,
// Delete lyrics and the view's font. What each command does to the song lives
// in src/lyrics; here are the menus, dialogs, messages and the view.
#include <QAction>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <functional>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/LRB_LyricsOffset.h"
#include "lyrics/LyricTextFiles.h"
#include "lyrics/SyllableCommands.h"
#include "platform/FileReplace.h"
#include "platform/widgets/FontFaces.h"
#include "platform/widgets/Hourglass.h"
#include "platform/widgets/PlusMemo.h"
#include "shell/FileRoads.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "shell/forms/SongFileDialogs.h"

namespace {

constexpr int kPointsPerInch = 72;

// A command's failure is told, never raised into the event loop.
void Reporting(const std::function<void()>& command) {
  try {
    command();
  } catch (const EMidiError& error) {
    Notify(error.Text());
  } catch (const std::exception& error) {
    Notify(QString::fromLocal8Bit(error.what()));
  }
}

std::optional<QString> ChosenFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

void TLRB_MainForm::ConnectTextMenu() {
  const std::pair<const char*, void (TLRB_MainForm::*)()> handlers[] = {
      {"PM_TextLoad", &TLRB_MainForm::PM_TextLoadClick},
      {"PM_TextSave", &TLRB_MainForm::PM_TextSaveClick},
      {"PM_TextHideNote", &TLRB_MainForm::PM_TextHideNoteClick},
      {"PM_TextUndoHideNote", &TLRB_MainForm::PM_TextUndoHideNoteClick},
      {"PM_TextAssign", &TLRB_MainForm::PM_TextAssignClick},
      {"PM_TextQuantize", &TLRB_MainForm::PM_TextQuantizeClick},
      {"PM_TextUndoQuantize", &TLRB_MainForm::PM_TextUndoQuantizeClick},
      {"PM_TextMove", &TLRB_MainForm::PM_TextMoveClick},
      {"PM_TextDelete", &TLRB_MainForm::PM_TextDeleteClick},
      {"PM_TextSelectFont", &TLRB_MainForm::PM_TextSelectFontClick},
      // The popup's twins run the Text menu's commands.
      {"PopupMenu_TextHideNote", &TLRB_MainForm::PM_TextHideNoteClick},
      {"PopupMenu_TextUndoHideNote", &TLRB_MainForm::PM_TextUndoHideNoteClick},
      {"PopupMenu_TextAssign", &TLRB_MainForm::PM_TextAssignClick},
  };
  for (const auto& [name, handler] : handlers)
    connect(Item(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  connect(Item(QStringLiteral("PM_TextSaveAs")), &QAction::triggered, this, [this] { PM_TextSaveAsClick(); });
}

std::int32_t TLRB_MainForm::PlayerTime() const { return Player ? Player->TimePosition() : 0; }

// --- Import -------------------------------------------------------------------------

void TLRB_MainForm::PM_TextLoadClick() {
  IgnorePlayerCommands = true;
  QFileDialog dialog(this);
  SetUpTextLoadDialog(dialog, Configuration.LastTextPath);
  if (const std::optional<QString> file = ChosenFile(dialog)) {
    const THourglass hourglass;
    const QString folder = FolderOf(*file);
    if (folder != Configuration.LastTextPath) {
      Configuration.LastTextPath = folder;
      UpdateConfiguration();
    }
    LoadLyricsText(*file);
  }
  IgnorePlayerCommands = false;
}

// Text goes into a song, and never over a positioned edit.
bool TLRB_MainForm::ImportAllowed() {
  if (!MidiFileLoaded) {
    Notify(Tr(QStringLiteral("Bitte zuerst ein Midifile öffnen!"), QStringLiteral("Please open a midi file first!")));
    return false;
  }
  if (EditingText && (!windows_ || windows_->TextEditForm->TextEditMode != 1)) {
    Notify(Tr(QStringLiteral("Bitte erst den Bearbeitungsmodus verlassen!"),
              QStringLiteral("Please exit edit mode first!")));
    return false;
  }
  return true;
}

void TLRB_MainForm::LoadLyricsText(const QString& FileName) {
  if (!ImportAllowed() || !IsExistingFile(FileName)) return;
  const TImportedLyrics imported = ImportLyricsDocument(FileName);
  if (imported.Outcome != TImportOutcome::Lines) {
    Notify(ImportFailureMessage(imported.Outcome, FileName));
    IgnorePlayerCommands = false;
    return;
  }
  TextChanged = false;
  ShowImportInEditor(imported.Lines);
  ApplyMenuStates(TextEditMenuStates(TTextEditColumn::Import, LastHiddenNote != nullptr));
  EditingText = true;
  QuerryForRules = true;
}

// The editor keeps its caption and font.
void TLRB_MainForm::ShowImportInEditor(const QStringList& lines) {
  if (!windows_) return;
  TTextEditForm& editor = *windows_->TextEditForm;
  editor.Memo->SetText(lines.join(QLatin1Char('\n')));
  editor.Btn_Hyphenate->show();
  editor.TextEditMode = 1;
  editor.show();
  editor.raise();
  editor.activateWindow();
  editor.Memo->setFocus();
}

// --- Plain text files -----------------------------------------------------------------

void TLRB_MainForm::PM_TextSaveClick() {
  if (HyphenArrayElements <= 0) return;
  if (TextFileName.isEmpty()) {
    PM_TextSaveAsClick();
    return;
  }
  SaveLyricsText(TextFileName);
}

bool TLRB_MainForm::PM_TextSaveAsClick() {
  if (HyphenArrayElements <= 0) return false;
  IgnorePlayerCommands = true;
  QFileDialog dialog(this);
  SetUpTextSaveDialog(dialog, Configuration.LastTextPath);
  const std::optional<QString> file = ChosenFile(dialog);
  if (file) SaveLyricsText(*file);
  IgnorePlayerCommands = false;
  return file.has_value();
}

// The old file stays when the new one cannot be written.
bool TLRB_MainForm::SaveLyricsText(const QString& path) {
  if (ReplaceFile(path, PlainLyricsFile(HyphenArray, HyphenArrayElements)).Outcome != TReplaceOutcome::Replaced) {
    Notify(TextNotSavedMessage(path));
    return false;
  }
  TextFileName = path;
  return true;
}

// --- Syllables and melody notes ---------------------------------------------------------

// The commands laid the view out before they wrote the syllables.
void TLRB_MainForm::ShowMovedSyllables() {
  ShowLyricsViewLines();
  SelectHyphenAtPosition(PlayerTime());
}

void TLRB_MainForm::RunSyllableCommand(const std::function<bool()>& command) {
  Reporting([&] {
    if (command()) ShowMovedSyllables();
  });
}

TLyricsTransport TLRB_MainForm::Transport() {
  return {[this] { return StopPlayback(); }, [this] { ResumePlayback(); }};
}

void TLRB_MainForm::ShowUndoHideNoteState() {
  const bool hidden = LastHiddenNote != nullptr;
  Item(QStringLiteral("PM_TextUndoHideNote"))->setEnabled(hidden);
  Item(QStringLiteral("PopupMenu_TextUndoHideNote"))->setEnabled(hidden);
}

// The three keep playing: the syllables are rewritten under the chains' lock.
void TLRB_MainForm::PM_TextAssignClick() {
  if (HyphenArrayElements <= 0) return;
  RunSyllableCommand([this] { return AssignHyphensToNotes(*this); });
  ShowUndoHideNoteState();
}

void TLRB_MainForm::PM_TextHideNoteClick() {
  if (HyphenArrayElements <= 0) return;
  RunSyllableCommand([this] { return HideNote(*this, PlayerTime()); });
  ShowUndoHideNoteState();
}

void TLRB_MainForm::PM_TextUndoHideNoteClick() {
  if (HyphenArrayElements <= 0) return;
  RunSyllableCommand([this] { return UndoHideNote(*this); });
  ShowUndoHideNoteState();
}

// Quantize and its undo stop playback first and leave it stopped.
void TLRB_MainForm::PM_TextQuantizeClick() {
  if (HyphenArrayElements <= 0) return;
  Item(QStringLiteral("PM_TextUndoQuantize"))->setEnabled(true);
  RunSyllableCommand([this] { return QuantizeLyrics(*this, Transport()); });
}

void TLRB_MainForm::PM_TextUndoQuantizeClick() {
  if (HyphenArrayElements <= 0) return;
  Item(QStringLiteral("PM_TextUndoQuantize"))->setEnabled(false);
  RunSyllableCommand([this] { return UndoQuantizeLyrics(*this, Transport()); });
}

// --- Lyrics offset ----------------------------------------------------------------------

void TLRB_MainForm::PM_TextMoveClick() {
  if (windows_) windows_->LyricsOffsetForm->Open();
}

void TLRB_MainForm::LyricsMoved() { ShowMovedSyllables(); }

// --- Delete lyrics and the view's font ----------------------------------------------------

// Playback goes on, and the menus stay as they are.
void TLRB_MainForm::PM_TextDeleteClick() {
  if (Notify(Tr(QStringLiteral("Sollen die Lyrics entfernt werden?"), QStringLiteral("Delete the lyrics?")),
             TMsgButtons::YesNo) != TMsgResult::Yes)
    return;
  DeleteLyrics(*this);
  DisplayMemo->Clear();
  if (windows_) windows_->ImportChordsForm->ClearPreview();
}

void TLRB_MainForm::PM_TextSelectFontClick() {
  // The dialog starts at the face the view shows, and OK on it unchanged keeps
  // the stored font, also one whose family this system lacks.
  const QFont shown = ShownFace(DisplayMemo->font());
  bool chosen = false;
  QFont font = QFontDialog::getFont(&chosen, shown, this, QString(), QFontDialog::DontUseNativeDialog);
  if (!chosen || SameFace(font, shown)) return;
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  DisplayMemo->setFont(font);
  SelectHyphenAtPosition(PlayerTime());
  Configuration.FontBold = font.bold();
  Configuration.FontItalic = font.italic();
  Configuration.FontUnderline = font.underline();
  Configuration.FontStrikeOut = font.strikeOut();
  Configuration.FontName = font.family();
  const double points = font.pointSizeF() > 0 ? font.pointSizeF()
                                              : double(font.pixelSize()) * kPointsPerInch / DisplayMemo->logicalDpiY();
  Configuration.FontSize = RoundHalfEven<std::int32_t>(points);
  Configuration.FontHeight =
      -RoundHalfEven<std::int32_t>(double(Configuration.FontSize) * DisplayMemo->logicalDpiY() / kPointsPerInch);
  UpdateConfiguration();
}
