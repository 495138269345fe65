/*
 * Creates the program's long-lived windows once and frees them at the end, and wires them to the
 * main window and to the MIDI player. The main window comes first, and it is the host or parent
 * that most of the other windows are built with. The constructor creates each window only after
 * the ones it uses exist, then hands the finished set to the main window through StartUpComplete.
 * The destructor stops the player thread first. It then undoes each cross-link (instrument host,
 * patch-name lookup, Player pointer) before freeing its target, and tells the main window its
 * windows are gone before freeing it last.
 */
#include "shell/forms/ApplicationWindows.h"

#include "chords/xf/forms/LRB_ImportChords.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/LRB_Hyphenation.h"
#include "lyrics/forms/LRB_LyricsOffset.h"
#include "model/forms/LRB_EditTempo.h"
#include "model/forms/LRB_EditTranspose.h"
#include "model/forms/LRB_XFInfoHeader.h"
#include "model/Patches.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "playback/forms/LRB_Wait.h"
#include "shell/forms/LRB_Main.h"
#include "shell/forms/LRB_Options.h"
#include "shell/forms/MainOptionsHost.h"
#include "shell/SizeText.h"

namespace {

// The offset strip's place, written when the strip goes at the program's end.
TLyricsOffsetForm::TStorePlace StoreLyricsOffsetPlace(TLRB_MainForm& main) {
  // The closure holds the main window by reference, so it may run only while MainForm lives. The
  // destructor frees LyricsOffsetForm well before MainForm. Left and top are stored as integers,
  // and the width as text in 96-dpi units: 600 pixels at factor 1.25 are stored as "480".
  return [&main](int left, int top, int clientWidth, double factor) {
    WriteIntToReg(main.MyRegistry, QStringLiteral("LyricsOffsetFormLeft"), left);
    WriteIntToReg(main.MyRegistry, QStringLiteral("LyricsOffsetFormTop"), top);
    WriteStrToReg(main.MyRegistry, QStringLiteral("LyricsOffsetFormWidth"),
                  SizeText(clientWidth, float(factor)));
  };
}

}  // namespace

TApplicationWindows::TApplicationWindows(ISettingsStore& store,
                                         const TMakeMainForm& makeMainForm) {
  // With no factory given, the program's own main window is built; its start-up runs inside this
  // call, while its windows_ is still null.
  MainForm = makeMainForm ? makeMainForm(store) : std::make_unique<TLRB_MainForm>(store);
  // The global pointer lets code outside this class reach the main window; it is cleared again
  // before the window is freed.
  LRB_MainForm = MainForm.get();
  QWidget* main = MainForm.get();
  OptionsHost = std::make_unique<TMainOptionsHost>(*MainForm, *this);
  OptionsForm = std::make_unique<TOptionsForm>(*OptionsHost, main);
  HyphenationForm = std::make_unique<THyphenationForm>(main);
  MidiPlayer = std::make_unique<TMidiPlayer>(*MainForm, *MainForm, main);
  // The main window drives playback through the player's song side; the destructor resets this raw
  // pointer before the player is freed.
  MainForm->Player = &MidiPlayer->SongSide();
  EditTransposeForm = std::make_unique<TEditTransposeForm>(*MainForm, *MainForm, main);
  EditTempoForm = std::make_unique<TEditTempoForm>(*MainForm, *MainForm, main);
  XFChordsForm = std::make_unique<TXFChordsForm>(*MainForm, *MainForm, main);
  ImportChordsForm = std::make_unique<TImportChordsForm>(*MainForm, *MainForm, main);
  Patches = std::make_unique<TPatches>();
  // The patch table is published for name lookups only once it exists, and unpublished before it
  // is freed.
  SetPatchNameLookup(Patches.get());
  TextEditForm = std::make_unique<TTextEditForm>(*MainForm, *MainForm, main);
  WaitForm = std::make_unique<TWaitForm>(main);
  // The host chooses the output: the port at once, or the instrument after its set-up.
  VSTiForm = std::make_unique<TVSTiForm>(*MainForm, *MidiPlayer, *MainForm, *WaitForm, main);
  // Output can go through the instrument window only once VSTiForm exists; the link is cleared
  // again before VSTiForm is freed.
  MidiPlayer->SetInstrumentHost(VSTiForm.get());
  // The strip starts at the place ReadSettings read, and writes its place back through the closure
  // made above.
  LyricsOffsetForm = std::make_unique<TLyricsOffsetForm>(
      *MainForm, *MainForm, MainForm->LyricsOffsetPlace, StoreLyricsOffsetPlace(*MainForm), main);
  XFInfoForm = std::make_unique<TXFInfoForm>(*MainForm, main);
  // Only now does the main window get the window set; work it queued during its own start-up can
  // run from here on.
  MainForm->StartUpComplete(this);
}

TApplicationWindows::~TApplicationWindows() {
  // Nothing the player thread reads goes before it has stopped and ended.
  MidiPlayer->Shutdown();
  XFInfoForm.reset();
  LyricsOffsetForm.reset();
  // The player must stop using the instrument window before that window is freed.
  MidiPlayer->SetInstrumentHost(nullptr);
  VSTiForm.reset();
  WaitForm.reset();
  TextEditForm.reset();
  SetPatchNameLookup(nullptr);
  Patches.reset();
  ImportChordsForm.reset();
  XFChordsForm.reset();
  EditTempoForm.reset();
  EditTransposeForm.reset();
  // Cleared before the player goes, so the main window never calls a freed player.
  MainForm->Player = nullptr;
  MidiPlayer.reset();
  HyphenationForm.reset();
  OptionsForm.reset();
  OptionsHost.reset();
  // From here windows_ is null: the main window writes a pending volume, stops its timers and
  // drops its queued work.
  MainForm->WindowsGone();
  LRB_MainForm = nullptr;
  // Freed last: the other forms were created with it as parent, so each had to be freed already,
  // or the window would delete them itself while their unique_ptr still held them.
  MainForm.reset();
}
