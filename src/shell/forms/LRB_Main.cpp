/*
 * Implements the main window. It builds the menus and panels, reads the stored settings at
 * start-up, opens and saves songs and shows the lyrics with the current syllable highlighted. It
 * drives the MIDI player through the transport buttons, the position slider and global keys, and
 * answers the calls of the other windows. It reaches those windows only through windows_, which is
 * null until StartUpComplete and again after WindowsGone, so every path that uses them checks it
 * first. Work that must wait for the window set, for a running load or for a modal window to close
 * is queued and drained by RunDeferred once all three allow it.
 */
#include "shell/forms/LRB_Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "components/KeyHook.h"
#include "components/NewTrackBar.h"
#include "lyrics/LineClassifiers.h"
#include "lyrics/LyricTextForms.h"
#include "lyrics/SyllableHighlight.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/LRB_Hyphenation.h"
#include "model/forms/LRB_EditTempo.h"
#include "model/forms/LRB_EditTranspose.h"
#include "model/forms/LRB_XFInfoHeader.h"
#include "model/SongLoading.h"
#include "platform/SystemInfo.h"
#include "platform/widgets/FontFaces.h"
#include "platform/widgets/Hourglass.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/VrTimer.h"
#include "platform/widgets/Scaling.h"
#include "platform/widgets/VrUserLed.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/InstrumentHost.h"
#include "playback/PlayerKeys.h"
#include "playback/TapTiming.h"
#include "playback/TappedTimes.h"
#include "playback/TransportDisplay.h"
#include "shell/FileRoads.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/FormGeometry.h"
#include "shell/forms/LRB_Info.h"
#include "shell/forms/LRB_Options.h"
#include "shell/forms/LRB_InstanceManager.h"
#include "shell/forms/SongFileDialogs.h"
#include "shell/forms/StyleMenus.h"
#include "shell/RecentFiles.h"

// The one main window, set and cleared by TApplicationWindows.
TLRB_MainForm* LRB_MainForm = nullptr;

namespace {

// Design sizes of the window's layout, in 96-dpi units.
constexpr int kDesignClientWidth = 730;
constexpr int kDesignClientHeight = 460;
constexpr int kPanelTopHeight = 80;
constexpr int kBorderPanel = 15;
constexpr int kPanelTopMargin = 8;
constexpr int kPositionLabelWidth = 240;
constexpr int kPositionLabelHeight = 30;
// The slider's range until a loaded song sets it to the song's length.
constexpr int kPosSliderMaximum = 100000;
// The volume slider runs 0 to 130; VolumeValue is 130 less its position, so the top position 0 is
// the loudest value 130.
constexpr int kVolSliderMaximum = 130;
constexpr int kTransportGap = 12;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 25;
constexpr int kLedSize = 16;
constexpr int kVolumePanelWidth = 30;
constexpr int kDisplayInterval = 30;
// The volume store timer's interval: when it fires, StoreVolumeValue writes the value that is
// pending.
constexpr int kVolumeRestInterval = 500;
// Each transport tick moves the slider by 100 ms in the seek direction.
constexpr int kSeekStepMs = 100;
// The highlight looks 50 ms ahead of the player, after the lyrics offset is added, so a syllable
// is marked a little before its time.
constexpr int kHighlightLeadMs = 50;

// The caption comes from DesignCaption by object name; the object name lets Item() and
// SetEnglishCaptions find the action later.
QAction* AddItem(QMenu* menu, const char* name) {
  const QString objectName = QString::fromLatin1(name);
  QAction* item = menu->addAction(DesignCaption(objectName));
  item->setObjectName(objectName);
  return item;
}

// The menu and its menu action share the object name, so a search for actions by name also finds
// the menu's entry.
QMenu* AddMenu(QWidget* parent, const char* name) {
  const QString objectName = QString::fromLatin1(name);
  auto* menu = new QMenu(DesignCaption(objectName), parent);
  menu->setObjectName(objectName);
  menu->menuAction()->setObjectName(objectName);
  return menu;
}

QMenu* AddSubmenu(QMenu* parent, const char* name) {
  QMenu* menu = AddMenu(parent, name);
  parent->addMenu(menu);
  return menu;
}

// The first `count` keywords of a list.
TKeywords KeywordsOf(const TKeywordList& list, std::int32_t count) {
  // The count is clamped to the list's size: 12 on a 10-entry list gives 10, and a negative count
  // gives none.
  return TKeywords(list.data(), std::size_t(std::clamp<std::int32_t>(count, 0, std::int32_t(list.size()))));
}

QFrame* Panel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

}  // namespace

TLRB_MainForm::TLRB_MainForm(ISettingsStore& store, QWidget* parent)
    : QMainWindow(parent), MyRegistry(&store) {
  setObjectName(QStringLiteral("LRB_MainForm"));
  MyRegistry.SetSaveNewKey(true);
  MyRegistry.SetRootKey(kHKEY_CURRENT_USER);
  // Menus and panels exist before FormCreate, because the settings it reads set menu checks, the
  // volume slider and the window's size.
  BuildMenus();
  BuildPanels();
  // The key hook is made before ConnectTransport, which asks it whether it holds the hook.
  KeyHook = new TKeyHook(this);
  FormCreate();
  ConnectTransport();
}

// The global hand-over handler captures this window, so it is cleared when the window goes.
TLRB_MainForm::~TLRB_MainForm() { OnHandOver = nullptr; }

// --- The window's layout --------------------------------------------------------

void TLRB_MainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  MainMenu_File = AddMenu(this, "MainMenu_File");
  connect(AddItem(MainMenu_File, "PM_FileOpen"), &QAction::triggered, this,
          [this] { PM_FileOpenClick(); });
  PM_FileHistory = AddSubmenu(MainMenu_File, "PM_FileHistory");
  // A fixed set of items is made once; ShowRecentFiles fills or hides them, and each passes its
  // own index to MMF_Midifile1Click.
  for (int k = 0; k < kMaxRecentFiles; ++k) {
    QAction* item = PM_FileHistory->addAction(QString());
    item->setObjectName(QStringLiteral("MMF_Midifile%1").arg(k + 1));
    item->setData(k);
    connect(item, &QAction::triggered, this, [this, k] { MMF_Midifile1Click(k); });
    MMF_Midifile.push_back(item);
  }
  MainMenu_File->addSeparator();
  QAction* save = AddItem(MainMenu_File, "PM_FileSave");
  // Save and Save as start disabled, until a menu-state list enables them by name.
  save->setEnabled(false);
  connect(save, &QAction::triggered, this, &TLRB_MainForm::PM_FileSaveClick);
  QAction* saveAs = AddItem(MainMenu_File, "PM_FileSaveAs");
  saveAs->setEnabled(false);
  connect(saveAs, &QAction::triggered, this, [this] { PM_FileSaveAsClick(); });
  connect(AddItem(MainMenu_File, "PM_FileMulti"), &QAction::triggered, this,
          &TLRB_MainForm::PM_FileMultiClick);
  MainMenu_File->addSeparator();
  connect(AddItem(MainMenu_File, "PM_FileExit"), &QAction::triggered, this,
          &TLRB_MainForm::PM_FileExitClick);
  bar->addMenu(MainMenu_File);

  MainMenu_Text = AddMenu(this, "MainMenu_Text");
  // The items are created by name; handlers are connected afterwards through Item() lookups, below
  // and in ConnectTextMenu.
  for (const char* name :
       {"PM_TextLoad", "PM_TextSave", "PM_TextSaveAs", "PM_TextEdit", "PM_TextEditMTC",
        "PM_TextRemovePunctuation", "PM_TextHideNote", "PM_TextUndoHideNote", "PM_TextAssign",
        "PM_TextQuantize", "PM_TextUndoQuantize", "PM_TextMove", "PM_TextDelete",
        "PM_TextSelectFont"})
    AddItem(MainMenu_Text, name);
  connect(Item(QStringLiteral("PM_TextEdit")), &QAction::triggered, this, &TLRB_MainForm::PM_TextEditClick);
  connect(Item(QStringLiteral("PM_TextEditMTC")), &QAction::triggered, this, &TLRB_MainForm::PM_TextEditMTCClick);
  connect(Item(QStringLiteral("PM_TextRemovePunctuation")), &QAction::triggered, this,
          &TLRB_MainForm::PM_TextRemovePunctuationClick);
  bar->addMenu(MainMenu_Text);

  MainMenu_Edit = AddMenu(this, "MainMenu_Edit");
  connect(AddItem(MainMenu_Edit, "PM_EditTempo"), &QAction::triggered, this, [this] {
    // A menu item can fire before StartUpComplete or after WindowsGone, so each handler tests
    // windows_.
    if (windows_) windows_->EditTempoForm->Open();
  });
  connect(AddItem(MainMenu_Edit, "PM_EditTranspose"), &QAction::triggered, this, [this] {
    if (windows_) windows_->EditTransposeForm->Open();
  });
  bar->addMenu(MainMenu_Edit);

  MainMenu_XFChords = AddMenu(this, "MainMenu_XFChords");
  AddItem(MainMenu_XFChords, "PM_XFChordsEdit");
  AddItem(MainMenu_XFChords, "PM_XFChordsEditMTC");
  QMenu* convert = AddSubmenu(MainMenu_XFChords, "PM_XFChordsConvert");
  AddItem(convert, "PM_XFChordsConvertBH");
  AddItem(convert, "PM_XFChordsConvertHB");
  MainMenu_XFChords->addSeparator();
  connect(AddItem(MainMenu_XFChords, "PM_XFChordsInsert"), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFChordsInsertClick);
  MainMenu_XFChords->addSeparator();
  AddItem(MainMenu_XFChords, "PM_XFChordsShow")->setCheckable(true);
  AddItem(MainMenu_XFChords, "PM_XFInfoHeader");
  ConnectXFChordsMenu();
  bar->addMenu(MainMenu_XFChords);
  // These menus need a song: they stay disabled until a menu-state list enables them.
  for (QMenu* songMenu : {MainMenu_Text, MainMenu_Edit, MainMenu_XFChords})
    songMenu->menuAction()->setEnabled(false);

  // Options is a plain action on the bar, not a menu, so one click opens the settings dialog.
  MainMenu_Options = bar->addAction(DesignCaption(QStringLiteral("MainMenu_Options")));
  MainMenu_Options->setObjectName(QStringLiteral("MainMenu_Options"));
  connect(MainMenu_Options, &QAction::triggered, this, &TLRB_MainForm::MainMenu_OptionsClick);

  MainMenu_Styles = AddMenu(this, "MainMenu_Styles");
  MainMenu_StylesDark = AddSubmenu(MainMenu_Styles, "MainMenu_StylesDark");
  MainMenu_StylesLight = AddSubmenu(MainMenu_Styles, "MainMenu_StylesLight");
  bar->addMenu(MainMenu_Styles);

  MainMenu_Help = AddMenu(this, "MainMenu_Help");
  connect(AddItem(MainMenu_Help, "PM_HelpManual"), &QAction::triggered, this,
          &TLRB_MainForm::PM_HelpManualClick);
  // The caption is set in FormCreate, once the window's title is known.
  PM_HelpInfo = MainMenu_Help->addAction(QString());
  PM_HelpInfo->setObjectName(QStringLiteral("PM_HelpInfo"));
  connect(PM_HelpInfo, &QAction::triggered, this, &TLRB_MainForm::PM_HelpInfoClick);
  bar->addMenu(MainMenu_Help);

  // The lyrics view's context menu: built like the others but not added to the bar; it is attached
  // to the memo while a song is shown.
  PopupMenu_Text = AddMenu(this, "PopupMenu_Text");
  connect(AddItem(PopupMenu_Text, "PopupMenu_TextEdit"), &QAction::triggered, this,
          &TLRB_MainForm::PopupMenu_TextEditClick);
  connect(AddItem(PopupMenu_Text, "PopupMenu_TextEditMTC"), &QAction::triggered, this,
          &TLRB_MainForm::PopupMenu_TextEditMTCClick);
  PopupMenu_Text->addSeparator()->setObjectName(QStringLiteral("PopupMenu_TextBar"));
  AddItem(PopupMenu_Text, "PopupMenu_TextHideNote");
  AddItem(PopupMenu_Text, "PopupMenu_TextUndoHideNote");
  AddItem(PopupMenu_Text, "PopupMenu_TextAssign");
  ConnectTextMenu();
}

