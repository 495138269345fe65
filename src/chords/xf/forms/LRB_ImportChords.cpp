/*
 * Builds and drives the chord-import window. The controls are made in code at design positions
 * scaled by the DPI factor of the screen the window opens on, with German captions that FormCreate
 * replaces unless the language is German. Open analyses the song's channels once (Tag becomes 1),
 * filling ChordsOnChannel and each channel's caption; later calls only show or raise the window.
 * Import turns the checked channels, the bass button and the spelling into XFNewArray and
 * XFNewArrayElements, offers placeholder lyrics when the song has no syllables, and previews the
 * chords as a sheet. Save and Edit write those chords through the host; ResetForNewSong empties
 * them.
 */
#include "chords/xf/forms/LRB_ImportChords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>

#include "base/Clock.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ChordSheet.h"
#include "chords/xf/ImportMessages.h"
#include "chords/xf/SupportingLyrics.h"
#include "chords/xf/forms/ImportChordsHost.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/Hourglass.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/Scaling.h"

namespace {

// The client size handed to FixClientSize at construction and again by Analyse while the window is
// still hidden.
constexpr int kClientWidth = 685;
constexpr int kClientHeight = 430;
constexpr int kFontPixels = 11;
constexpr int kMemoFontPixels = 13;
// Zero-based like every loop here, so it is the box captioned Midi Channel 10; CheckBassButton
// also skips it, so its hidden button is never checked.
constexpr int kDrumChannel = 9;  // its bass button is never shown
// The pause after writing, before the lyrics view is rebuilt.
constexpr std::int32_t kPauseAfterSaveMs = 300;
// The count label before the song's chords were counted.
const QString kNoCount = QStringLiteral("-");

// A check box that reports a mouse release after Qt has toggled it; a toggle
// by keyboard reports nothing.
class TMouseUpCheckBox : public QCheckBox {
 public:
  TMouseUpCheckBox(const QString& text, QWidget* parent, std::function<void()> onMouseUp)
      : QCheckBox(text, parent), onMouseUp_(std::move(onMouseUp)) {}

 protected:
  // The base handler runs first, so isChecked already holds the toggled state when the callback
  // reads it; the callback only sets the other box to the opposite of this one, which also holds
  // when the release toggled nothing.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QCheckBox::mouseReleaseEvent(event);
    onMouseUp_();
  }

 private:
  std::function<void()> onMouseUp_;
};

// The channel is zero-padded to two digits: prefix RB_BassChannel and channel 3 give
// RB_BassChannel03.
QString ObjectName(const char* prefix, int channel) {
  return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The stored position is applied before anything is placed, because the DPI factor is read from
// the screen at that point and every control is then scaled by it.
TImportChordsForm::TImportChordsForm(TSongModel& song, IImportChordsHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("ImportChordsForm"));
  setModal(false);
  RemoveBorderIcons(this);
  const QPoint place(song_.Configuration.ImportChordsFormLeft, song_.Configuration.ImportChordsFormTop);
  move(place);
  factor_ = DpiFactor(ScreenAt(place));
  SetFormFontPixels(this, "Tahoma", kFontPixels, false);
  BuildControls();
  FixClientSize(this, kClientWidth, kClientHeight);
  FormCreate();
}

