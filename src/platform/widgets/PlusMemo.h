#pragma once
// The text control of the lyrics view and the text editors: plain text in
// lines, with the calls the windows use. Lines never wrap, so line n is text
// block n and the vertical scroll bar counts lines.
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

class QMenu;
class QMimeData;
class QSyntaxHighlighter;

class TPlusMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TPlusMemo(QWidget* parent = nullptr);

  void Clear();
  // The text with "\r", "\r\n" or "\n" ending each line.
  void SetText(const QString& text);
  QString Text() const;
  QStringList Lines() const;
  // All lines in one call, none empty behind them; the lines hold no CR or LF.
  void SetLines(const QStringList& lines);
  int LineCount() const;
  // Line n's text; empty past the end.
  QString LineText(int line) const;

  // The top line of the view.
  int FirstVisibleLine() const;
  void SetFirstVisibleLine(int line);
  // The selection: from the first character of a line, that many characters,
  // never past the line. Setting it never scrolls; a line past the end selects
  // nothing. Setters that would change nothing do nothing.
  int SelLine() const;
  void SetSelLine(int line);
  int SelLength() const;
  void SetSelLength(int length);

  // Display only: read-only, no caret.
  void SetDisplayOnly(bool displayOnly);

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
  // The selection holds a line break.
  bool SelectionSpansLines() const;

  // Read-only that keeps the caret: text cannot change, but the caret shows
  // and the keys still move it and select.
  void SetCaretReadOnly(bool readOnly);
  // A paste inserts the clipboard's text up to its first line break.
  void SetSingleLinePaste(bool singleLine);
  // Off: nothing dropped on the memo is taken, and pressing the mouse on the
  // selection starts a new one where a drag of the selected text would start.
  void SetDragAndDrop(bool allowed);
  // Text between the start key and the stop key, both included, drawn black
  // on light grey; none after ClearStartStopKeys.
  void SetStartStopKeys(QChar start, QChar stop);
  void ClearStartStopKeys();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Select(int line, int length);
  void KeepHighlightWithoutFocus();

  QPointer<QMenu> popupMenu_;
  QPointer<QSyntaxHighlighter> startStopKeys_;
  bool singleLinePaste_ = false;
  bool dragAndDrop_ = true;
};