void TLRB_MainForm::BuildPanels() {
  // Sizes are scaled by the factor of the screen the window has at construction.
  const double f = MonitorFactor();
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setMinimumSize(kMinimumClientSize);

  PanelTop = Panel(client, "PanelTop");
  PanelTop->setFixedHeight(ScaledSize(kPanelTopHeight, f));
  // The top panel's events go through eventFilter: a resize lays it out, a double-click maximizes,
  // a left press moves the window.
  PanelTop->installEventFilter(this);
  L_SongPosition = new QLabel(PanelTop);
  L_SongPosition->setObjectName(QStringLiteral("L_SongPosition"));
  QFont positionFont = L_SongPosition->font();
  positionFont.setPointSize(16);
  positionFont.setBold(true);
  L_SongPosition->setFont(positionFont);
  BuildTransport();
  PanelVolume = Panel(PanelTop, "PanelVolume");
  PanelVolume->hide();
  // The "Tag" property records the panel's state, 0 hidden, 1 shown; L_VolumeClick toggles it
  // together with the visibility.
  PanelVolume->setProperty("Tag", 0);
  VolSlider = new TNewTrackBar(PanelVolume);
  VolSlider->setObjectName(QStringLiteral("VolSlider"));
  VolSlider->setOrientation(Qt::Vertical);
  VolSlider->setMaximum(kVolSliderMaximum);
  // Position 0 is the loudest: at the top, where Up and the wheel turned up lead.
  VolSlider->setInvertedAppearance(true);
  VolSlider->setInvertedControls(true);
  PanelSlider = Panel(PanelTop, "PanelSlider");
  PosSlider = new TNewTrackBar(PanelSlider);
  PosSlider->setObjectName(QStringLiteral("PosSlider"));
  PosSlider->setMaximum(kPosSliderMaximum);
  PosSlider->setTickPosition(QSlider::NoTicks);

  DisplayMemo = new TPlusMemo(client);
  DisplayMemo->setObjectName(QStringLiteral("DisplayMemo"));
  // The memo only displays the lyrics and the highlight.
  DisplayMemo->SetDisplayOnly(true);

  // The side and bottom borders are 15 units scaled by f: 22 pixels at factor 1.5.
  const int border = ScaledSize(kBorderPanel, f);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  QFrame* left = Panel(client, "PanelLeft");
  QFrame* right = Panel(client, "PanelRight");
  left->setFixedWidth(border);
  right->setFixedWidth(border);
  middle->addWidget(left);
  middle->addWidget(DisplayMemo, 1);
  middle->addWidget(right);
  QFrame* bottom = Panel(client, "PanelBottom");
  bottom->setFixedHeight(border);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PanelTop);
  // Stretch 1: the lyrics row takes all the height the fixed top and bottom panels leave.
  layout->addLayout(middle, 1);
  layout->addWidget(bottom);
  setCentralWidget(client);
}

void TLRB_MainForm::BuildTransport() {
  // The buttons are placed by LayOutTransport, not by a layout, so only their parent is set here.
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), PanelTop);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  Btn_Play = button("Btn_Play", "Play");
  Btn_Stop = button("Btn_Stop", "Stop");
  Btn_Rew = button("Btn_Rew", "Rew");
  Btn_Frwd = button("Btn_Frwd", "Frwd");
  Btn_Rec = button("Btn_Rec", "Rec");
  PlayLED = new TVrUserLed(QColor(0x00, 0xFF, 0x00), PanelTop);
  PlayLED->setObjectName(QStringLiteral("PlayLED"));
  RecLED = new TVrUserLed(QColor(0xFF, 0x00, 0x00), PanelTop);
  RecLED->setObjectName(QStringLiteral("RecLED"));
  L_Volume = new QLabel(QStringLiteral("Vol"), PanelTop);
  L_Volume->setObjectName(QStringLiteral("L_Volume"));
  L_Volume->setCursor(Qt::PointingHandCursor);
  // The label acts as a button: a left release on it toggles the volume panel through eventFilter.
  L_Volume->installEventFilter(this);
  L_Volume->hide();

  // Each timer gets its interval and calls one member of this window when it fires.
  const auto timer = [this](int interval, void (TLRB_MainForm::*handler)()) {
    auto* t = new TVrTimer(this);
    t->SetInterval(interval);
    t->SyncEvent = true;
    t->OnTimer = [this, handler] { (this->*handler)(); };
    return t;
  };
  DisplayTimer = timer(kDisplayInterval, &TLRB_MainForm::DisplayTimerTimer);
  // The transport timer starts at 1; each of its ticks then sets 5, 20 or 50, depending on the
  // keys held.
  TransportTimer = timer(1, &TLRB_MainForm::TransportTimerTimer);
  VolumeStoreTimer = timer(kVolumeRestInterval, &TLRB_MainForm::StoreVolumeValue);
}

// After the start-up has set the sliders: only the user's changes count.
void TLRB_MainForm::ConnectTransport() {
  connect(Btn_Play, &QPushButton::clicked, this, [this] { Btn_PlayClick(); });
  connect(Btn_Stop, &QPushButton::clicked, this, [this] { Btn_StopClick(); });
  connect(Btn_Rec, &QPushButton::clicked, this, &TLRB_MainForm::Btn_RecClick);
  // After a release of these buttons the position slider has the focus, not the button.
  for (QPushButton* b : {Btn_Play, Btn_Stop, Btn_Rec})
    connect(b, &QPushButton::released, this, &TLRB_MainForm::Btn_PlayMouseUp);
  // Rewind and forward seek while they are held: the press starts the seek, the release ends it.
  connect(Btn_Rew, &QPushButton::pressed, this, &TLRB_MainForm::Btn_RewMouseDown);
  connect(Btn_Rew, &QPushButton::released, this, &TLRB_MainForm::Btn_RewMouseUp);
  connect(Btn_Frwd, &QPushButton::pressed, this, &TLRB_MainForm::Btn_FrwdMouseDown);
  connect(Btn_Frwd, &QPushButton::released, this, &TLRB_MainForm::Btn_FrwdMouseUp);
  // While the display timer drives the slider during playback, PosSliderFollows is false, so the
  // timer's own moves do not seek.
  connect(PosSlider, &QSlider::valueChanged, this, [this] {
    if (PosSliderFollows) PosSliderChange();
  });
  connect(PosSlider, &TNewTrackBar::OnMouseDown, this,
          [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int) { PosSliderMouseDown(x); });
  connect(PosSlider, &TNewTrackBar::OnMouseUp, this, [this] { PosSliderMouseUp(); });
  connect(VolSlider, &QSlider::valueChanged, this, &TLRB_MainForm::VolSliderChange);
  connect(VolSlider, &QSlider::sliderReleased, this, &TLRB_MainForm::StoreVolumeValue);
  // The global key handlers are set only when the hook is held.
  if (KeyHook->HoldsHook()) {
    KeyHook->OnAppKeyDown = [this](QObject*, std::uint16_t& key, TShiftState, const QString&, bool repeated) {
      KeyHookAppKeyDown(key, repeated);
    };
    KeyHook->OnAppKeyUp = [this](QObject*, std::uint16_t& key, TShiftState, const QString&, bool) {
      KeyHookAppKeyUp(key);
    };
  }
  // fCurrSelMenuItem tells KeyHookAppKeyDown that an Enter belongs to a menu.
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* item) { fCurrSelMenuItem = item; });
  for (QAction* item : menuBar()->actions())
    if (item->menu()) TrackMenuSelection(item->menu(), true);
}

