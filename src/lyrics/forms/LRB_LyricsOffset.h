#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class TSongModel;

// Where the lyrics offset strip was left: -9999 for a position not set; the
// client width in 96-dpi units.
struct TLyricsOffsetPlace {
  int Left = -9999;
  int Top = -9999;
  float Width = 720;
};

// What the strip needs of the main window.
class ILyricsOffsetHost {
 public:
  virtual ~ILyricsOffsetHost() = default;
  // Stops playback; true when the song was playing.
  virtual bool StopPlayback() = 0;
  // Starts playback again where it stopped.
  virtual void ResumePlayback() = 0;
  // The live preview: the highlight runs this many ms ahead of the player.
  virtual void SetLyricsOffset(std::int32_t ms) = 0;
  // The syllables were moved and written back: the lyrics view shows them.
  virtual void LyricsMoved() = 0;
};

// The thin strip that moves the lyrics in time. While its slider moves, the
// highlight is shifted live by that many milliseconds; "Move lyrics" moves
// every syllable by it for good. It opens where it was left (centred on the
// main window when that is not known) and hands its place to `store` when it
// is destroyed at the program's end.
class TLyricsOffsetForm : public QDialog {
  Q_OBJECT

 public:
  // Its left, top, client width in pixels and the factor of its screen.
  using TStorePlace = std::function<void(int left, int top, int clientWidth, double factor)>;

  TLyricsOffsetForm(TSongModel& song, ILyricsOffsetHost& host, const TLyricsOffsetPlace& stored,
                    TStorePlace store, QWidget* parent = nullptr);
  ~TLyricsOffsetForm() override;

  // Text - Move lyrics: the slider at 0 within ±1000 ms, the client at the
  // stored width, and the strip shown.
  void Open();

  void CB_RangeChange();
  void OffsetSliderChange();
  void Btn_OKClick();
  void Btn_CloseClick();

  // The 96-dpi factor of the strip's screen.
  double Factor() const;

  QFrame* Panel;
  QSlider* OffsetSlider;
  QLabel* L_Range;
  QComboBox* CB_Range;
  QPushButton* Btn_OK;
  QPushButton* Btn_Close;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Escape and every close (QDialog's close runs it) end the preview like the Close button.
  void reject() override;

 private:
  void FormCreate(const TLyricsOffsetPlace& stored);
  void SetClientWidth(float width96);
  void FormResize();

  TSongModel& song_;
  ILyricsOffsetHost& host_;
  TStorePlace store_;
  float storedWidth_;  // the client width read at start-up, in 96-dpi units
};
