/*
 * The options dialog: it shows the stored settings, gathers the user's choices and hands them back
 * on OK. Open copies the host's current values into Values and fills the controls from them, and
 * the change handlers write each choice back into Values. A change of MIDI port or audio device is
 * different: it stops playback and takes effect through the host at once. Btn_CloseClick sends
 * Values through ApplyOptions, while Cancel only closes, and the next Open reloads Values from the
 * host.
 */
#include "shell/forms/LRB_Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "base/Language.h"
#include "base/Notifier.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/Scaling.h"

namespace {

// The client size is fixed both when the dialog is built and again on each Open.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 260;
// These heights are unscaled and are scaled by the screen's factor in ShowAudioChoice.
constexpr int kOutputGroupHeight = 46;      // the port alone
constexpr int kInstrumentGroupHeight = 70;  // the port and the audio device
// When the output selected on opening has this name, the audio device row is shown.
const QString kInstrumentEntry = QStringLiteral("VSTi - Roland SC-VA");

// Lists channels 1 to 16 without channel 10, so there are 15 items and an item's index is not its
// channel number: item 9 is channel 11.
QStringList MelodyChannelItems() {
  QStringList items;
  for (int channel = 1; channel <= 16; ++channel)
    if (channel != 10) items << QString::number(channel);
  return items;
}

// A stored index outside the list selects nothing.
void SelectItem(QComboBox* list, int index) {
  // For example, a stored playback speed of 7 in the six-item list leaves the box blank instead of
  // failing.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

}  // namespace

// The dialog is not modal. FormCreate runs last because it renames widgets that must already
// exist.
TOptionsForm::TOptionsForm(IOptionsHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("OptionsForm"));
  setModal(false);
  setWindowTitle(QStringLiteral(" Einstellungen"));
  SetFormFont(this, "Tahoma", 8, false);

  PageControl = new QTabWidget(this);
  TabGeneral = new QWidget(PageControl);
  PageControl->addTab(TabGeneral, QStringLiteral("Allgemein"));
  BuildGeneralTab();

  Btn_Close = new QPushButton(QStringLiteral("OK"), this);
  Btn_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  connect(Btn_Close, &QPushButton::clicked, this, &TOptionsForm::Btn_CloseClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TOptionsForm::Btn_CancelClick);
  LayOutAboveButtons(this, PageControl, {Btn_Close, Btn_Cancel});
  SetUpDialogForm(this, kClientWidth, kClientHeight);
  FormCreate();
}