// The main menu's item under the last selection, null once a menu of the bar closes.
void TLRB_MainForm::TrackMenuSelection(QMenu* menu, bool topLevel) {
  // Goes down through submenus; only top-level menus clear the selection when they hide, since a
  // submenu hides while its parent menu may stay open.
  connect(menu, &QMenu::hovered, this, [this](QAction* item) { fCurrSelMenuItem = item; });
  if (topLevel) connect(menu, &QMenu::aboutToHide, this, [this] { fCurrSelMenuItem = nullptr; });
  for (QAction* item : menu->actions())
    if (item->menu()) TrackMenuSelection(item->menu(), false);
}

// Runs on each resize of the top panel: the position label at the top left, and the slider along
// the bottom, as wide as the panel less 16 scaled units.
void TLRB_MainForm::LayOutPanelTop() {
  const double f = MonitorFactor();
  const int margin = ScaledSize(kPanelTopMargin, f);
  L_SongPosition->setGeometry(margin, margin / 2, ScaledSize(kPositionLabelWidth, f),
                              ScaledSize(kPositionLabelHeight, f));
  const int sliderHeight = PosSlider->sizeHint().height();
  // At factor 1.5 the panel is 120 high and the margin 12: a 20-high slider gets top 120 - 20 - 6
  // = 94.
  PanelSlider->setGeometry(margin, PanelTop->height() - sliderHeight - margin / 2,
                           PanelSliderWidth(PanelTop->width(), f), sliderHeight);
  PosSlider->setGeometry(PanelSlider->rect());
  LayOutTransport(L_SongPosition->geometry().right() + ScaledSize(kTransportGap, f), margin / 2, f);
}

// The free band right of the position and above the slider: the five buttons,
// the two lights, the volume label and the volume slider's panel.
void TLRB_MainForm::LayOutTransport(int left, int top, double f) {
  // At factor 1 each button takes 50 + 4: the five buttons fill 270, the two lights 40 more, and
  // the volume label starts one gap later.
  const int width = ScaledSize(kButtonWidth, f);
  const int height = ScaledSize(kButtonHeight, f);
  const int gap = ScaledSize(4, f);
  const int led = ScaledSize(kLedSize, f);
  int x = left;
  for (QPushButton* b : {Btn_Play, Btn_Stop, Btn_Rew, Btn_Frwd, Btn_Rec}) {
    b->setGeometry(x, top, width, height);
    x += width + gap;
  }
  for (TVrUserLed* light : {PlayLED, RecLED}) {
    // The lights are centred on the button row: (25 - 16) / 2 = 4 down at factor 1.
    light->setGeometry(x, top + (height - led) / 2, led, led);
    x += led + gap;
  }
  const int volumeWidth = ScaledSize(kVolumePanelWidth, f);
  L_Volume->setGeometry(x + gap, top, volumeWidth, height);
  // The volume panel runs from the panel's top down to the slider's top, or to the button height
  // if that is lower.
  PanelVolume->setGeometry(x + 2 * gap + volumeWidth, 0, volumeWidth, std::max(height, PanelSlider->y()));
  VolSlider->setGeometry(PanelVolume->rect());
}

// A maximized or minimized window returns to normal; a normal one is maximized.
void TLRB_MainForm::Panel_TopDblClick() {
  if (isMaximized() || isMinimized())
    showNormal();
  else
    showMaximized();
}

// Every modal window of the program blocks the main window. The window is hidden
// before its exec() returns, and the round of the event loop that hid it may
// still deliver what was posted meanwhile; so the waiting work goes round the
// event loop twice. What the window's caller does once exec() returns (the write
// of Save as) is done with the song the window showed.
bool TLRB_MainForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked)
    QMetaObject::invokeMethod(this, [this] { RunDeferredLater(); }, Qt::QueuedConnection);
  return QMainWindow::event(event);
}

bool TLRB_MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == L_Volume && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    L_VolumeClick();
    return true;
  }
  if (watched != PanelTop) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
      LayOutPanelTop();
      break;
    case QEvent::MouseButtonDblClick:
      Panel_TopDblClick();
      return true;
    case QEvent::MouseButtonPress:
      // A left press on the top panel lets the window system move the window; windowHandle() is
      // null until a native window exists.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Finds an action among all descendants by object name, or null; callers such as ApplyMenuStates
// skip a null.
QAction* TLRB_MainForm::Item(const QString& name) const { return findChild<QAction*>(name); }

// The central widget's size, without the menu bar; SetClientSize adds the bar's height back.
QSize TLRB_MainForm::ClientSize() const { return centralWidget()->size(); }

double TLRB_MainForm::MonitorFactor() const { return DpiFactor(screen()); }

// --- Start-up ----------------------------------------------------------------------

void TLRB_MainForm::FormCreate() {
  // Copies HandOverText at once, since the next hand-over replaces it; the file opens only when
  // the window is ready for deferred work.
  OnHandOver = [this] {
    const QString text = HandOverText;
    WhenReady([this, text] { OpenHandedOverFile(text); });
  };
  CtrlKeyDown = false;
  IgnorePlayerCommands = false;
  ShiftKeyDown = false;
  CurrLanguage = StartupLanguage(MyRegistry, GetWindowsLanguageName());
  ApplyLanguageToQtTexts();
  // The design captions stay unless the language is not German; then every caption with an English
  // text is replaced by name.
  if (!IsGerman()) SetEnglishCaptions();
  ProgramFolder = QCoreApplication::applicationDirPath();
  // The program folder becomes the working folder, so relative paths resolve from it.
  QDir::setCurrent(ProgramFolder);
  XFChordHelperString = QStringLiteral("**** ");
  WindowsVersion = LinuxVersionText();
  WindowsMajorVersion = kReportedMajorVersion;
  WindowsMinorVersion = kReportedMinorVersion;
  // Settings first: the recent list, the chord menu's check, the geometry and the styles below all
  // use what it reads.
  ReadSettings();
  ChordTextArray = ChordLineKeywords();
  // The counts bound how many keywords KeywordsOf hands to the line tests.
  ChordTextArrayElm = std::int32_t(ChordTextArray.size());
  InfoTextArray = InfoLineKeywords();
  InfoTextArrayElm = std::int32_t(InfoTextArray.size());
  EditingText = false;
  LyricsSpotLine = 4;
  UpdateMelodyTrack = false;
  Item(QStringLiteral("PM_XFChordsShow"))->setChecked(ShowXFChords);
  // Files that no longer exist are dropped before the menu is filled.
  LastMidifilesList = WithoutMissingFiles(LastMidifilesList);
  ShowRecentFiles();
  RestoreGeometry();
  StyleMenus = new TStyleMenus(
      MainMenu_StylesDark, MainMenu_StylesLight,
      [this](const QString& valueName, const QString& text) { WriteStyleName(valueName, text); },
      this);
  StyleMenus->LoadStoredStyles(storedDarkStyle_, storedLightStyle_);
  setAcceptDrops(true);
  SetDisplayFont();
  // The leading space matters: the title is joined directly after "About", "Info über", "Do you
  // want to exit" and "Wollen Sie den".
  ApplicationTitle = QStringLiteral(" Lyrabel 3 x64");
  setWindowTitle(ApplicationTitle);
  PM_HelpInfo->setText(Tr(QStringLiteral("Info über"), QStringLiteral("About")) + ApplicationTitle);
  HyphensOnlyMemo.clear();
  MidiFileLoaded = false;
  NumberOfSourceTracks = 0;
  SourceData.clear();
}

void TLRB_MainForm::SetEnglishCaptions() {
  // Only entries with an English text and a matching action change.
  for (const TMenuCaption& caption : MenuCaptions())
    if (!caption.English.isEmpty())
      if (QAction* item = Item(caption.Name)) item->setText(caption.English);
}

TFormChecks TLRB_MainForm::DesktopChecks() const {
  // The desktop is taken once; both checks use that copy.
  const QRect desktop = VirtualDesktop();
  return {[desktop](std::int32_t& left, std::int32_t& top) { CheckFormPosition(left, top, desktop); },
          [desktop](std::int32_t& left, std::int32_t& top, float& height, float& width) {
            CheckFormLayout(left, top, height, width, desktop);
          }};
}

void TLRB_MainForm::ReadSettings() {
  TStartupSettings stored;
  // While the settings are read, the checks move stored window places back onto the desktop.
  ReadStartupSettings(MyRegistry, Configuration, stored, DesktopChecks());
  AudioOutDeviceName = stored.AudioOutDeviceName;
  LastMidifilesList = stored.LastMidifilesList;
  LyricsOffsetPlace = {stored.LyricsOffsetFormLeft, stored.LyricsOffsetFormTop,
                       stored.LyricsOffsetFormWidth};
  LyricsOffsetFormHeight = stored.LyricsOffsetFormHeight;
  ShowXFChords = stored.ShowXFChords;
  storedDarkStyle_ = stored.StyleDarkToLoad;
  storedLightStyle_ = stored.StyleLightToLoad;
  TitleArtistInText = stored.TitleArtistInText;
  VolumeValue = stored.VolumeValue;
  // Set before ConnectTransport, so VolSliderChange neither runs nor writes the value back.
  VolSlider->setValue(stored.VolSliderPosition);
  VSTiEnabled = stored.VSTiEnabled;
  // VSTiEnabledSetting is the stored choice that UpdateConfiguration writes; VSTiEnabled starts
  // equal to it.
  VSTiEnabledSetting = stored.VSTiEnabled;
}

