/*
 * Tests TAMEdit, a line edit whose Alignment setter maps onto Qt's text alignment. Its Keys set
 * decides whether Return or Enter moves the focus forward and whether Escape moves it back. A key
 * not in Keys falls through to the dialog, where Escape cancels the dialog and Return presses the
 * default button.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "components/AMEdit.h"

TEST(AMEdit, AlignmentChoosesTheTextAlignment) {
  TAMEdit edit;
  // A new edit is left-justified and has no keys chosen.
  EXPECT_EQ(edit.Alignment(), taLeftJustify);
  EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
  EXPECT_EQ(edit.Keys, TKeySets());
  edit.SetAlignment(taRightJustify);
  EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
  edit.SetAlignment(taCenter);
  EXPECT_TRUE(edit.alignment() & Qt::AlignHCenter);
  edit.SetAlignment(taLeftJustify);
  EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
}

// A dialog with an edit box before and after the TAMEdit and a default button.
class AMEditKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The widgets are created in the order before, edit, after, OK, which is the focus order a
    // chosen key moves through.
    auto* layout = new QVBoxLayout(&dialog_);
    before_ = new QLineEdit(&dialog_);
    edit_ = new TAMEdit(&dialog_);
    after_ = new QLineEdit(&dialog_);
    auto* ok = new QPushButton("OK", &dialog_);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog_, &QDialog::accept);
    for (QWidget* w : {static_cast<QWidget*>(before_), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(after_), static_cast<QWidget*>(ok)})
      layout->addWidget(w);
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    edit_->setText("120");
    edit_->setFocus();
  }

  QDialog dialog_;
  QLineEdit* before_ = nullptr;
  TAMEdit* edit_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(AMEditKeys, EnterAndEscapeMoveTheFocusOnlyWhenChosen) {
  struct Case {
    TKeySets keys;
    Qt::Key key;
    const char* focusedName;  // "edit" when the focus stays
    bool dialogClosed;
  } cases[] = {
      {ksReturn, Qt::Key_Return, "after", false},
      {ksReturn, Qt::Key_Enter, "after", false},
      {ksReturn, Qt::Key_Escape, "edit", true},  // a plain edit box: the dialog is cancelled
      {ksEscape, Qt::Key_Escape, "before", false},
      {ksEscape, Qt::Key_Return, "edit", true},  // a plain edit box: the default button
      {ksReturn | ksEscape, Qt::Key_Escape, "before", false},
      {{}, Qt::Key_Return, "edit", true},
  };
  before_->setObjectName("before");
  edit_->setObjectName("edit");
  after_->setObjectName("after");
  for (const Case& c : cases) {
    // An earlier case may have closed the dialog, so each case resets the result, shows the dialog
    // again and returns the focus to the edit.
    dialog_.setResult(-1);
    dialog_.show();
    edit_->setFocus();
    edit_->Keys = c.keys;
    QTest::keyClick(edit_, c.key);
    ASSERT_NE(dialog_.focusWidget(), nullptr);
    EXPECT_EQ(dialog_.focusWidget()->objectName(), c.focusedName) << int(c.keys) << " " << c.key;
    EXPECT_EQ(dialog_.isHidden(), c.dialogClosed) << int(c.keys) << " " << c.key;
    EXPECT_EQ(edit_->text(), "120");  // nothing inserted
  }
}
