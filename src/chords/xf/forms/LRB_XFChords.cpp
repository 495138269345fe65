/*
 * Runs the XF chord editor in one of two modes kept in Tag: 1 for the chord sheet of lyric and
 * chord line pairs, guarded by TChordSheetGuard, and 2 for the position list, where the guard is
 * stopped. Opening a mode fills the memo from the song and keeps what it filled (shown_ or
 * filledLines_), because OK reads the edited text against it to learn what changed. OK hands the
 * reading to WriteEdit, which shows a message or closes the window and then rewrites the song's
 * chords only when something changed. RefreshChords lays the current mode out again from the song
 * while the window is visible.
 */
#include "chords/xf/forms/LRB_XFChords.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <stdexcept>

#include "base/Language.h"
#include "base/Notifier.h"
#include "chords/xf/ChordSheet.h"
#include "chords/xf/XFChordCommands.h"
#include "chords/xf/XFChordList.h"
#include "chords/xf/forms/ChordSheetGuard.h"
#include "model/SongModel.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/Hourglass.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/Scaling.h"

namespace {

// The design size that replaces a stored size ScaledSize refuses.
constexpr int kDesignWidth = 584;
constexpr int kDesignHeight = 462;
constexpr int kButtonsHeight = 40;

// Buttons are 25 pixels high in bold Tahoma, their width given by the caller.
QPushButton* Button(const QString& caption, int width, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setFixedSize(width, 25);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = button->font();
  font.setFamilies({QStringLiteral("Tahoma")});
  font.setBold(true);
  button->setFont(font);
  return button;
}

}  // namespace

TXFChordsForm::TXFChordsForm(TSongModel& song, IXFChordsHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("XFChordsForm"));
  setModal(false);
  RemoveBorderIcons(this);
  setWindowTitle(QStringLiteral(" XF Akkorde bearbeiten"));

  Memo = new TPlusMemo(this);
  // Without wrapping each memo line stays one line of the sheet, so chords stand over their
  // syllables.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setTabChangesFocus(true);
  QFont memoFont(QStringLiteral("Courier New"), 12);
  memoFont.setBold(true);
  memoFont.setStyleHint(QFont::TypeWriter);
  memoFont.setFixedPitch(true);
  Memo->setFont(memoFont);
  Memo->SetDragAndDrop(false);
  // The guard is a child of the memo and stays inactive until Start.
  guard_ = new TChordSheetGuard(*Memo);
  PM_Custom = new QMenu(this);
  // German captions; FormCreate gives the English ones.
  PM_CustomSelectAll = PM_Custom->addAction(QStringLiteral("Alles selektieren"));
  PM_CustomCopyToClipboard = PM_Custom->addAction(QStringLiteral("In Zwischenablage kopieren"));
  connect(PM_CustomSelectAll, &QAction::triggered, this, &TXFChordsForm::PM_CustomSelectAllClick);
  connect(PM_CustomCopyToClipboard, &QAction::triggered, this, &TXFChordsForm::PM_CustomCopyToClipboardClick);
  Memo->SetPopupMenu(PM_Custom);

  ButtonsPanel = new QFrame(this);
  ButtonsPanel->setFixedHeight(kButtonsHeight);
  // Shown only in the position list; the sheet mode hides it again.
  Btn_DeleteChords = Button(QStringLiteral("alle Löschen"), 100, ButtonsPanel);
  Btn_DeleteChords->hide();
  Btn_Save = Button(QStringLiteral("OK"), 75, ButtonsPanel);
  Btn_Cancel = Button(QStringLiteral("Abbrechen"), 75, ButtonsPanel);
  connect(Btn_Save, &QPushButton::clicked, this, &TXFChordsForm::Btn_SaveClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TXFChordsForm::Btn_CancelClick);
  connect(Btn_DeleteChords, &QPushButton::clicked, this, &TXFChordsForm::Btn_DeleteChordsClick);
  auto* buttons = new QHBoxLayout(ButtonsPanel);
  buttons->setContentsMargins(30, 6, 34, 6);
  buttons->addWidget(Btn_DeleteChords);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Save);
  buttons->addSpacing(13);
  buttons->addWidget(Btn_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo, 1);
  layout->addWidget(ButtonsPanel);

  const TConfiguration& configuration = song.Configuration;
  const QPoint place(configuration.XFChordsFormLeft, configuration.XFChordsFormTop);
  move(place);
  const double f = DpiFactor(ScreenAt(place));
  try {
    // The stored size is scaled by the factor of the screen at the stored position.
    resize(ScaledSize(configuration.XFChordsFormWidth, f), ScaledSize(configuration.XFChordsFormHeight, f));
  } catch (const std::range_error&) {
    // A stored size no screen can have: the design size.
    resize(ScaledSize(kDesignWidth, f), ScaledSize(kDesignHeight, f));
  }
  FormCreate();
}

void TXFChordsForm::FormCreate() {
  if (IsGerman()) return;
  Btn_Cancel->setText(QStringLiteral("Cancel"));
  Btn_Save->setText(QStringLiteral("Save"));
  PM_CustomCopyToClipboard->setText(QStringLiteral("Copy to clipboard"));
  PM_CustomSelectAll->setText(QStringLiteral("Select all"));
  setWindowTitle(QStringLiteral(" Edit XF chords"));
}