void TLRB_MainForm::ShowRecentFiles() {
  // The submenu hides when the list is empty; items past the list's end are blanked and hidden.
  PM_FileHistory->menuAction()->setVisible(!LastMidifilesList.isEmpty());
  for (int k = 0; k < kMaxRecentFiles; ++k) {
    const bool used = k < LastMidifilesList.size();
    MMF_Midifile[std::size_t(k)]->setText(used ? RecentItemCaption(LastMidifilesList[k]) : QString());
    MMF_Midifile[std::size_t(k)]->setVisible(used);
  }
}

void TLRB_MainForm::RestoreGeometry() {
  // Moved first, so the factor comes from the screen under the stored position.
  move(Configuration.MainFormLeft, Configuration.MainFormTop);
  const double f = DpiFactor(ScreenAt(pos()));
  try {
    // Stored sizes are in 96-dpi units: 730 by 460 at factor 1.25 give 912 by 575.
    SetClientSize(QSize(ScaledSize(Configuration.MainFormWidth, f),
                        ScaledSize(Configuration.MainFormHeight, f)));
  } catch (const std::range_error&) {
    // A stored size no screen can have: the design size.
    SetClientSize(QSize(ScaledSize(kDesignClientWidth, f), ScaledSize(kDesignClientHeight, f)));
  }
}