void TOptionsForm::BuildGeneralTab() {
  L_CopyrightString = new QLabel(QStringLiteral("Copyright"), TabGeneral);
  E_CopyrightString = new QLineEdit(TabGeneral);
  L_MelodyChannel = new QLabel(QStringLiteral("Midikanal der Melodie"), TabGeneral);
  CB_MelodyChannel = new QComboBox(TabGeneral);
  CB_MelodyChannel->addItems(MelodyChannelItems());
  L_QuantizeFactor = new QLabel(QStringLiteral("Quantisierung"), TabGeneral);
  CB_QuantizeFactor = new QComboBox(TabGeneral);
  CB_QuantizeFactor->addItems({QStringLiteral("Viertel"), QStringLiteral("Achtel"),
                               QStringLiteral("Achteltriole"), QStringLiteral("Sechzehntel")});
  L_PlaybackSpeed = new QLabel(QStringLiteral("Play-Tempo"), TabGeneral);
  CB_PlaybackSpeed = new QComboBox(TabGeneral);
  CB_PlaybackSpeed->addItems({QStringLiteral("100%"), QStringLiteral("90%"), QStringLiteral("80%"),
                              QStringLiteral("70%"), QStringLiteral("60%"), QStringLiteral("50%")});
  CB_UseGermanChords = new QCheckBox(QStringLiteral("Akkorde in deutscher Schreibweise"), TabGeneral);
  CB_MP11Chords = new QCheckBox(QStringLiteral("Miditemp MP11 Akkorde speichern"), TabGeneral);
  CB_VSTiEnabled = new QCheckBox(QStringLiteral("Roland Sound Canvas VA verwenden"), TabGeneral);
  CB_SwitchToEnglish = new QCheckBox(QStringLiteral("Menüs und Texte in Englisch"), TabGeneral);

  GB_MidiOutput = new QGroupBox(QStringLiteral("MIDI-Ausgabe"), TabGeneral);
  L_MidiOutput = new QLabel(QStringLiteral("Port"), GB_MidiOutput);
  CB_MidiOutput = new QComboBox(GB_MidiOutput);
  L_AudioOutput = new QLabel(QStringLiteral("Audio"), GB_MidiOutput);
  CB_AudioOutput = new QComboBox(GB_MidiOutput);
  auto* outputs = new QGridLayout(GB_MidiOutput);
  outputs->setContentsMargins(6, 2, 6, 2);
  outputs->setVerticalSpacing(2);
  outputs->addWidget(L_MidiOutput, 0, 0);
  outputs->addWidget(CB_MidiOutput, 0, 1);
  outputs->addWidget(L_AudioOutput, 1, 0);
  outputs->addWidget(CB_AudioOutput, 1, 1);
  outputs->setColumnStretch(1, 1);

  auto* grid = new QGridLayout(TabGeneral);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setVerticalSpacing(2);  // the tallest output group fits the 260-high client
  grid->addWidget(L_CopyrightString, 0, 0);
  grid->addWidget(E_CopyrightString, 0, 1, 1, 2);
  grid->addWidget(L_MelodyChannel, 1, 0);
  grid->addWidget(CB_MelodyChannel, 1, 1);
  grid->addWidget(CB_UseGermanChords, 1, 2);
  grid->addWidget(L_QuantizeFactor, 2, 0);
  grid->addWidget(CB_QuantizeFactor, 2, 1);
  grid->addWidget(CB_MP11Chords, 2, 2);
  grid->addWidget(L_PlaybackSpeed, 3, 0);
  grid->addWidget(CB_PlaybackSpeed, 3, 1);
  grid->addWidget(CB_VSTiEnabled, 3, 2);
  grid->addWidget(CB_SwitchToEnglish, 4, 2);
  grid->addWidget(GB_MidiOutput, 5, 0, 1, 3);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(2, 1);

  // activated and clicked report the user's choices only, never the filling on opening.
  connect(CB_MelodyChannel, &QComboBox::activated, this, &TOptionsForm::CB_MelodyChannelChange);
  connect(CB_QuantizeFactor, &QComboBox::activated, this, &TOptionsForm::CB_QuantizeFactorChange);
  connect(CB_PlaybackSpeed, &QComboBox::activated, this, &TOptionsForm::CB_PlaybackSpeedChange);
  connect(CB_MidiOutput, &QComboBox::activated, this, &TOptionsForm::CB_MidiOutputChange);
  connect(CB_AudioOutput, &QComboBox::activated, this, &TOptionsForm::CB_AudioOutputChange);
  connect(CB_MP11Chords, &QCheckBox::clicked, this, &TOptionsForm::CB_MP11ChordsClick);
  connect(CB_UseGermanChords, &QCheckBox::clicked, this, &TOptionsForm::CB_UseGermanChordsClick);
  connect(CB_VSTiEnabled, &QCheckBox::clicked, this, &TOptionsForm::CB_VSTiEnabledMouseUp);
  connect(CB_SwitchToEnglish, &QCheckBox::clicked, this, &TOptionsForm::CB_SwitchToEnglishMouseUp);
}

// The German captions are the ones built in, so only English needs changes here. Quantize items
// are renamed by index, so this list must keep the order of the German items.
void TOptionsForm::FormCreate() {
  if (IsGerman()) return;
  setWindowTitle(QStringLiteral(" Options"));
  Btn_Cancel->setText(QStringLiteral("Cancel"));
  PageControl->setTabText(0, QStringLiteral("General"));
  L_MelodyChannel->setText(QStringLiteral("Melody midi channel"));
  L_QuantizeFactor->setText(QStringLiteral("Quantize window"));
  const QStringList quantise{QStringLiteral("quarter"), QStringLiteral("eigth"), QStringLiteral("eigth triola"),
                             QStringLiteral("sixteenth")};
  for (int i = 0; i < quantise.size(); ++i) CB_QuantizeFactor->setItemText(i, quantise[i]);
  L_PlaybackSpeed->setText(QStringLiteral("Playback speed"));
  CB_MP11Chords->setText(QStringLiteral("Miditemp MP11 chords"));
  CB_VSTiEnabled->setText(QStringLiteral("Use Roland Sound Canvas VA"));
  CB_SwitchToEnglish->setText(QStringLiteral("Menues and text in english"));
  CB_SwitchToEnglish->setToolTip(
      QStringLiteral("Deactivating this setting the Lyrabel will show all menues and messages in german"));
  GB_MidiOutput->setTitle(QStringLiteral("Midi output"));
}