void TXFChordsForm::OpenChordSheet() {
  try {
    LayOutSheet();
  } catch (const std::exception&) {
    return;  // a position that does not fit: there is no sheet to show
  }
  Btn_DeleteChords->hide();
  // Tag becomes 1 only after the sheet was laid out, so a failed layout leaves the mode as it was.
  Tag = 1;
  ShowInFront();
}

// The memo is filled before the guard starts, which then keeps its lines.
void TXFChordsForm::LayOutSheet() {
  const THourglass hourglass;
  // The guard stops before the memo is filled; left active, its change check against the old lines
  // would take the new sheet back.
  guard_->Stop();
  Memo->SetDisplayOnly(false);
  ClearBeatLyricMarks(song_);
  shown_ = EditorChordSheet(song_);
  Memo->SetStartStopKeys(u'[', u']');
  Memo->SetLines(shown_.Lines);
  Memo->moveCursor(QTextCursor::Start);
  Memo->ensureCursorVisible();
  // Reading the memo back makes shown_.Lines exactly what the guard starts from and what OK
  // compares with.
  BackupTheMemo();
}

void TXFChordsForm::BackupTheMemo() {
  shown_.Lines = Memo->Lines();
  guard_->Start(ReadOnlyPairs(song_, shown_.Lines));
}

void TXFChordsForm::EndDisplayOnly() {
  Memo->SetDisplayOnly(false);
  // The caret's line is checked again, since lifting display-only does not re-evaluate it.
  guard_->FollowCaret();
}

void TXFChordsForm::OpenChordList() {
  // Stopped, so any line of the list can be edited, and the sheet's bracket keys no longer apply.
  guard_->Stop();
  Memo->ClearStartStopKeys();
  Btn_DeleteChords->show();
  Memo->SetDisplayOnly(false);
  FillChordList();
  Tag = 2;
  ShowInFront();
}

void TXFChordsForm::FillChordList() {
  // Kept for ReadChordList: a line that reads exactly as one of these keeps that chord's tick and
  // bytes.
  filledLines_ = ChordListLines(song_);
  Memo->SetText(filledLines_.join(QLatin1Char('\n')));
  Memo->moveCursor(QTextCursor::Start);
  Memo->ensureCursorVisible();
}

void TXFChordsForm::ShowInFront() {
  if (!isVisible()) show();
  raise();
  activateWindow();
}

// Unsaved typing gives way to the song's chords. A sheet that cannot be laid
// out again stays as it is.
void TXFChordsForm::RefreshChords() {
  // A hidden window or a song without chords (XF_Counter 0) is left alone.
  if (!isVisible() || song_.XF_Counter <= 0) return;
  if (Tag == 2) {
    // The list is refilled from the song, and any unsaved typing is lost.
    FillChordList();
  } else if (Tag == 1 && song_.HyphenArrayElements > 0) {
    try {
      LayOutSheet();
    } catch (const std::exception&) {
    }
  }
}

// Whether the chords were rewritten is not used here.
void TXFChordsForm::ConvertBH() { RespellSongChords(song_, host_, TChordSpelling::Sharps); }

void TXFChordsForm::ConvertHB() { RespellSongChords(song_, host_, TChordSpelling::Flats); }

void TXFChordsForm::Btn_SaveClick() {
  // Tag picks the reader; with no mode open OK only closes.
  if (Tag == 1) {
    const TChordSheetReading sheet = ReadChordSheet(song_, shown_, Memo->Lines());
    WriteEdit(sheet.Unchanged, sheet.Entries, sheet.Message);
  } else if (Tag == 2) {
    const TChordListReading list = ReadChordList(song_, filledLines_, Memo->Lines());
    WriteEdit(list.Unchanged, list.Entries, list.Message);
  } else {
    EndEditing();
  }
}

// The window closes before the chords are written, so that the refresh that
// follows the write leaves it alone. A message keeps it open.
void TXFChordsForm::WriteEdit(bool unchanged, const AXFArrayRec& entries, const QString& message) {
  if (!message.isEmpty()) {
    Notify(message);
    return;
  }
  EndEditing();
  // An unchanged reading writes nothing.
  if (!unchanged) RewriteSongChords(song_, host_, entries);
}

void TXFChordsForm::Btn_CancelClick() { EndEditing(); }

void TXFChordsForm::EndEditing() {
  // The bracket keys are cleared before closing.
  Memo->ClearStartStopKeys();
  close();
}

// Only the memo empties; at OK an empty list against a song with chords reads as changed with no
// entries, so every chord is neutralised.
void TXFChordsForm::Btn_DeleteChordsClick() { Memo->Clear(); }

void TXFChordsForm::PM_CustomSelectAllClick() { Memo->selectAll(); }

void TXFChordsForm::PM_CustomCopyToClipboardClick() {
  // Copying needs a selection; without one only the message appears.
  if (!Memo->textCursor().hasSelection()) {
    Notify(Tr(QStringLiteral("Es ist kein Text selektiert!"), QStringLiteral("There is no text selected!")));
    return;
  }
  Memo->copy();
}