void TLRB_MainForm::SetClientSize(const QSize& client) {
  // The menu bar's height is added, so the client area gets the requested size.
  resize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void TLRB_MainForm::SetDisplayFont() {
  // A stored family this system lacks, as the default "Courier New" on many
  // Linux systems, gets the system's fixed-pitch face: chords stand over
  // their syllables by column.
  QFont font(InstalledOrFixedPitchFamily(Configuration.FontName));
  // A positive point size wins; otherwise a non-zero stored height becomes a pixel size with its
  // sign dropped (-16 gives 16); with neither, the face's default size stays.
  if (Configuration.FontSize > 0)
    font.setPointSize(Configuration.FontSize);
  else if (Configuration.FontHeight != 0)
    font.setPixelSize(std::abs(Configuration.FontHeight));
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(Configuration.FontBold);
  font.setItalic(Configuration.FontItalic);
  font.setStrikeOut(Configuration.FontStrikeOut);
  font.setUnderline(Configuration.FontUnderline);
  DisplayMemo->setFont(font);
}

void TLRB_MainForm::WriteStyleName(const QString& valueName, const QString& text) {
  WriteStrToReg(MyRegistry, valueName, text);
}

void TLRB_MainForm::StartUpComplete(TApplicationWindows* windows) {
  windows_ = windows;
  // Hand-overs kept since start-up are opened once the event loop runs.
  RunDeferredLater();
}

void TLRB_MainForm::WindowsGone() {
  // A volume change still waiting for its timer is written before the timers stop.
  if (volumeStorePending_) StoreVolumeValue();
  for (TVrTimer* timer : {DisplayTimer, TransportTimer, VolumeStoreTimer}) timer->SetEnabled(false);
  windows_ = nullptr;
  // Queued work may reach other windows, so it is dropped once they are gone.
  deferred_.clear();
}

// --- Work that waits ----------------------------------------------------------------

void TLRB_MainForm::WhenReady(std::function<void()> work) {
  // Runs at once when ready; otherwise it waits until a RunDeferred call finds everything ready.
  deferred_.push_back(std::move(work));
  RunDeferred();
}

bool TLRB_MainForm::ReadyForDeferred() const {
  // Ready means the window set exists, no load is running and no modal window is open.
  return windows_ && !loading_ && !QApplication::activeModalWidget();
}

void TLRB_MainForm::RunDeferred() {
  // runningDeferred_ stops re-entry when an item calls WhenReady or DateiOeffnen; items it adds
  // join the queue, and this loop takes them.
  if (runningDeferred_ || !ReadyForDeferred()) return;
  runningDeferred_ = true;
  // Readiness is tested before each item, since an item may start a load or open a modal window;
  // the rest then waits for the next call.
  while (!deferred_.empty() && ReadyForDeferred()) {
    std::function<void()> work = std::move(deferred_.front());
    deferred_.pop_front();
    // Taken off the queue before it runs, so the queue may grow while it runs.
    work();
  }
  runningDeferred_ = false;
}

void TLRB_MainForm::RunDeferredLater() {
  // Queued, so readiness is tested on a later turn of the event loop.
  QMetaObject::invokeMethod(this, [this] { RunDeferred(); }, Qt::QueuedConnection);
}

bool TLRB_MainForm::PlayerPlaying() const { return windows_ && windows_->MidiPlayer->Playing; }

// --- Opening a song -------------------------------------------------------------------

void TLRB_MainForm::DateiOeffnen(const QString& fileToOpen) {
  // A load asked for during a load waits in the queue; the running load's final RunDeferred starts
  // it.
  if (loading_) {
    deferred_.push_back([this, fileToOpen] { DateiOeffnen(fileToOpen); });
    return;
  }
  loading_ = true;
  // Playback stops before the song data changes under the player.
  if (PlayerPlaying()) Btn_StopClick();
  bool loaded = false;
  {
    // The hourglass lasts only for the loading; it is gone before the failure message shows.
    THourglass hourglass;
    // Any exception from these steps leaves no song: LeaveNoSong clears the half-loaded state.
    try {
      DisplayMemo->Clear();
      CloseSongWindows();
      ResetEditDialogs();
      LoadSongFile(fileToOpen);
      ShowLoadedSong();
      ResetImportChordsForm();
      AddToRecentFiles(MidiFileName);
      loaded = true;
    } catch (...) {
      LeaveNoSong();
    }
  }
  if (!loaded) Notify(LoadFailureText(fileToOpen));
  loading_ = false;
  // Work that waited for the load, such as another file or a drop, runs now if nothing modal is
  // open.
  RunDeferred();
}

void TLRB_MainForm::CloseSongWindows() {
  if (!windows_) return;
  // These windows show the old song, so each open one is closed before the new one loads.
  for (QWidget* window : std::initializer_list<QWidget*>{windows_->ImportChordsForm.get(),
                                                          windows_->TextEditForm.get(),
                                                          windows_->XFChordsForm.get()})
    if (window->isVisible()) window->close();
}

void TLRB_MainForm::ResetEditDialogs() {
  if (!windows_) return;
  windows_->EditTempoForm->ResetOffset();
  windows_->EditTransposeForm->ResetTransposition();
}

void TLRB_MainForm::ShowLoadedLyrics() {
  TSongModel::ShowLoadedLyrics();
  ShowLyricsViewLines();
}

void TLRB_MainForm::ResetImportChordsForm() {
  if (windows_) windows_->ImportChordsForm->ResetForNewSong();
}

void TLRB_MainForm::ShowLoadedSong() {
  DisplayMemo->SetPopupMenu(PopupMenu_Text);
  CurrentHyphen = -1;
  SelectHyphenAtPosition(0);
  // The menu states depend on whether the song has syllables.
  ApplyMenuStates(SongMenuStates(HyphenArrayElements > 0));
  // at(0) throws when the song has no tempo entry, and DateiOeffnen's catch turns that into a
  // failed load.
  L_SongPosition->setToolTip(QStringLiteral("Tempo: ") + QString::number(TempoArray.at(0).Tempo));
  ShowSongPosition();
  SetSongCaption();
  QuerryForRules = true;
  TextFileName.clear();
  // Save keeps the loaded file's format until Save as picks another.
  SaveFormat = MidiFileFormat;
  SetTextEditCaptions();
  EditingText = false;
}

// The position display at the start of the song.
void TLRB_MainForm::ShowSongPosition() {
  L_SongPosition->setText(QStringLiteral("1:01"));
  PrevMeasure = 1;
  PrevBeat = 1;
  // The slider's range becomes the song's length, so its value is a position in ms.
  PosSlider->setMaximum(SongLength);
  PosSlider->setValue(0);
  PosSlider->setToolTip(QStringLiteral("0 ms"));
}

void TLRB_MainForm::ApplyMenuStates(const std::vector<TMenuState>& states) {
  for (const TMenuState& state : states)
    if (QAction* item = Item(state.Name)) item->setEnabled(state.Enabled);
}

void TLRB_MainForm::SetTextEditCaptions() {
  for (const TCaptionOf& caption : TextEditCaptions())
    if (QAction* item = Item(caption.Name)) item->setText(caption.Caption);
}

void TLRB_MainForm::SetSongCaption() {
  setWindowTitle(ApplicationTitle + QStringLiteral(" - ") + MidiFileName);
}

void TLRB_MainForm::AddToRecentFiles(const QString& file) {
  // The file moves to the top, and the list is written to the store at once.
  LastMidifilesList = WithFileOnTop(LastMidifilesList, file);
  WriteStrToReg(MyRegistry, QStringLiteral("LastMidifilesList"), RecentFilesText(LastMidifilesList));
  ShowRecentFiles();
}

// A failed load leaves no song behind, and nothing that belonged to the last one.
void TLRB_MainForm::LeaveNoSong() {
  ClearMidiMemory();
  MidiFileLoaded = false;
  ApplyMenuStates(NoSongMenuStates());
  XF_Counter = 0;
  XF_ChordsArray.clear();
  DisplayMemo->Clear();
  ResetImportChordsForm();
  DisplayMemo->SetPopupMenu(nullptr);
  setWindowTitle(ApplicationTitle);
}

void TLRB_MainForm::NoteFolderOfSong(const QString& file) {
  const QString folder = FolderOf(file);
  // The configuration is written only when the folder changed.
  if (folder == Configuration.LastMidiPathSource) return;
  Configuration.LastMidiPathSource = folder;
  UpdateConfiguration();
}

bool TLRB_MainForm::PM_FileOpenClick() {
  // Player keys are ignored while the dialog is open and turned back on afterwards, also when
  // nothing was chosen.
  IgnorePlayerCommands = true;
  QFileDialog dialog(this);
  SetUpOpenDialog(dialog, Configuration.LastMidiPathSource);
  // Accepted with at least one file; only the first is opened.
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (chosen) {
    const QString file = dialog.selectedFiles().first();
    NoteFolderOfSong(file);
    DateiOeffnen(file);
  }
  IgnorePlayerCommands = false;
  return chosen;
}

void TLRB_MainForm::MMF_Midifile1Click(int index) {
  // An index outside the list does nothing, and so does a file that no longer exists.
  if (index < 0 || index >= LastMidifilesList.size()) return;
  const QString file = LastMidifilesList[index];
  if (!IsExistingFile(file)) return;
  const QString folder = FolderOf(file);
  if (folder != Configuration.LastMidiPathSource) {
    Configuration.LastMidiPathSource = folder;
    // Only the folder's value is written here, while NoteFolderOfSong writes the whole
    // configuration.
    WriteStrToReg(MyRegistry, QStringLiteral("LastMidiPathSource"), folder);
  }
  DateiOeffnen(file);
}

// --- Saving ---------------------------------------------------------------------------

void TLRB_MainForm::PM_FileSaveClick() {
  if (!MidiFileLoaded) return;
  // A format that cannot be written goes through Save as instead.
  if (!IsWritableFormat(SaveFormat)) {
    PM_FileSaveAsClick();
    return;
  }
  // The result is not needed: SaveSong reports a failure itself.
  SaveSong(MidiFileName, SaveFormat);
}

bool TLRB_MainForm::PM_FileSaveAsClick() {
  IgnorePlayerCommands = true;
  TSaveSongDialog dialog(this);
  SetUpSaveDialog(dialog, Configuration.LastMidiPathSource, QFileInfo(MidiFileName).fileName(),
                  MidiFileFormat);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The chosen filter gives the format; a filter with no known format gives 1.
  if (chosen)
    SaveSong(dialog.selectedFiles().first(),
             FormatOfSaveFilter(dialog.selectedNameFilter()).value_or(1));
  IgnorePlayerCommands = false;
  return chosen;
}

void TLRB_MainForm::PM_FileMultiClick() {
  // Save as follows only a chosen file that loaded; a cancelled open or a failed load skips it.
  if (PM_FileOpenClick() && MidiFileLoaded) PM_FileSaveAsClick();
}

// The song, the caption and the recent list follow a file only once it was written.
bool TLRB_MainForm::SaveSong(const QString& path, int format) {
  bool saved = false;
  try {
    // 0 selects SaveToFileFormat0, every other value SaveToFileFormat1.
    saved = format == 0 ? SaveToFileFormat0(path) : SaveToFileFormat1(path);
  } catch (const EMidiError& error) {
    // A failure shows as a message and leaves the song's name, format and caption as they were.
    Notify(error.Text());
  } catch (const std::exception& error) {
    Notify(QString::fromLocal8Bit(error.what()));
  }
  if (!saved) return false;
  MidiFileName = path;
  SaveFormat = format;
  SetSongCaption();
  AddToRecentFiles(path);
  return true;
}

void TLRB_MainForm::dragEnterEvent(QDragEnterEvent* event) {
  // A drag is accepted only once the windows exist, and only when it carries URLs.
  if (windows_ && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TLRB_MainForm::dropEvent(QDropEvent* event) {
  if (!windows_) {
    event->ignore();
    return;
  }
  const QList<QUrl> urls = event->mimeData()->urls();
  // Accepted now and handled later, so the drag source gets its answer before a load that may take
  // a while and show messages.
  event->acceptProposedAction();
  WhenReady([this, urls] { WMDropFiles(urls); });
}

void TLRB_MainForm::WMDropFiles(const QList<QUrl>& urls) {
  // Only the first URL is used.
  if (urls.isEmpty()) return;
  raise();
  activateWindow();
  const QString file = DroppedPath(urls.first());
  if (!IsExistingFile(file)) return;
  switch (DropKindOf(file)) {
    case TDropKind::Song:
      NoteFolderOfSong(file);
      // A dropped song replaces the current one and plays at once; if the load failed,
      // MidiFileLoaded is false and Btn_PlayClick does nothing.
      Btn_StopClick();
      DateiOeffnen(file);
      Btn_PlayClick();
      break;
    case TDropKind::LyricsText:
      // Playback stops before a lyrics text is loaded into the song.
      if (PlayerPlaying()) Btn_StopClick();
      LoadLyricsText(file);
      break;
    case TDropKind::Unsupported:
      Notify(Tr(QStringLiteral("Dies ist kein unterstützter Dateityp!"),
                QStringLiteral("This is no supported file type!")));
      break;
  }
}

void TLRB_MainForm::OpenHandedOverFile(const QString& handOverText) {
  // Only the first song named in the text opens; when there is none, nothing happens.
  const QString file = FirstSongOfHandOver(handOverText);
  if (file.isEmpty()) return;
  DateiOeffnen(file);
  // The window comes forward to show the song handed over by the later start.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// --- Settings and closing -------------------------------------------------------------

TClientSize TLRB_MainForm::XFChordsClientSize() const {
  // Without windows, the stored size with factor 1, which keeps the stored values as they are.
  if (!windows_)
    return {int(Configuration.XFChordsFormWidth), int(Configuration.XFChordsFormHeight), 1};
  const QWidget* form = windows_->XFChordsForm.get();
  // The form's current size and its screen's factor; the store turns them into 96-dpi units.
  return {form->width(), form->height(), float(DpiFactor(form->screen()))};
}

void TLRB_MainForm::UpdateConfiguration() {
  const QSize client = ClientSize();
  const TConfigurationExtras extras{
      VSTiEnabledSetting, {client.width(), client.height(), float(MonitorFactor())}, XFChordsClientSize()};
  ::UpdateConfiguration(MyRegistry, Configuration, extras);
}

bool TLRB_MainForm::FormCloseQuery() {
  IgnorePlayerCommands = true;
  // Closing is refused while playback or recording runs.
  if (PlayerPlaying()) {
    Notify(Tr(QStringLiteral("Bitte nicht während der Wiedergabe oder Aufnahme!"),
              QStringLiteral("Please not during playback or record!")));
    IgnorePlayerCommands = false;
    return false;
  }
  // Asked only with a song loaded; any answer but Yes keeps the window open.
  if (MidiFileLoaded &&
      Notify(Tr(QStringLiteral("Wollen Sie den") + ApplicationTitle + QStringLiteral(" beenden?"),
                QStringLiteral("Do you want to exit") + ApplicationTitle + QStringLiteral("?")),
             TMsgButtons::YesNo) != TMsgResult::Yes) {
    IgnorePlayerCommands = false;
    return false;
  }
  const QSize client = ClientSize();
  TWindowGeometry geometry;
  // The frame's position is stored, but the client's size.
  geometry.MainFormLeft = x();
  geometry.MainFormTop = y();
  geometry.MainForm = {client.width(), client.height(), float(MonitorFactor())};
  // Without windows, the chord window's stored position is written back unchanged.
  if (windows_) {
    geometry.XFChordsFormLeft = windows_->XFChordsForm->x();
    geometry.XFChordsFormTop = windows_->XFChordsForm->y();
  } else {
    geometry.XFChordsFormLeft = Configuration.XFChordsFormLeft;
    geometry.XFChordsFormTop = Configuration.XFChordsFormTop;
  }
  geometry.XFChordsForm = XFChordsClientSize();
  // The geometry is written only when the close goes ahead.
  StoreWindowGeometry(MyRegistry, geometry);
  IgnorePlayerCommands = false;
  return true;
}

void TLRB_MainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  // Closed is emitted only for an accepted close.
  emit Closed();
}

void TLRB_MainForm::PM_FileExitClick() { close(); }

// --- The tempo and transpose dialogs' host ---------------------------------------------

bool TLRB_MainForm::StopPlayback() {
  // True only when playback was running and is now stopped.
  if (!PlayerPlaying()) return false;
  Btn_StopClick();
  return true;
}

void TLRB_MainForm::ResumePlayback() { Btn_PlayClick(); }

void TLRB_MainForm::SetEditItemEnabled(TEditItem item, bool enabled) {
  Item(item == TEditItem::Tempo ? QStringLiteral("PM_EditTempo") : QStringLiteral("PM_EditTranspose"))
      ->setEnabled(enabled);
}

bool TLRB_MainForm::WindowVisible(TWindow window) const {
  if (!windows_) return false;
  switch (window) {
    case TWindow::ImportChords: return windows_->ImportChordsForm->isVisible();
    case TWindow::TextEditor: return windows_->TextEditForm->isVisible();
    case TWindow::XFChords: return windows_->XFChordsForm->isVisible();
  }
  return false;
}

void TLRB_MainForm::TempoChanged() {
  // After a tempo change the tooltip shows zone 0's tempo, and the display, the player and the
  // highlight return to the start.
  L_SongPosition->setToolTip(QStringLiteral("Tempo: ") + QString::number(TimeZone.at(0).Tempo));
  ShowSongPosition();
  if (Player) Player->MoveToTimePosition(0);
  CurrentHyphen = 0;
  SelectHyphenAtPosition(0);
}

// A layout that cannot finish leaves the view as it was.
void TLRB_MainForm::SongTransposed() {
  try {
    RedrawChordLines();
  } catch (const std::exception&) {
  }
  // The chord window refreshes even when the layout failed.
  if (windows_) windows_->XFChordsForm->RefreshChords();
}

void TLRB_MainForm::ClearImportPreview() { ResetImportChordsForm(); }

void TLRB_MainForm::EndChordEditorDisplayOnly() {
  if (windows_) windows_->XFChordsForm->EndDisplayOnly();
}

// --- The chord-import window's host ------------------------------------------------------

void TLRB_MainForm::PM_XFChordsInsertClick() {
  if (windows_) windows_->ImportChordsForm->Open();
}

void TLRB_MainForm::HideChordEditor() {
  if (windows_) windows_->XFChordsForm->hide();
}

void TLRB_MainForm::ChordsWritten() { RefreshLyricsView(); }

void TLRB_MainForm::SupportingLyricsAdded() {
  RefreshLyricsView();
  DisplayMemo->SetPopupMenu(PopupMenu_Text);
  CurrentHyphen = -1;
  // The highlight follows the player's current time, or time 0 without a player.
  SelectHyphenAtPosition(Player ? Player->TimePosition() : 0);
  EditingText = false;
  ApplyMenuStates(SupportingLyricsMenuStates(LastHiddenNote != nullptr));
}

// --- The lyric text editor ----------------------------------------------------------------

bool TLRB_MainForm::RefusedWhileXFChordsOpen() const {
  // windows_ must be set; each caller tests it first.
  if (!windows_->XFChordsForm->isVisible()) return false;
  Notify(Tr(QStringLiteral("Bitte erst das XF-Akkorde Fenster schließen!"),
            QStringLiteral("Please, first close the XF chords window!")));
  return true;
}

std::int32_t TLRB_MainForm::EditorCaretSyllable() const {
  return CaretSyllable(dHyphenArray, dHyphenArrayElements, HyphenArrayElements, CurrentHyphen);
}

void TLRB_MainForm::StartLyricsEdit(TTextEditColumn column) {
  // The menu states follow the chosen column; EditingText blocks player keys and recording
  // meanwhile.
  ApplyMenuStates(TextEditMenuStates(column, LastHiddenNote != nullptr));
  EditingText = true;
}

void TLRB_MainForm::PM_TextEditClick() {
  if (!windows_ || RefusedWhileXFChordsOpen()) return;
  windows_->TextEditForm->EditPlainText(PlainLyricsText(HyphenArray, HyphenArrayElements, EditorCaretSyllable()));
  StartLyricsEdit(TTextEditColumn::Edit);
}

void TLRB_MainForm::PM_TextEditMTCClick() {
  if (!windows_ || RefusedWhileXFChordsOpen()) return;
  windows_->TextEditForm->EditMTCText(MTCLyricsText(HyphenArray, HyphenArrayElements, EditorCaretSyllable()));
  StartLyricsEdit(TTextEditColumn::EditWithPositions);
}

void TLRB_MainForm::PM_TextRemovePunctuationClick() {
  // Not during an edit, and only when the song has syllables.
  if (!windows_ || EditingText || HyphenArrayElements <= 0) return;
  const QStringList lines = PunctuationFreeLyricsText(HyphenArray, HyphenArrayElements);
  StartLyricsEdit(TTextEditColumn::RemovePunctuation);
  // Edit mode starts before the text goes in.
  windows_->TextEditForm->ApplyMTCTextUnshown(lines);
}

void TLRB_MainForm::EndLyricsEdit(TEditEnd end) {
  EditingText = false;
  ApplyMenuStates(TextEditMenuStates(TTextEditColumn::Ended, LastHiddenNote != nullptr));
  // A cancelled edit puts the captions back.
  if (end == TEditEnd::Cancelled) SetTextEditCaptions();
}

void TLRB_MainForm::RefreshEditedLyricsView() { RefreshLyricsView(TClosingSlot::CopiedFromSyllables); }

void TLRB_MainForm::ClearImportPreviewText() {
  if (windows_) windows_->ImportChordsForm->ClearPreview();
}

QFont TLRB_MainForm::DisplayFont() const { return DisplayMemo->font(); }

THyphenationForm* TLRB_MainForm::HyphenationDialog() const { return windows_ ? windows_->HyphenationForm.get() : nullptr; }

// --- The lyrics view ----------------------------------------------------------------------

void TLRB_MainForm::ShowLyricsViewLines() {
  DisplayMemo->SetLines(LyricsViewLines);
  DisplayMemo->SetFirstVisibleLine(0);
}

void TLRB_MainForm::RefreshLyricsView(TClosingSlot closing) {
  // The hourglass shows only when chord lines are in the view.
  std::optional<THourglass> hourglass;
  if (ChordLinesShown()) hourglass.emplace();
  LayOutLyricsView(closing);
  ShowLyricsViewLines();
}

void TLRB_MainForm::ShowLyricsWithChords() {
  const THourglass hourglass;
  LayOutLyricsWithChords();
  ShowLyricsViewLines();
}

void TLRB_MainForm::RedrawChordLines() {
  // Nothing to redraw while chord lines are off.
  if (ChordLinesShown()) ShowLyricsWithChords();
}

void TLRB_MainForm::SelectHyphenAtPosition(std::int32_t NewTimePosition) {
  // Without display entries nothing is selected.
  if (dHyphenArrayElements <= 0) return;
  const std::int32_t current = CurrentDisplayEntry(dHyphenArray, dHyphenArrayElements, NewTimePosition);
  // While recording, the tapping owns CurrentHyphen; the highlight still moves.
  if (!RecordingTiming) CurrentHyphen = current;
  ShowHighlight(HighlightPlace(dHyphenArray, current, LyricsSpotLine));
}

void TLRB_MainForm::SelectCurrentHyphen() {
  // Clamped, so an index past the end shows the last entry.
  CurrentHyphen = std::min(CurrentHyphen, dHyphenArrayElements - 1);
  ShowHighlight(HighlightPlace(dHyphenArray, CurrentHyphen, LyricsSpotLine));
}

// Only what differs from what the view shows is set: an unchanged highlight
// costs no repaint.
void TLRB_MainForm::ShowHighlight(const THighlightPlace& place) {
  FirstVisibleLine = place.FirstLine;
  MemoSelectLine = place.Line;
  MemoSelectLength = place.Length;
  if (DisplayMemo->FirstVisibleLine() != FirstVisibleLine) DisplayMemo->SetFirstVisibleLine(FirstVisibleLine);
  if (DisplayMemo->SelLine() != MemoSelectLine) DisplayMemo->SetSelLine(MemoSelectLine);
  // The shown length depends on the selected line's actual length, read after that line is chosen.
  const auto lineLength = std::int32_t(DisplayMemo->LineText(MemoSelectLine).size());
  const std::int32_t length = ShownSelectionLength(place, lineLength);
  if (DisplayMemo->SelLength() != length) DisplayMemo->SetSelLength(length);
}

bool TLRB_MainForm::ChordExists(const QString& Chord) const {
  // The chord names follow the configured German or English naming.
  return ::ChordExists(Chord, ChordNames(Configuration.UseGermanChords));
}

bool TLRB_MainForm::IsChordLine(const QString& TextString) const {
  return ::IsChordLine(TextString, ChordNames(Configuration.UseGermanChords));
}

bool TLRB_MainForm::IsInfoLine(const QString& TextString) const {
  return ::IsInfoLine(TextString, KeywordsOf(InfoTextArray, InfoTextArrayElm));
}

std::int32_t TLRB_MainForm::ExtChordExists(const QString& Chord) const {
  return ::ExtChordExists(Chord, ChordNames(Configuration.UseGermanChords), KeywordsOf(ChordTextArray, ChordTextArrayElm));
}

std::int32_t TLRB_MainForm::IsExtChordLine(const QString& TextString) const {
  return ::IsExtChordLine(TextString, ChordNames(Configuration.UseGermanChords), KeywordsOf(ChordTextArray, ChordTextArrayElm));
}

bool TLRB_MainForm::IsChordLineText(const QString& TextString) const {
  return ::IsChordLineText(TextString, KeywordsOf(ChordTextArray, ChordTextArrayElm));
}

// --- Transport ------------------------------------------------------------------------

TMidiPlayer* TLRB_MainForm::MidiPlayer() const { return windows_ ? windows_->MidiPlayer.get() : nullptr; }

void TLRB_MainForm::ShowPlaying(bool playing, bool recording) {
  PlayLED->SetActive(playing);
  RecLED->SetActive(recording);
}

void TLRB_MainForm::Btn_PlayClick() {
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded) return;
  // Play is called only when not playing, so a second click keeps playback running and only ends
  // recording.
  if (!player->Playing) player->Play();
  RecordingTiming = false;
  const bool playing = player->Playing;
  ShowPlaying(playing, false);
  if (!playing) return;  // no port, or it would not open: the slider keeps following
  // The display timer moves the slider from now on, and those moves must not seek.
  PosSliderFollows = false;
  DisplayTimer->SetEnabled(true);
}

void TLRB_MainForm::Btn_RecClick() {
  if (EditingText) {
    Notify(Tr(QStringLiteral("Bitte erst den Bearbeitungsmodus verlassen!"),
              QStringLiteral("Please exit edit mode first!")));
    return;
  }
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded || HyphenArrayElements <= 0) return;
  RecordingTiming = true;
  ShowPlaying(true, true);
  if (CurrentHyphen < 2) {  // from 2 on, tapping goes on where it stopped
    CurrentHyphen = 0;
    SelectHyphenAtPosition(0);
  }
  PosSliderFollows = false;
  if (!player->Playing) player->Play();
  // Play failed: each state set above is undone.
  if (!player->Playing) {
    ShowPlaying(false, false);
    RecordingTiming = false;
    PosSliderFollows = true;
    return;
  }
  DisplayTimer->SetEnabled(true);
}

void TLRB_MainForm::Btn_StopClick() {
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded) return;
  DisplayTimer->SetEnabled(false);
  if (!player->Playing) {  // the rewind
    player->Stop();
    player->SetTimePosition(0);
    RecordingTiming = false;
    ShowSongPosition();
    // The tempo hint goes back to the song's first tempo.
    ShowTempoHint(TempoArray.at(0).Tempo);
    CurrentHyphen = 0;
    // During a text edit the highlight stays where it is.
    if (!EditingText) SelectHyphenAtPosition(0);
    return;
  }
  player->Stop();
  ShowStopped();
}