void TImportChordsForm::BuildControls() {
  // Each of the four design values is scaled on its own, so 440 wide at a factor of 1.5 becomes
  // ScaledSize(440, 1.5).
  const auto place = [this](QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(ScaledSize(left, factor_), ScaledSize(top, factor_), ScaledSize(width, factor_),
                         ScaledSize(height, factor_));
  };
  // Labels keep the size their text needs; only their origin is scaled.
  const auto placeLabel = [this](QLabel* label, int left, int top) {
    label->adjustSize();
    label->move(ScaledSize(left, factor_), ScaledSize(top, factor_));
  };

  Memo = new TPlusMemo(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  place(Memo, 5, 5, 440, 420);
  Memo->SetDisplayOnly(true);
  Memo->setTextInteractionFlags(Qt::NoTextInteraction);  // no caret, no selection, no keys
  Memo->viewport()->setCursor(Qt::ArrowCursor);
  Memo->setAcceptDrops(false);
  Memo->setContextMenuPolicy(Qt::NoContextMenu);
  // A scroll bar that is always shown keeps the text width the same for short and long previews.
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetFormFontPixels(Memo, "Courier New", kMemoFontPixels, true);
  QFont memoFont = Memo->font();
  memoFont.setStyleHint(QFont::TypeWriter);  // columns line up whatever family stands in
  Memo->setFont(memoFont);

  GB_MidiChannels = new QGroupBox(QStringLiteral(" Midikanäle "), this);
  place(GB_MidiChannels, 450, 0, 230, 302);
  // Row n stands 16 design pixels below row n - 1, starting at 16: row 15 is at 256, above the
  // labels at 279.
  for (int n = 0; n < 16; ++n) {
    QRadioButton* bass = RB_BassChannel[std::size_t(n)] = new QRadioButton(GB_MidiChannels);
    bass->setObjectName(ObjectName("RB_BassChannel", n));
    place(bass, 12, 16 + 16 * n, 18, 17);
    bass->setVisible(n != kDrumChannel);
    QCheckBox* channel = CB_MidiChannel[std::size_t(n)] =
        new QCheckBox(QStringLiteral("Midi Channel %1").arg(n + 1, 2, 10, QLatin1Char('0')), GB_MidiChannels);
    channel->setObjectName(ObjectName("CB_MidiChannel", n));
    place(channel, 35, 16 + 16 * n, 195, 17);
  }
  L_BassChannel = new QLabel(QStringLiteral("Bass"), GB_MidiChannels);
  placeLabel(L_BassChannel, 12, 279);
  L_ChordType = new QLabel(QStringLiteral("Akkorde:"), GB_MidiChannels);
  placeLabel(L_ChordType, 60, 279);
  CB_Flat = new TMouseUpCheckBox(QStringLiteral("b"), GB_MidiChannels, [this] { CB_FlatMouseUp(); });
  CB_Flat->setObjectName(QStringLiteral("CB_Flat"));
  place(CB_Flat, 120, 278, 30, 17);
  CB_Flat->setChecked(true);
  CB_Sharp = new TMouseUpCheckBox(QStringLiteral("#"), GB_MidiChannels, [this] { CB_SharpMouseUp(); });
  CB_Sharp->setObjectName(QStringLiteral("CB_Sharp"));
  place(CB_Sharp, 155, 278, 30, 17);
  for (QCheckBox* box : {CB_Flat, CB_Sharp}) box->setLayoutDirection(Qt::RightToLeft);  // text left of the box

  // With autoDefault off, a button does not become the dialog's default when it takes the focus.
  const auto button = [&](const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    place(b, left, top, 80, 25);
    return b;
  };
  // German captions; FormCreate gives the English ones.
  Btn_AllChannels = button("Btn_AllChannels", "Alle Kanäle", 464, 310);
  Btn_Import = button("Btn_Import", "Import", 590, 310);
  Btn_Edit = button("Btn_Edit", "Bearbeiten", 590, 366);
  Btn_Cancel = button("Btn_Cancel", "Abbrechen", 500, 397);
  Btn_Save = button("Btn_Save", "Übernehmen", 590, 397);
  // The count of chords found, right-aligned under the Import button.
  L_Message = new QLabel(kNoCount, this);
  L_Message->setObjectName(QStringLiteral("L_Message"));
  L_Message->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(L_Message, 532, 342, 138, 13);

  connect(Btn_AllChannels, &QPushButton::clicked, this, [this] { Btn_AllChannelsClick(); });
  connect(Btn_Import, &QPushButton::clicked, this, [this] { Btn_ImportClick(); });
  connect(Btn_Edit, &QPushButton::clicked, this, [this] { Btn_EditClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
  connect(Btn_Save, &QPushButton::clicked, this, [this] { Btn_SaveClick(); });
}

void TImportChordsForm::FormCreate() {
  setWindowTitle(Tr(QStringLiteral(" Akkorde importieren"), QStringLiteral(" Recognize and insert chords")));
  if (IsGerman()) return;
  Btn_AllChannels->setText(QStringLiteral("All channels"));
  Btn_Cancel->setText(QStringLiteral("Cancel"));
  Btn_Edit->setText(QStringLiteral("Edit"));
  Btn_Import->setText(QStringLiteral("Import"));
  Btn_Save->setText(QStringLiteral("Save"));
  GB_MidiChannels->setTitle(QStringLiteral(" Midi channels "));
}

// Only EMidiError is caught; any other exception leaves the handler as it is.
void TImportChordsForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EMidiError& error) {
    Notify(error.Text());
  }
}

// --- The channel analysis ---------------------------------------------------------------

void TImportChordsForm::Open() {
  Guarded([this] {
    // Tag 1 means this song's channels were analysed, so only the window comes forward; an error
    // in Analyse leaves Tag at 0 and the next Open analyses again.
    if (Tag == 1) return ShowOrRaise();
    Analyse();
  });
}

// Nothing is dispatched meanwhile: a click, a drop or a hand-over waits in the
// event queue until the records are complete. Repainting handles no input.
void TImportChordsForm::Analyse() {
  // The chord editor is hidden before any channel is touched.
  host_.HideChordEditor();
  const THourglass hourglass;
  ShowChannelNumbers();
  // Nothing is dispatched during the analysis, so each change is painted by hand.
  repaint();
  // The guess overwrites the song's bass channel on every analysis.
  song_.BassChannel = GuessBassChannel(song_);
  CheckBassButton(song_.BassChannel);
  if (!isVisible()) FixClientSize(this, kClientWidth, kClientHeight);
  ShowOrRaise();
  // The callback runs per channel, writing its caption from its chords and repainting so progress
  // shows.
  AnalyseChannels(song_, ChordsOnChannel, Detector, [this](int channel) {
    CB_MidiChannel[std::size_t(channel)]->setText(
        ChannelCaption(song_, channel, ChordsOnChannel[std::size_t(channel)]));
    repaint();
  });
  // Set only after AnalyseChannels has returned, so an exception thrown during it leaves the
  // window unanalysed.
  Tag = 1;
}

void TImportChordsForm::ShowChannelNumbers() {
  for (int n = 0; n < 16; ++n) {
    CB_MidiChannel[std::size_t(n)]->setText(ChannelNumberText(n));
    CB_MidiChannel[std::size_t(n)]->setChecked(false);
  }
}

// The buttons are exclusive for the user's clicks; none checked needs the
// exclusivity off while they are set.
void TImportChordsForm::CheckBassButton(std::int32_t channel) {
  // A channel of -1 or kDrumChannel leaves every button unchecked.
  for (int n = 0; n < 16; ++n) {
    if (n == kDrumChannel) continue;
    QRadioButton* button = RB_BassChannel[std::size_t(n)];
    button->setAutoExclusive(false);
    button->setChecked(n == channel);
    button->setAutoExclusive(true);
  }
}

// The first checked button, or -1 when none is.
std::int32_t TImportChordsForm::CheckedBassButton() const {
  for (int n = 0; n < 16; ++n)
    if (RB_BassChannel[std::size_t(n)]->isChecked()) return n;
  return -1;
}

void TImportChordsForm::ShowOrRaise() {
  if (!isVisible()) return show();
  raise();
  activateWindow();
}

// --- The buttons -------------------------------------------------------------------------

void TImportChordsForm::Btn_AllChannelsClick() {
  // If all sixteen boxes are checked they are all cleared; otherwise, even with fifteen checked,
  // all become checked.
  const bool allChecked = std::ranges::all_of(CB_MidiChannel, [](const QCheckBox* box) { return box->isChecked(); });
  for (QCheckBox* box : CB_MidiChannel) box->setChecked(!allChecked);
}

void TImportChordsForm::CB_FlatMouseUp() { CB_Sharp->setChecked(!CB_Flat->isChecked()); }

void TImportChordsForm::CB_SharpMouseUp() { CB_Flat->setChecked(!CB_Sharp->isChecked()); }

void TImportChordsForm::Btn_ImportClick() {
  Guarded([this] {
    TImportChoice choice;
    for (std::size_t n = 0; n < 16; ++n) choice.Channels[n] = CB_MidiChannel[n]->isChecked();
    choice.BassButton = CheckedBassButton();
    choice.Flats = CB_Flat->isChecked();
    // ImportChords fills XFNewArray and its count; only ChordsFound goes on to the preview.
    const TImportOutcome outcome = ImportChords(song_, ChordsOnChannel, choice, XFNewArray, XFNewArrayElements);
    if (outcome != TImportOutcome::ChordsFound) {
      Notify(ImportOutcomeMessage(outcome));
      return;
    }
    // The count of syllables is read again after the offer: lyrics accepted and put give a
    // preview, a refusal gives none.
    if (song_.HyphenArrayElements == 0) OfferSupportingLyrics();
    if (song_.HyphenArrayElements > 0) ShowChordsPreview();
    // The count label follows the chords found even when no preview was shown.
    L_Message->setText(ChordsFoundText(XFNewArrayElements));
  });
}

void TImportChordsForm::OfferSupportingLyrics() {
  if (Notify(SupportingLyricsQuestion(), TMsgButtons::YesNo) != TMsgResult::Yes) return;
  // Playback stops before the syllables change; whether it was playing does not matter here.
  host_.StopPlayback();
  if (!PutSupportingLyrics(song_)) return;
  // HyphensOnlyMemo is set before the host refreshes the view, which reads it, and the lyric
  // events are inserted last.
  TakePlainLyricLines();
  host_.SupportingLyricsAdded();
  song_.InsertLyrics();
}

void TImportChordsForm::ShowChordsPreview() {
  const THourglass hourglass;
  Memo->Clear();
  // The memo and the marks are cleared first, so a sheet that throws leaves the preview empty.
  ClearBeatLyricMarks(song_);
  try {
    Memo->SetLines(ChordsPreviewSheet(song_, XFNewArray, XFNewArrayElements).Lines);
  } catch (const std::range_error&) {
    // A position beyond 32 bits: no sheet.
  } catch (const std::overflow_error&) {
  }
  // The preview always starts at its top line.
  Memo->SetFirstVisibleLine(0);
}

void TImportChordsForm::TakePlainLyricLines() {
  song_.HyphensOnlyMemo = TextLines(JoinedSyllables(song_.HyphenArray, song_.HyphenArrayElements));
}

void TImportChordsForm::Save() {
  // With nothing found, nothing is written and the window stays open.
  if (XFNewArrayElements == 0) {
    Notify(NothingImportedMessage());
    return;
  }
  host_.StopPlayback();
  WriteXFChords(song_, XFNewArray, XFNewArrayElements);
  // Between the write and the refresh of the lyrics view.
  SleepMs(kPauseAfterSaveMs);
  TakePlainLyricLines();
  host_.ChordsWritten();
  hide();
}

void TImportChordsForm::Btn_SaveClick() {
  Guarded([this] { Save(); });
}

void TImportChordsForm::Btn_EditClick() {
  Guarded([this] {
    // Checked here as well, because Save only shows the message and returns, and the editor would
    // still open on the old chords.
    if (XFNewArrayElements == 0) {
      Notify(NothingImportedMessage());
      return;
    }
    Save();
    host_.OpenChordEditor();
  });
}

void TImportChordsForm::Btn_CancelClick() { hide(); }

// Escape and the window's close reach Btn_CancelClick, which only hides; the dialog is never
// finished.
void TImportChordsForm::reject() { Btn_CancelClick(); }

// --- Resets ------------------------------------------------------------------------------

void TImportChordsForm::ResetForNewSong() {
  ShowChannelNumbers();
  Memo->Clear();
  L_Message->setText(kNoCount);
  // Tag 0 makes the next Open analyse the new song.
  Tag = 0;
  // The pending chords go with the song, so a later Save or Edit finds nothing to write.
  XFNewArray.clear();
  XFNewArrayElements = 0;
  song_.ChordImportPending = false;
}

void TImportChordsForm::ClearPreview() { Memo->Clear(); }
