#pragma once
// An edit box with a chosen text alignment whose Enter and Escape keys can
// move the focus to the next or the previous control.
#include <QFlags>
#include <QLineEdit>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TKeySet : unsigned { ksReturn = 0x1, ksEscape = 0x2 };
Q_DECLARE_FLAGS(TKeySets, TKeySet)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKeySets)

class TAMEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TAMEdit(QWidget* aOwner = nullptr);

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);

  // With ksReturn, Enter moves the focus on and inserts nothing; with ksEscape,
  // Escape moves it back. Without them the keys do what they do in any edit box.
  TKeySets Keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TAlignment fAlignment = taLeftJustify;
};
