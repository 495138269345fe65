/*
 * Sizes, fonts, layout and placement for dialog forms given in 96-DPI design pixels, which
 * DpiFactor and ScaledSize scale to the form's screen. SetUpDialogForm chains border removal,
 * client sizing and a show-time filter that centres the form over its parent's window or the
 * screen's available area. SetFormFont and SetFormFontPixels share one setter that replaces the
 * family and bold flag and applies either a point size or a scaled pixel size.
 */
#include "platform/widgets/FormUtil.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "platform/widgets/Scaling.h"

namespace {

QRect AreaToCentreOn(const QWidget* form) {
  // A parented form centres on the frame of the parent's top-level window, not on the parent
  // widget itself.
  if (const QWidget* parent = form->parentWidget()) return parent->window()->frameGeometry();
  const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void CentreOnMainWindow(QWidget* form) {
  const QRect area = AreaToCentreOn(form);
  // No parent and no screen give an empty area, and the form stays where it is.
  if (area.isEmpty()) return;
  const QSize size = form->frameGeometry().size();
  // Example: area 0,0 1920×1080 and a 400×300 frame put the form at 760,390.
  form->move(area.x() + (area.width() - size.width()) / 2,
             area.y() + (area.height() - size.height()) / 2);
}

class TCentreOnShow : public QObject {
 public:
  // Parented to the form, the filter is deleted with it.
  explicit TCentreOnShow(QWidget* form) : QObject(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Every show centres again, so a dialog moved and shown anew returns to the centre.
    if (event->type() == QEvent::Show && watched == parent())
      CentreOnMainWindow(static_cast<QWidget*>(watched));
    // Returning false lets the show event still reach the form.
    return false;
  }
};

QSize ScaledClientSize(const QWidget* form, int width, int height) {
  const double factor = DpiFactor(form->screen());
  return QSize(ScaledSize(width, factor), ScaledSize(height, factor));
}

}  // namespace

void SetClientSize(QWidget* form, int width, int height) {
  form->resize(ScaledClientSize(form, width, height));
}

void FixClientSize(QWidget* form, int width, int height) {
  form->setFixedSize(ScaledClientSize(form, width, height));
}

void RemoveBorderIcons(QWidget* form) {
  // Only the title bar is asked for: no minimise, maximise or close button.
  form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void CentreOnMainWindowAtEachShow(QWidget* form) {
  form->installEventFilter(new TCentreOnShow(form));
}

namespace {

void SetFont(QWidget* form, const char* family, bool bold, const std::function<void(QFont&)>& size) {
  QFont font = form->font();
  // setFamilies replaces any earlier family list with this one family.
  font.setFamilies({QString::fromLatin1(family)});
  size(font);
  font.setBold(bold);
  form->setFont(font);
}

}  // namespace

void SetFormFont(QWidget* form, const char* family, int pointSize, bool bold) {
  SetFont(form, family, bold, [pointSize](QFont& font) { font.setPointSize(pointSize); });
}

void SetFormFontPixels(QWidget* form, const char* family, int pixels96, bool bold) {
  const int pixels = ScaledSize(pixels96, DpiFactor(form->screen()));
  SetFont(form, family, bold, [pixels](QFont& font) { font.setPixelSize(pixels); });
}

void SetUpDialogForm(QWidget* form, int clientWidth, int clientHeight) {
  RemoveBorderIcons(form);
  SetClientSize(form, clientWidth, clientHeight);
  CentreOnMainWindowAtEachShow(form);
}

void LayOutAboveButtons(QWidget* form, QWidget* content, const QList<QWidget*>& buttons) {
  auto* row = new QHBoxLayout;
  for (QWidget* button : buttons) row->addWidget(button);
  auto* layout = new QVBoxLayout(form);
  layout->setSizeConstraint(QLayout::SetNoConstraint);  // the design size holds, whatever the fonts
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(4);
  layout->addWidget(content);
  layout->addLayout(row);
}

void ShowWithActiveControl(QWidget* form, QWidget* activeControl) {
  form->show();
  form->raise();
  form->activateWindow();
  // Focus is set after the window is activated, so it lands in the now active window.
  activeControl->setFocus();
}