void TLRB_MainForm::ShowStopped() {
  ShowPlaying(false, false);
  PosSliderFollows = true;
  RecordingTiming = false;
  // Taps made while recording are written into the song once playback stops.
  if (TextChanged) WriteBackTapping();
}

// The position stays where the player stopped.
void TLRB_MainForm::ShowPlaybackStopped() {
  if (!MidiFileLoaded) return;
  DisplayTimer->SetEnabled(false);
  // Set while following is still off, so this move does not seek; ShowStopped turns it back on.
  if (TMidiPlayer* player = MidiPlayer()) PosSlider->setValue(player->TimePosition());
  UpdatePosSliderHint();
  ShowStopped();
}

void TLRB_MainForm::Btn_PlayMouseUp() { PosSlider->setFocus(); }

void TLRB_MainForm::ShowTempoHint(std::uint16_t tempo) {
  L_SongPosition->setToolTip(QStringLiteral("Tempo: ") + QString::number(tempo));
}

void TLRB_MainForm::WriteBackTapping() {
  ::WriteBackTappedTimes(*this);
  // The chord lines and lyrics are redrawn from the written times.
  RedrawChordLines();
  InsertLyrics();
}

void TLRB_MainForm::StartSeek(int direction) {
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded) return;
  ShowPlaying(false, false);
  // A seek already running is left alone; the lights are still turned off.
  if (TransportTimer->Enabled()) return;
  PlayBeforeSeek = player->Playing;
  // Playback stops for the seek, and EndSeek resumes it.
  if (PlayBeforeSeek) Btn_StopClick();
  TransportDirection = direction;
  PosSliderFollows = false;
  // Tag 0 lets the next tick run; a tick sets 1 while it works.
  TransportTimer->Tag = 0;
  TransportTimer->SetEnabled(true);
}

