/*
 * The hyphenation dialog of the lyric text editor: the constructor builds the controls with German
 * captions, and FormCreate switches them to English when the program is not German and places
 * everything at design coordinates scaled for the dialog's screen. ShowForEditor moves the dialog
 * onto the editor and records the memo to work on. OK loads the pattern file of the checked
 * language from the program folder, replaces the memo's text with its hyphenated lines, and
 * closes. A pattern file that cannot be read only shows an error.
 */
#include "lyrics/forms/LRB_Hyphenation.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "base/Language.h"
#include "base/Notifier.h"
#include "lyrics/HyphenatedLines.h"
#include "model/SongRecords.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/Scaling.h"

namespace {

// Client size in 96-dpi design units, used when the dialog is set up and again each time it is
// shown.
constexpr int kClientWidth = 229;
constexpr int kClientHeight = 132;

// A control's place in 96-dpi design units.
struct TDesignRect {
  int Left, Top, Width, Height;
};
constexpr TDesignRect kLanguageBox{8, 4, 112, 124};
// Radio rows start 20 inside the group box and are 20 apart, so the fifth row spans 100 to 117
// inside the box's height of 124.
constexpr int kFirstRowTop = 20;
constexpr int kRowStep = 20;
constexpr TDesignRect kRemoveUnderscores{126, 12, 101, 17};
constexpr TDesignRect kOkButton{146, 68, 75, 25};
constexpr TDesignRect kCancelButton{146, 100, 75, 25};
constexpr int kRadioLeft = 10;
constexpr int kRadioWidth = 98;
constexpr int kRadioHeight = 17;

// Each of the four design values is scaled separately with ScaledSize by the factor f.
void Place(QWidget* control, const TDesignRect& at, double f) {
  control->setGeometry(ScaledSize(at.Left, f), ScaledSize(at.Top, f), ScaledSize(at.Width, f),
                       ScaledSize(at.Height, f));
}

QRadioButton* AddRadio(QGroupBox* group, const char* name, const char* caption) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption), group);
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

// The path is quoted and the reason follows a carriage return; Tr picks the German or the English
// text.
QString PatternFileError(const QString& path, const QString& reason) {
  const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
  return Tr(QStringLiteral("Fehler beim Lesen der Trennmusterdatei ") + quoted + QStringLiteral(":\r") + reason,
            QStringLiteral("Error reading the hyphenation file ") + quoted + QStringLiteral(":\r") + reason);
}

}  // namespace

THyphenationForm::THyphenationForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HyphenationForm"));
  setModal(false);
  setWindowTitle(QStringLiteral(" Silbentrennung"));
  GB_Language = new QGroupBox(QStringLiteral(" Sprache "), this);
  GB_Language->setObjectName(QStringLiteral("GB_Language"));
  RB_German = AddRadio(GB_Language, "RB_German", "Deutsch");
  RB_English = AddRadio(GB_Language, "RB_English", "Englisch");
  RB_French = AddRadio(GB_Language, "RB_French", "Französisch");
  RB_Italien = AddRadio(GB_Language, "RB_Italien", "Italienisch");
  RB_Spanish = AddRadio(GB_Language, "RB_Spanish", "Spanisch");
  // Until another language is picked, Language() answers German.
  RB_German->setChecked(true);
  CB_RemoveUnderscores = new QCheckBox(QStringLiteral("'_' entfernen"), this);
  CB_RemoveUnderscores->setObjectName(QStringLiteral("CB_RemoveUnderscores"));
  Btn_Ok = new QPushButton(QStringLiteral("OK"), this);
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  Btn_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  connect(Btn_Ok, &QPushButton::clicked, this, &THyphenationForm::Btn_OkClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &THyphenationForm::Btn_CancelClick);
  SetUpDialogForm(this, kClientWidth, kClientHeight);
  FormCreate();
}

// Only the window title, the group box title, the radio captions and Cancel change; OK and the
// underscore box keep their texts in both languages.
void THyphenationForm::FormCreate() {
  if (!IsGerman()) {
    setWindowTitle(QStringLiteral("Hyphenate"));
    GB_Language->setTitle(QStringLiteral("Language"));
    RB_German->setText(QStringLiteral("german"));
    RB_English->setText(QStringLiteral("english"));
    RB_French->setText(QStringLiteral("french"));
    RB_Italien->setText(QStringLiteral("italian"));
    RB_Spanish->setText(QStringLiteral("spanish"));
    Btn_Cancel->setText(QStringLiteral("Cancel"));
  }
  PlaceControls();
}

// In English the English patterns come first.
void THyphenationForm::PlaceControls() {
  const double f = DpiFactor(screen());
  Place(GB_Language, kLanguageBox, f);
  // Rows are placed by their index in this list, so the order decides which language sits at the
  // top.
  const QList<QRadioButton*> rows =
      IsGerman() ? QList<QRadioButton*>{RB_German, RB_English, RB_French, RB_Italien, RB_Spanish}
                 : QList<QRadioButton*>{RB_English, RB_German, RB_French, RB_Italien, RB_Spanish};
  for (int k = 0; k < rows.size(); ++k)
    Place(rows[k], {kRadioLeft, kFirstRowTop + k * kRowStep, kRadioWidth, kRadioHeight}, f);
  Place(CB_RemoveUnderscores, kRemoveUnderscores, f);
  Place(Btn_Ok, kOkButton, f);
  Place(Btn_Cancel, kCancelButton, f);
}

// The memo is taken again at every show; the dialog is reparented only when the editor is a
// different widget.
void THyphenationForm::ShowForEditor(QWidget* editor, TPlusMemo* memo) {
  memo_ = memo;
  if (editor && parentWidget() != editor) {
    setParent(editor);
    RemoveBorderIcons(this);  // a new parent resets the window's flags
  }
  SetClientSize(this, kClientWidth, kClientHeight);
  ShowWithActiveControl(this, Btn_Ok);
}

// The radios share one group box, so at most one is checked; German is the answer when none of the
// other four is.
THyphenLanguage THyphenationForm::Language() const {
  if (RB_English->isChecked()) return THyphenLanguage::English;
  if (RB_French->isChecked()) return THyphenLanguage::French;
  if (RB_Italien->isChecked()) return THyphenLanguage::Italian;
  if (RB_Spanish->isChecked()) return THyphenLanguage::Spanish;
  return THyphenLanguage::German;
}

QString THyphenationForm::PatternFilePath() const {
  return QDir(ProgramFolder).filePath(PatternFileName(Language()));
}

// The pattern file is loaded anew on each OK, so a changed language takes effect at once. On
// failure the dialog stays open and the memo is untouched. When the memo no longer exists, the
// dialog only closes.
void THyphenationForm::Btn_OkClick() {
  const QString path = PatternFilePath();
  const TPatternFileRead read = LoadPatternFile(path);
  if (!read.Patterns) {
    Notify(PatternFileError(path, read.Error), TMsgButtons::Ok, QString(), TMsgIcon::Error);
    return;
  }
  if (memo_)
    memo_->SetText(HyphenateLyricLines(memo_->Lines(), *read.Patterns, CB_RemoveUnderscores->isChecked())
                       .join(QLatin1Char('\n')));
  close();
}

void THyphenationForm::Btn_CancelClick() { close(); }
