#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TSongModel;
struct TXFInfoTexts;

// The XF information header window: the song name and the credits of the
// song's XF header. Non-modal; OK writes the header into the song's header
// events once anything was changed, Cancel writes nothing.
class TXFInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TXFInfoForm(TSongModel& song, QWidget* parent = nullptr);

  // Fills the six edits and shows the window, or brings it to the front.
  void ShowTexts(const TXFInfoTexts& texts);
  void Btn_DeleteClick();
  void E_SongNameChange();
  void Btn_OkClick();
  void Btn_CancelClick();

  QLabel* L_SongName;
  QLabel* L_Composer;
  QLabel* L_LyrAuthor;
  QLabel* L_Arrangement;
  QLabel* L_Performer;
  QLabel* L_Programmer;
  QLineEdit* E_SongName;
  QLineEdit* E_Composer;
  QLineEdit* E_LyrAuthor;
  QLineEdit* E_Arranger;
  QLineEdit* E_Performer;
  QLineEdit* E_Programmer;
  QPushButton* Btn_Delete;
  QPushButton* Btn_Ok;
  QPushButton* Btn_Cancel;

  // Set by any change of an edit's text and never cleared.
  bool MadeSomeChanges = false;

 private:
  void FormCreate();
  QList<QLineEdit*> Edits() const;
  TXFInfoTexts EditTexts() const;

  TSongModel& song_;
};
