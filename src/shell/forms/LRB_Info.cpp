#include "shell/forms/LRB_Info.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Clock.h"
#include "base/Language.h"
#include "platform/SystemInfo.h"
#include "platform/widgets/FormUtil.h"

namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 274;
constexpr int kPictureSide = 64;

// The program picture: a blue tile with a white quaver.
QPixmap ProgramPicture() {
  // The picture is a fixed 64-pixel square, whatever the monitor's factor; the transparent fill
  // keeps the rounded corners see-through.
  QPixmap picture(kPictureSide, kPictureSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient tile(0, 0, 0, kPictureSide);
  tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  tile.setColorAt(1, QColor(0x1c, 0x3f, 0x7a));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  // The 2-pixel inset on each side leaves room for antialiased edges: the tile spans 2 to 62 on
  // both axes.
  painter.drawRoundedRect(QRectF(2, 2, kPictureSide - 4, kPictureSide - 4), 12, 12);
  painter.setBrush(Qt::white);
  // The note head is drawn in a turned frame: moved to (20,12) and rotated 20 degrees against the
  // clock, so the ellipse leans. resetTransform then returns to plain picture coordinates for the
  // stem and the flag.
  painter.translate(20, 12);
  painter.rotate(-20);
  painter.drawEllipse(QRectF(-2, 30, 16, 11));  // the note head
  painter.resetTransform();
  painter.fillRect(QRectF(31, 13, 3.5, 34), Qt::white);  // the stem
  // The flag starts and ends on the stem's right edge (31 + 3.5 = 34.5); drawPath fills it with
  // the white brush, since the pen is off.
  QPainterPath flag(QPointF(34.5, 13));
  flag.cubicTo(QPointF(36, 22), QPointF(48, 24), QPointF(44, 38));
  flag.cubicTo(QPointF(44, 28), QPointF(38, 26), QPointF(34.5, 24));
  painter.drawPath(flag);
  return picture;
}

// Each label is owned by its parent, carries the given object name and is centred in its space.
QLabel* CentredLabel(QWidget* parent, const QString& objectName) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// With CustomizeWindowHint and only WindowTitleHint, the dialog keeps a title bar without the
// usual set of title-bar buttons.
TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AboutForm"));

  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setFrameShape(QFrame::StyledPanel);
  Panel->setAutoFillBackground(true);
  QPalette white = Panel->palette();  // white whatever the style, so the text stays dark
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  Panel->setPalette(white);

  L_ProductName = CentredLabel(Panel, QStringLiteral("L_ProductName"));
  // A fixed face and size, bold; Qt uses another family when this one is missing.
  QFont productFont(QStringLiteral("Verdana"), 16);
  productFont.setBold(true);
  L_ProductName->setFont(productFont);
  ProgramIcon = CentredLabel(Panel, QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(ProgramPicture());
  L_Version = CentredLabel(Panel, QStringLiteral("L_Version"));

  auto* panelLayout = new QVBoxLayout(Panel);
  // The stretches above and below centre the three items vertically in the panel, whatever height
  // it gets.
  panelLayout->addStretch();
  panelLayout->addWidget(L_ProductName);
  panelLayout->addSpacing(8);
  panelLayout->addWidget(ProgramIcon);
  panelLayout->addSpacing(8);
  panelLayout->addWidget(L_Version);
  panelLayout->addStretch();

  Btn_OK = new QPushButton(QStringLiteral("OK"), this);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  // As the default button it takes Enter, which accepts and closes the box.
  Btn_OK->setDefault(true);
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btn_OK);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  // Stretch 1: the panel takes all extra height and the button row keeps its natural height.
  layout->addWidget(Panel, 1);
  layout->addLayout(buttons);
}

QString AboutVersionText(int year, const QString& version) {
  const QString prefix = QStringLiteral("Copyright © %1 Vantrel").arg(year);
  // An empty version gets the warning text in the current language instead of a version number.
  if (version.isEmpty())
    return prefix + Tr(QStringLiteral(" - unbekannte Version!"), QStringLiteral(" - unknown Version!"));
  return prefix + QStringLiteral(" - Version ") + version;
}

void ShowAboutBox(QWidget* mainWindow, const QString& title, const QString& windowsVersion) {
  TAboutForm box(mainWindow);
  box.setWindowTitle(title);
  // The year shown is the current date's year, taken at each showing.
  box.L_Version->setText(AboutVersionText(Today().year(), ProgramVersion()));
  // The system's description is not shown on the panel, only as the version's tooltip.
  box.L_Version->setToolTip(windowsVersion);
  box.L_ProductName->setText(QStringLiteral("Lyrabel 3 x64"));
  // The client size is fixed at 410 by 274 after the texts are in.
  FixClientSize(&box, kClientWidth, kClientHeight);
  // Modal: the main window is blocked until the box closes.
  box.exec();
}