void TLRB_MainForm::EndSeek(bool rewind) {
  TMidiPlayer* player = MidiPlayer();
  if (player && MidiFileLoaded) {
    TransportTimer->SetEnabled(false);
    if (rewind) TransportTimer->Tag = 0;
    // The player jumps to where the slider ended.
    player->MoveToTimePosition(PosSlider->value());
    if (PlayBeforeSeek) {
      PlayBeforeSeek = false;
      Btn_PlayClick();
    } else {
      PosSliderFollows = true;
    }
  }
  PosSlider->setFocus();
}

void TLRB_MainForm::TransportTimerTimer() {
  TMidiPlayer* player = MidiPlayer();
  // The Tag guard skips a tick that comes while the last one is still working.
  if (!player || !MidiFileLoaded || TransportTimer->Tag != 0) return;
  TransportTimer->Tag = 1;
  const std::int64_t step = std::int64_t(PosSlider->value()) + TransportDirection * kSeekStepMs;
  // Computed in 64 bits and clamped to 0 to the song length: going back from 150 gives 50, from 30
  // gives 0.
  const auto position = std::int32_t(std::clamp<std::int64_t>(step, 0, std::max(0, player->SongLength.load())));
  PosSlider->setValue(position);
  UpdatePosSliderHint();
  UpdateSongPosition(position, false, HyphenArrayElements > 0 ? std::optional(position) : std::nullopt);
  // The next interval follows the keys held: Ctrl 5, Shift 20, otherwise 50; with both, Ctrl wins.
  TransportTimer->SetInterval(CtrlKeyDown ? 5 : ShiftKeyDown ? 20 : 50);
  TransportTimer->Tag = 0;
}

void TLRB_MainForm::PosSliderChange() {
  if (!MidiFileLoaded) return;
  const std::int32_t position = PosSlider->value();
  UpdatePosSliderHint();
  UpdateSongPosition(position, false, HyphenArrayElements > 0 ? std::optional(position) : std::nullopt);
}

void TLRB_MainForm::PosSliderMouseDown(int x) {
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded) return;
  PlayBeforeSeek = player->Playing;
  if (PlayBeforeSeek) Btn_StopClick();
  // 0 means the click hit the thumb; any other side becomes the seek direction.
  const int side = ClickAgainstThumb(x, PosSlider->PositionToPixel(PosSlider->value()));
  if (side == 0) {
    PosSlider->PressUse = TNewTrackBar::TPressUse::Handle;  // dragged wherever Qt draws it
    return;
  }
  PosSlider->PressUse = TNewTrackBar::TPressUse::None;  // stepped by the timer, never a page
  TransportDirection = side;
  TransportTimer->Tag = 0;
  TransportTimer->SetEnabled(true);
}

void TLRB_MainForm::PosSliderMouseUp() {
  TMidiPlayer* player = MidiPlayer();
  if (!player || !MidiFileLoaded) {
    // Without a player or a song the slider goes back to 0.
    PosSlider->setValue(0);
    return;
  }
  TransportTimer->SetEnabled(false);
  TransportTimer->Tag = 0;
  player->MoveToTimePosition(PosSlider->value());
  if (PlayBeforeSeek) {
    PlayBeforeSeek = false;
    Btn_PlayClick();
  }
}

void TLRB_MainForm::UpdatePosSliderHint() { PosSlider->setToolTip(PosSliderHintText(PosSlider->value())); }

void TLRB_MainForm::UpdateSongPosition(std::int32_t t, bool hintOnTempoChangeOnly,
                                       std::optional<std::int32_t> highlightAt) {
  // Nothing happens without time zones.
  if (TimeZoneElements <= 0 || TimeZone.empty()) return;
  const std::int32_t z = ZoneOfTime(*this, t);
  const TTimeZone& zone = TimeZone.at(std::size_t(z));
  // The tempo hint changes only on entering another zone; during playback it changes only when the
  // tempo differs too.
  if (z != CurrentTimeZone) {
    CurrentTimeZone = z;
    if (!hintOnTempoChangeOnly || zone.Tempo != CurrentTempo) ShowTempoHint(zone.Tempo);
    CurrentTempo = zone.Tempo;
  }
  try {
    SongPositionTicks = TickAtTime(zone, t);
  } catch (const std::exception&) {
    // a zone without tempo keeps the last tick
  }
  if (highlightAt) SelectHyphenAtPosition(*highlightAt);
  const std::optional<TMeasureBeat> at = MeasureAndBeatAt(zone, SourceTimeBase, t);
  // The caption is set only when the measure or the beat changed, so ticks within one beat cost no
  // setText.
  if (!at || (at->Measure == PrevMeasure && at->Beat == PrevBeat)) return;
  PrevMeasure = at->Measure;
  PrevBeat = at->Beat;
  L_SongPosition->setText(SongPositionCaption(at->Measure, at->Beat));
}

void TLRB_MainForm::DisplayTimerTimer() {
  TMidiPlayer* player = MidiPlayer();
  // The Tag guard skips a tick while the last one is still working.
  if (!player || DisplayTimer->Tag != 0) return;
  DisplayTimer->Tag = 1;
  const std::int32_t t = player->TimePosition();
  // The song ends only when the player has reached its length and is no longer playing.
  if (t < player->SongLength || player->Playing) {
    const bool highlight = !RecordingTiming && !EditingText && dHyphenArrayElements > 0;
    // Highlight time is the player time plus lyrics offset plus 50: at 10000 ms with offset -200
    // the entry at 9850 is chosen.
    UpdateSongPosition(t, true, highlight ? std::optional(t + LyricsOffset + kHighlightLeadMs) : std::nullopt);
    PosSlider->setValue(t);
    UpdatePosSliderHint();
  } else {
    EndOfSong();
  }
  DisplayTimer->Tag = 0;
}

void TLRB_MainForm::EndOfSong() {
  TMidiPlayer* player = MidiPlayer();
  DisplayTimer->SetEnabled(false);
  player->Stop();  // no longer playing: the rewind
  player->MoveToTimePosition(0);
  HyphenArrayCounter = 0;
  SelectHyphenAtPosition(0);
  RecordingTiming = false;
  // Taps from a recording that ran to the end are written back too.
  if (TextChanged) WriteBackTapping();
  ShowPlaying(false, false);
  ShowTempoHint(TempoArray.at(0).Tempo);
  ShowSongPosition();
  PosSliderFollows = true;
}

