#include "lyrics/forms/LRB_EditText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <optional>

#include "base/Language.h"
#include "base/Notifier.h"
#include "lyrics/LyricTextForms.h"
#include "lyrics/forms/LRB_Hyphenation.h"
#include "lyrics/forms/TextEditHost.h"
#include "model/SongModel.h"
#include "model/Syllables.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/Scaling.h"

namespace {

// Design sizes in 96-dpi units.
constexpr int kClientWidth = 584;
constexpr int kClientHeight = 462;
constexpr int kButtonsPanelHeight = 40;
constexpr int kMemoFontPixels = 16;

QFont DesignMemoFont(double factor) {
  QFont font;
  font.setFamilies({QStringLiteral("Courier New")});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(ScaledSize(kMemoFontPixels, factor));
  font.setBold(true);
  return font;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TTextEditForm::TTextEditForm(TSongModel& song, ITextEditHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("TextEditForm"));
  setWindowTitle(QStringLiteral(" Text bearbeiten"));
  setModal(false);

  Memo = new TPlusMemo(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setTabChangesFocus(true);
  Memo->setFont(DesignMemoFont(DpiFactor(screen())));

  ButtonsPanel = new QFrame(this);
  ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
  ButtonsPanel->setFixedHeight(ScaledSize(kButtonsPanelHeight, DpiFactor(screen())));
  // The buttons' captions are German in both languages.
  Btn_Save = Button(QStringLiteral("OK"), "Btn_Save", ButtonsPanel);
  Btn_Cancel = Button(QStringLiteral("Abbrechen"), "Btn_Cancel", ButtonsPanel);
  Btn_Hyphenate = Button(QStringLiteral("Silbentrennung"), "Btn_Hyphenate", ButtonsPanel);
  Btn_Hyphenate->hide();
  connect(Btn_Save, &QPushButton::clicked, this, &TTextEditForm::Btn_SaveClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TTextEditForm::Btn_CancelClick);
  connect(Btn_Hyphenate, &QPushButton::clicked, this, &TTextEditForm::Btn_HyphenateClick);
  auto* buttons = new QHBoxLayout(ButtonsPanel);
  buttons->addWidget(Btn_Hyphenate);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Save);
  buttons->addWidget(Btn_Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo, 1);
  layout->addWidget(ButtonsPanel);

  // The title bar keeps its close button.
  SetClientSize(this, kClientWidth, kClientHeight);
  CentreOnMainWindowAtEachShow(this);
}

// --- Filling the editor ---------------------------------------------------------

void TTextEditForm::FillMemo(const QStringList& lines) { Memo->SetLines(lines); }

// Only the plain form can be hyphenated. The caret is set before the first
// visible line, since moving it may scroll.
void TTextEditForm::Edit(const TLyricsTextForm& form, int mode, const QString& caption) {
  FillMemo(form.Lines);
  Btn_Hyphenate->setVisible(mode == kPlainText);
  setWindowTitle(caption);
  TextEditMode = mode;
  ShowWithActiveControl(this, Memo);
  if (form.TakesDisplayFont) Memo->setFont(host_.DisplayFont());
  Memo->SetCaret(form.CaretLine, form.CaretColumn);
  Memo->SetFirstVisibleLine(form.TopLine);
}

void TTextEditForm::EditPlainText(const TLyricsTextForm& form) {
  Edit(form, kPlainText, Tr(QStringLiteral(" Text bearbeiten"), QStringLiteral(" Edit text")));
}

void TTextEditForm::EditMTCText(const TLyricsTextForm& form) {
  Edit(form, kPositionedText, Tr(QStringLiteral(" Text bearbeiten mit MTC"), QStringLiteral(" Edit text with MTC")));
}

void TTextEditForm::ApplyMTCTextUnshown(const QStringList& lines) {
  FillMemo(lines);
  Btn_Hyphenate->hide();
  TextEditMode = kPositionedText;
  Btn_SaveClick();
  if (host_.EditingLyrics()) Btn_CancelClick();
}

// --- OK ------------------------------------------------------------------------------

void TTextEditForm::Btn_SaveClick() {
  switch (TextEditMode) {
    case kPlainText:
      SavePlainText();
      break;
    case kPositionedText:
      SavePositionedText();
      break;
    default:
      QDialog::accept();
  }
}

void TTextEditForm::SavePlainText() {
  const QStringList lines = Memo->Lines();
  if (lines.size() < 3) return;
  if (host_.RulesQuestionPending()) {
    if (Notify(FormattingRulesQuestion(), TMsgButtons::YesNo) != TMsgResult::Yes) return;
    host_.RulesQuestionAnswered();
  }
  Apply([&] { return ApplyPlainLyricsText(song_, lines); });
}

void TTextEditForm::SavePositionedText() {
  Apply([&] { return ApplyMTCLyricsText(song_, Memo->Lines()); });
}

// The song takes the whole text, or nothing of it: a failure on the way (ticks
// beyond 32 bits, memory running out) is told, the syllables and the lyrics
// view are put back as they were before OK, and the editor stays open with
// the edit going on.
void TTextEditForm::Apply(const std::function<TAppliedText()>& readText) {
  std::optional<TEditedLyricsBackup> backup;
  bool viewChanged = false;
  try {
    backup.emplace(song_);
    if (!Finish(readText())) return;
    host_.StopPlayback();
    viewChanged = true;
    host_.RefreshEditedLyricsView();
    song_.InsertLyrics();
  } catch (const std::exception& error) {
    if (backup) backup->Restore(song_);
    if (viewChanged) ShowRestoredLyricsView();
    Notify(ApplyFailureMessage(error));
    return;
  }
  CompleteEdit();
}

// The cleaned text goes back into the memo; a wrong position text is shown
// with its line, and the editor stays open until the text reads. True when
// the syllable list is the text's.
bool TTextEditForm::Finish(const TAppliedText& applied) {
  FillMemo(applied.Lines);
  switch (applied.Result) {
    case TTextApplyResult::Applied:
      return true;
    case TTextApplyResult::BadPosition:
      Notify(BadPositionMessage(applied.BadLine, applied.Lines.value(applied.BadLine - 1)));
      break;
    case TTextApplyResult::TooMany:
      Notify(TooManySyllablesMessage());
      break;
    case TTextApplyResult::TooShort:
      break;
  }
  return false;
}

void TTextEditForm::ShowRestoredLyricsView() {
  host_.ShowLyricsViewLines();
  host_.SelectHyphenAtPosition(PlayerTime());
}

std::int32_t TTextEditForm::PlayerTime() const { return song_.Player ? song_.Player->TimePosition() : 0; }

// The song holds the new syllables: the windows and the edit follow.
void TTextEditForm::CompleteEdit() {
  host_.SelectHyphenAtPosition(PlayerTime());
  host_.ClearImportPreviewText();
  host_.EndLyricsEdit(ITextEditHost::TEditEnd::Applied);
  song_.LyricsOnlyLines = LyricsLineByLine(song_.HyphenArray, song_.HyphenArrayElements);
  if (song_.LyricsOnlyLines) ShowLineWiseMessage();
  QDialog::accept();
}

// --- Cancel and hyphenation --------------------------------------------------------

void TTextEditForm::Btn_CancelClick() {
  if (TextEditMode == kPlainText || TextEditMode == kPositionedText)
    host_.EndLyricsEdit(ITextEditHost::TEditEnd::Cancelled);
  QDialog::reject();
}

void TTextEditForm::reject() { Btn_CancelClick(); }

void TTextEditForm::Btn_HyphenateClick() {
  THyphenationForm* dialog = host_.HyphenationDialog();
  if (dialog && !dialog->isVisible()) dialog->ShowForEditor(this, Memo);
}