// A second Open while the dialog is shown only brings it forward and keeps the edits held in
// Values. Otherwise every control is refilled from the host's values.
void TOptionsForm::Open() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  Values = CurrentOptionValues(host_);
  E_CopyrightString->setText(Values.CopyrightString);
  SelectItem(CB_MelodyChannel, MelodyChannelItem(Values.MelodyChannel));
  SelectItem(CB_QuantizeFactor, Values.QuantizeFactor);
  SelectItem(CB_PlaybackSpeed, Values.PlaybackSpeed);
  FillOutputs();
  FillAudioDevices();
  const int selected = CB_MidiOutput->currentIndex();
  // The audio row is shown only when the selected output is the instrument entry. With no
  // selection, it stays hidden.
  ShowAudioChoice(selected >= 0 && outputs_[std::size_t(selected)].Name == kInstrumentEntry);

  CB_MP11Chords->setChecked(Values.MP11Chords);
  CB_VSTiEnabled->setChecked(Values.VSTiEnabled);
  // The stored choice is shown even when the box is disabled because the host reports the
  // instrument unusable.
  CB_VSTiEnabled->setEnabled(host_.InstrumentUsable());
  CB_SwitchToEnglish->setChecked(Values.English);
  CB_UseGermanChords->setChecked(Values.UseGermanChords);

  PageControl->setCurrentWidget(TabGeneral);
  FixClientSize(this, kClientWidth, kClientHeight);
  ShowWithActiveControl(this, Btn_Close);
}

// Outputs are read from the host on each Open. An empty list leaves the combo as it was. When the
// stored name is missing, the first entry is selected.
void TOptionsForm::FillOutputs() {
  outputs_ = host_.MidiOutputs();
  if (outputs_.empty()) return;
  CB_MidiOutput->clear();
  for (const TOutputChoice& output : outputs_) CB_MidiOutput->addItem(output.Name);
  SelectMidiOutputNamed(Values.MidiOutputDeviceName);
  if (CB_MidiOutput->currentIndex() < 0) CB_MidiOutput->setCurrentIndex(0);
}

// The device list is filled once; the selection follows the stored name.
void TOptionsForm::FillAudioDevices() {
  // An empty device list leaves the audio row untouched, tooltip included.
  const QStringList devices = host_.AudioDevices();
  if (devices.isEmpty()) return;
  L_AudioOutput->setToolTip(host_.AudioHint());
  // Items are added only while the combo is empty, so later opens keep the first list and only
  // move the selection.
  if (CB_AudioOutput->count() == 0) CB_AudioOutput->addItems(devices);
  SelectAudioDeviceNamed(Values.AudioOutDeviceName);
  if (CB_AudioOutput->currentIndex() < 0) CB_AudioOutput->setCurrentIndex(0);
}

// The last entry of that name, as the player chooses it at start-up.
void TOptionsForm::SelectMidiOutputNamed(const QString& name) {
  // The search runs from the end: with the name at entries 2 and 5, entry 5 is selected. With no
  // match, nothing is selected.
  for (int i = CB_MidiOutput->count() - 1; i >= 0; --i) {
    if (CB_MidiOutput->itemText(i) != name) continue;
    CB_MidiOutput->setCurrentIndex(i);
    return;
  }
  CB_MidiOutput->setCurrentIndex(-1);
}

void TOptionsForm::SelectAudioDeviceNamed(const QString& name) {
  // findText gives -1 for a name that is not in the list, which clears the selection;
  // FillAudioDevices then falls back to entry 0.
  CB_AudioOutput->setCurrentIndex(CB_AudioOutput->findText(name, Qt::MatchExactly));
}

// The group grows by the audio row while the instrument is the output.
void TOptionsForm::ShowAudioChoice(bool shown) {
  // The fixed heights are scaled by the factor of the screen the dialog is on.
  const double f = DpiFactor(screen());
  GB_MidiOutput->setFixedHeight(ScaledSize(shown ? kInstrumentGroupHeight : kOutputGroupHeight, f));
  L_AudioOutput->setVisible(shown);
  CB_AudioOutput->setVisible(shown);
}