void TLRB_MainForm::L_VolumeClick() {
  // The property holds the panel's state: 1 shown, 0 hidden.
  const bool shown = PanelVolume->property("Tag").toInt() == 1;
  PanelVolume->setVisible(!shown);
  PanelVolume->setProperty("Tag", shown ? 0 : 1);
}

// The value and the gain follow every step; the store waits until the slider rests.
void TLRB_MainForm::VolSliderChange() {
  // Inverted: slider position 0 gives 130, position 130 gives 0.
  VolumeValue = kVolSliderMaximum - VolSlider->value();
  // The gain applies at once, whenever an instrument host exists.
  if (TMidiPlayer* player = MidiPlayer())
    if (IInstrumentHost* host = player->InstrumentHost()) host->SetVolumeGain(VolumeGain(VolumeValue));
  volumeStorePending_ = true;
  if (!VolSlider->isSliderDown()) VolumeStoreTimer->SetEnabled(true);  // released: stored at once
}

void TLRB_MainForm::StoreVolumeValue() {
  // The timer stops first, so it fires once per pending change; a call with nothing pending writes
  // nothing.
  VolumeStoreTimer->SetEnabled(false);
  if (!volumeStorePending_) return;
  volumeStorePending_ = false;
  WriteIntToReg(MyRegistry, QStringLiteral("VolumeValue"), VolumeValue);
}

void TLRB_MainForm::StoreAudioOutDeviceName(const QString& name) {
  AudioOutDeviceName = name;
  WriteStrToReg(MyRegistry, QStringLiteral("AudioOutDeviceName"), name);
}

std::int32_t TLRB_MainForm::ReadStoredInt(const QString& name, std::int32_t defValue) {
  // A missing key gives defValue without a read.
  return KeyInReg(MyRegistry, name) ? ReadIntFromReg(MyRegistry, name, defValue) : defValue;
}

void TLRB_MainForm::ShowVolumeLabel() { L_Volume->show(); }

void TLRB_MainForm::HideVolumeControls() {
  L_Volume->hide();
  PanelVolume->hide();
  PanelVolume->setProperty("Tag", 0);
}

// --- Keys and tap timing ------------------------------------------------------------------

// A control the user types into keeps the keys that type. The chord editor's
// memo is one whatever its momentary read-only state, which follows the caret.
bool TLRB_MainForm::FocusTakesText() const {
  const QWidget* focus = QApplication::focusWidget();
  if (windows_ && focus && focus == windows_->XFChordsForm->Memo) return true;
  // A combo box takes typing only when editable; read-only line and text edits leave the keys to
  // the player.
  if (const auto* combo = qobject_cast<const QComboBox*>(focus)) return combo->isEditable();
  if (qobject_cast<const QAbstractSpinBox*>(focus)) return true;
  if (const auto* line = qobject_cast<const QLineEdit*>(focus)) return !line->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return !plain->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(focus)) return !rich->isReadOnly();
  return false;
}

void TLRB_MainForm::KeyHookAppKeyDown(std::uint16_t key, bool repeatedKeypress) {
  // Player keys are off during a text edit, while a dialog has set IgnorePlayerCommands, and for
  // auto-repeat.
  if (EditingText || IgnorePlayerCommands || repeatedKeypress) return;
  // While the settings dialog is open, the keys are left to it.
  if (windows_ && windows_->OptionsForm->isVisible()) return;
  // Typing keys stay with a focused text field; other player keys still work.
  if (IsTypingKey(key) && FocusTakesText()) return;
  switch (PlayerKeyDown(key, RecordingTiming)) {
    case TPlayerKey::None: break;
    case TPlayerKey::Enter:
      // An Enter after a menu selection confirms that item and does not also start playback.
      if (fCurrSelMenuItem)
        fCurrSelMenuItem = nullptr;  // it confirms the menu item
      else
        Btn_PlayClick();
      break;
    case TPlayerKey::ShiftDown: ShiftKeyDown = true; break;
    case TPlayerKey::CtrlDown: CtrlKeyDown = true; break;
    case TPlayerKey::Stamp: TapSyllable(); break;
    case TPlayerKey::SeekForward: KeySeek(+1); break;
    case TPlayerKey::SeekBack: KeySeek(-1); break;
    case TPlayerKey::EndRecordingAndSeekBack:
      RecordingTiming = false;
      KeySeek(-1);
      break;
    case TPlayerKey::Play: Btn_PlayClick(); break;
    case TPlayerKey::Stop: Btn_StopClick(); break;
    case TPlayerKey::Rec: Btn_RecClick(); break;
  }
}

// Seeks while the key is held; playback does not resume at its release.
void TLRB_MainForm::KeySeek(int direction) {
  TMidiPlayer* player = MidiPlayer();
  // A running transport timer blocks a second start.
  if (!player || TransportTimer->Enabled()) return;
  // Unlike StartSeek, PlayBeforeSeek is not set, so the key's release does not resume playback.
  if (player->Playing) Btn_StopClick();
  TransportDirection = direction;
  TransportTimer->SetEnabled(true);
}

void TLRB_MainForm::KeyHookAppKeyUp(std::uint16_t key) {
  if (key == kVkShift) ShiftKeyDown = false;
  if (key == kVkControl) CtrlKeyDown = false;
  TMidiPlayer* player = MidiPlayer();
  // Shift and Ctrl flags are cleared first; then only the release of a seek key during a seek
  // stops the timer and moves the player to the slider.
  if (!player || !IsSeekKey(key) || !TransportTimer->Enabled()) return;
  TransportTimer->SetEnabled(false);
  player->MoveToTimePosition(PosSlider->value());
}

void TLRB_MainForm::TapSyllable() {
  TMidiPlayer* player = MidiPlayer();
  if (!player) return;
  // TextChanged makes a stop or the song's end write the taps back.
  TextChanged = true;
  const TTapRules rules{TitleArtistInText, [this](const QString& text) { return IsInfoLine(text); },
                        [this](const QString& text) { return IsChordLine(text); },
                        [this](std::int32_t tick) { return TickToMs(tick); }};
  const TTapResult tapped =
      TapSyllableTime(dHyphenArray, dHyphenArrayElements, CurrentHyphen, player->TimePosition(), rules);
  // Selected is the entry to highlight; it shows before CurrentHyphen moves on to the next entry
  // to tap.
  if (tapped.Selected) {
    CurrentHyphen = *tapped.Selected;
    SelectCurrentHyphen();
  }
  CurrentHyphen = tapped.CurrentHyphen;
  if (tapped.Play) Btn_PlayClick();  // the last entry: playback goes on without recording
}

// --- The XF chords menu and the settings dialog -----------------------------------------

void TLRB_MainForm::ConnectXFChordsMenu() {
  connect(Item(QStringLiteral("PM_XFChordsEdit")), &QAction::triggered, this, &TLRB_MainForm::PM_XFChordsEditClick);
  connect(Item(QStringLiteral("PM_XFChordsEditMTC")), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFChordsEditMTCClick);
  connect(Item(QStringLiteral("PM_XFChordsConvertBH")), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFChordsConvertBHClick);
  connect(Item(QStringLiteral("PM_XFChordsConvertHB")), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFChordsConvertHBClick);
  connect(Item(QStringLiteral("PM_XFChordsShow")), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFChordsShowClick);
  connect(Item(QStringLiteral("PM_XFInfoHeader")), &QAction::triggered, this,
          &TLRB_MainForm::PM_XFInfoHeaderClick);
}

// Playback stops for the new layout and goes on afterwards.
void TLRB_MainForm::PM_XFChordsShowClick() {
  // Toggled, checked and stored before the view changes.
  ShowXFChords = !ShowXFChords;
  Item(QStringLiteral("PM_XFChordsShow"))->setChecked(ShowXFChords);
  WriteBoolToReg(MyRegistry, QStringLiteral("ShowXFChords"), ShowXFChords);
  // The pause lives until the function ends, so the view is laid out before playback goes on.
  const TPlaybackPause pause(*this);
  if (MidiFileLoaded) RefreshLyricsView();
}

void TLRB_MainForm::PM_XFChordsEditClick() {
  if (!windows_) return;
  // An empty refusal opens the sheet; otherwise the refusal's text shows.
  const QString refusal = ChordSheetRefusal(*this, EditingText);
  if (refusal.isEmpty()) windows_->XFChordsForm->OpenChordSheet();
  else Notify(refusal);
}

void TLRB_MainForm::PM_XFChordsEditMTCClick() {
  if (windows_) windows_->XFChordsForm->OpenChordList();
}

void TLRB_MainForm::PM_XFChordsConvertBHClick() {
  if (windows_) windows_->XFChordsForm->ConvertBH();
}

void TLRB_MainForm::PM_XFChordsConvertHBClick() {
  if (windows_) windows_->XFChordsForm->ConvertHB();
}

void TLRB_MainForm::PM_XFInfoHeaderClick() {
  if (windows_) windows_->XFInfoForm->ShowTexts(XFInfoTextsShown(XF_IHDLangData, XF_IHDCommonData));
}

void TLRB_MainForm::MainMenu_OptionsClick() {
  if (windows_) windows_->OptionsForm->Open();
}

void TLRB_MainForm::ChordsRewritten() {
  if (MidiFileLoaded) RefreshLyricsView();
  if (windows_) windows_->XFChordsForm->RefreshChords();
}

// --- Help -------------------------------------------------------------------------------

void TLRB_MainForm::PM_HelpManualClick() { ShowOperatingManual(ProgramFolder, ManualOpener); }

// The about box takes the menu item's caption as its title.
void TLRB_MainForm::PM_HelpInfoClick() { ShowAboutBox(this, PM_HelpInfo->text(), WindowsVersion); }
