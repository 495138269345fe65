#pragma once
// The program's windows, created once at start-up in their fixed order and
// reused until the end; the main window first, whose start-up runs inside its
// creation. They are destroyed in the reverse order.
#include <functional>
#include <memory>

class ISettingsStore;
class TLRB_MainForm;
class TOptionsForm;
class TMainOptionsHost;
class THyphenationForm;
class TMidiPlayer;
class TEditTransposeForm;
class TEditTempoForm;
class TXFChordsForm;
class TImportChordsForm;
class TTextEditForm;
class TWaitForm;
class TVSTiForm;
class TLyricsOffsetForm;
class TPatches;
class TXFInfoForm;

class TApplicationWindows {
 public:
  using TMakeMainForm = std::function<std::unique_ptr<TLRB_MainForm>(ISettingsStore& store)>;

  // `store` holds the user's settings (not owned); `makeMainForm` creates the
  // main window (the program's own by default).
  explicit TApplicationWindows(ISettingsStore& store, const TMakeMainForm& makeMainForm = {});
  ~TApplicationWindows();
  TApplicationWindows(const TApplicationWindows&) = delete;
  TApplicationWindows& operator=(const TApplicationWindows&) = delete;

  std::unique_ptr<TLRB_MainForm> MainForm;
  std::unique_ptr<TMainOptionsHost> OptionsHost;  // what the settings dialog reads and changes
  std::unique_ptr<TOptionsForm> OptionsForm;
  std::unique_ptr<THyphenationForm> HyphenationForm;
  std::unique_ptr<TMidiPlayer> MidiPlayer;
  std::unique_ptr<TEditTransposeForm> EditTransposeForm;
  std::unique_ptr<TEditTempoForm> EditTempoForm;
  std::unique_ptr<TXFChordsForm> XFChordsForm;
  std::unique_ptr<TImportChordsForm> ImportChordsForm;
  std::unique_ptr<TPatches> Patches;  // the patch names, where a window held them as lists
  std::unique_ptr<TTextEditForm> TextEditForm;
  std::unique_ptr<TWaitForm> WaitForm;
  std::unique_ptr<TVSTiForm> VSTiForm;
  std::unique_ptr<TLyricsOffsetForm> LyricsOffsetForm;
  std::unique_ptr<TXFInfoForm> XFInfoForm;
};
