#pragma once
#include <QDialog>
#include <functional>

// Where the lyrics offset strip was left: -9999 for a position not set; the
// client width in 96-dpi units.
struct TLyricsOffsetPlace {
  int Left = -9999;
  int Top = -9999;
  float Width = 720;
};

// The thin strip that moves the lyrics in time. It opens where it was left
// (centred on the main window when that is not known) and hands its place to
// `store` when it is destroyed at the program's end.
class TLyricsOffsetForm : public QDialog {
  Q_OBJECT

 public:
  // Its left, top, client width in pixels and the factor of its screen.
  using TStorePlace = std::function<void(int left, int top, int clientWidth, double factor)>;

  TLyricsOffsetForm(const TLyricsOffsetPlace& stored, TStorePlace store,
                    QWidget* parent = nullptr);
  ~TLyricsOffsetForm() override;

 private:
  void FormCreate(const TLyricsOffsetPlace& stored);
  double Factor() const;

  TStorePlace store_;
};