// This handler and the next four only change Values; nothing takes effect until OK.
void TOptionsForm::CB_MelodyChannelChange(int index) { Values.MelodyChannel = MelodyChannelOfItem(index); }

void TOptionsForm::CB_QuantizeFactorChange(int index) { Values.QuantizeFactor = std::uint8_t(index); }

void TOptionsForm::CB_PlaybackSpeedChange(int index) { Values.PlaybackSpeed = std::uint8_t(index); }

void TOptionsForm::CB_MP11ChordsClick() { Values.MP11Chords = CB_MP11Chords->isChecked(); }

void TOptionsForm::CB_UseGermanChordsClick() { Values.UseGermanChords = CB_UseGermanChords->isChecked(); }

void TOptionsForm::CB_MidiOutputChange(int index) {
  // An out-of-range index or an entry with DeviceID -1 cannot be chosen. The selection returns to
  // the stored name and Values stays unchanged.
  if (index < 0 || std::size_t(index) >= outputs_.size() || outputs_[std::size_t(index)].DeviceID == -1) {
    SelectMidiOutputNamed(Values.MidiOutputDeviceName);
    return;
  }
  const TOutputChoice& output = outputs_[std::size_t(index)];
  host_.StopPlayback();  // the route and the port change under the player thread otherwise
  // The name is recorded before the switch. OK then hands it on through ApplyOptions.
  Values.MidiOutputDeviceName = output.Name;
  // Whether the output is the instrument or a MIDI port is decided by the entry's VSTi flag, and
  // the audio row follows the same flag.
  if (output.VSTi)
    host_.UseInstrument();
  else
    host_.UseMidiPort(output.DeviceID);
  ShowAudioChoice(output.VSTi);
}

void TOptionsForm::CB_AudioOutputChange(int index) {
  // An invalid index restores the selection of the stored device name.
  if (index < 0 || index >= CB_AudioOutput->count()) {
    SelectAudioDeviceNamed(Values.AudioOutDeviceName);
    return;
  }
  // Choosing the device already in use returns early, so playback is not stopped.
  if (index == host_.AudioDeviceInUse()) return;
  host_.StopPlayback();  // the audio streams are rebuilt under the player otherwise
  // On failure, the combo goes back to the device the host still uses, and the stored name stays
  // unchanged.
  if (!host_.SwitchAudioDevice(index)) {
    CB_AudioOutput->setCurrentIndex(host_.AudioDeviceInUse());
    return;
  }
  // The name is recorded and reported only after a successful switch.
  Values.AudioOutDeviceName = CB_AudioOutput->itemText(index);
  host_.AudioDeviceChosen(Values.AudioOutDeviceName);
}

// The choice is only stored and announced here; the message shown says it is used after a restart.
void TOptionsForm::CB_VSTiEnabledMouseUp() {
  Values.VSTiEnabled = CB_VSTiEnabled->isChecked();
  if (Values.VSTiEnabled)
    NotifyPlain(Tr(QStringLiteral("Der Roland Sound Canvas VA wird nach einem Neustart vom Lyrabel verwendet."),
                   QStringLiteral("The Roland Sound Canvas VA will be used after you restart the Lyrabel.")));
  else
    NotifyPlain(Tr(QStringLiteral("Beim nächsten Start vom Lyrabel wird der Roland Sound Canvas VA nicht mehr verwendet."),
                   QStringLiteral("After you restart the Lyrabel the Roland Sounmd Canvas will not be used anymore.")));
}

// The message follows the new state, whatever the language now in use.
void TOptionsForm::CB_SwitchToEnglishMouseUp() {
  Values.English = CB_SwitchToEnglish->isChecked();
  Notify(Values.English ? QStringLiteral("Der Wechsel zur englischen Sprache erfolgt nach einem Neustart vom Lyrabel.")
                        : QStringLiteral("Please restart the Lyrabel to switch to german language."));
}

void TOptionsForm::Btn_CloseClick() {
  Values.CopyrightString = E_CopyrightString->text();
  Values = ApplyOptions(Values, host_);
  E_CopyrightString->setText(Values.CopyrightString);
  close();
}

// Edits held in Values are discarded because the next Open reloads them. A MIDI port or audio
// device switched meanwhile stays in use.
void TOptionsForm::Btn_CancelClick() { close(); }
