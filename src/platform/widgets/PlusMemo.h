#pragma once
// The text control of the lyrics view and the text editors: plain text in
// lines, with the calls the windows use.
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

class QMenu;

class TPlusMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TPlusMemo(QWidget* parent = nullptr);

  void Clear();
  // The text with "\r", "\r\n" or "\n" ending each line.
  void SetText(const QString& text);
  QString Text() const;
  QStringList Lines() const;

  // The menu shown on a right click; none when nullptr.
  void SetPopupMenu(QMenu* menu);
  QMenu* PopupMenu() const;

  // --- Editing -------------------------------------------------------------
  // Appends a line below the last one (the first line of an empty memo).
  void AddLine(const QString& line);
  // The caret at a line and column counted from 0, clamped to the text.
  void SetCaret(int line, int column);
  int CaretLine() const;
  int CaretColumn() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPointer<QMenu> popupMenu_;
};
