/*
 * Fills the dark and light style menus with checkable items and, after any click, keeps only the
 * clicked item checked across both menus. A click stores the chosen name under its kind's settings
 * value and an empty text under the other, then sets the style by the item's name. At start-up
 * LoadStoredStyles replays the stored pair. Both menus are built by one routine that takes the
 * handler as a member-function pointer.
 */
#include "shell/forms/StyleMenus.h"

#include <QAction>
#include <QMenu>

#include "platform/widgets/StyleManager.h"

namespace {

void CheckNamed(const QList<QAction*>& items, const QString& name) {
  for (QAction* item : items) item->setChecked(StyleNameOf(item) == name);
}

void UncheckAll(const QList<QAction*>& items) {
  for (QAction* item : items) item->setChecked(false);
}

}  // namespace

QString StyleNameOf(const QAction* item) { return item->data().toString(); }

TStyleMenus::TStyleMenus(QMenu* darkMenu, QMenu* lightMenu, TWriteString writeString,
                         QObject* parent)
    : QObject(parent), writeString_(std::move(writeString)) {
  darkItems_ = FillMenu(darkMenu, DarkStyleNames(), &TStyleMenus::StyleDarkItemClick);
  lightItems_ = FillMenu(lightMenu, LightStyleNames(), &TStyleMenus::StyleLightItemClick);
}

QList<QAction*> TStyleMenus::FillMenu(QMenu* menu, const QStringList& names,
                                      void (TStyleMenus::*click)(QAction*)) {
  QList<QAction*> items;
  for (const QString& name : names) {
    QAction* item = menu->addAction(name);
    item->setData(name);
    item->setCheckable(true);
    item->setChecked(name == ActiveStyleName());
    // The lambda binds the item and its menu's handler, so one builder serves both menus.
    connect(item, &QAction::triggered, this, [this, item, click] { (this->*click)(item); });
    items << item;
  }
  return items;
}

void TStyleMenus::LoadStoredStyles(const QString& darkName, const QString& lightName) {
  if (!darkName.isEmpty()) {
    TrySetStyle(darkName);
    CheckNamed(darkItems_, darkName);
    UncheckAll(lightItems_);
  }
  // When both names are stored, the light one is applied last and only its item stays checked.
  if (!lightName.isEmpty()) {
    TrySetStyle(lightName);
    UncheckAll(darkItems_);
    CheckNamed(lightItems_, lightName);
  }
}

void TStyleMenus::StyleDarkItemClick(QAction* item) {
  Choose(StyleNameOf(item), QString(), item);
}

void TStyleMenus::StyleLightItemClick(QAction* item) {
  Choose(QString(), StyleNameOf(item), item);
}

void TStyleMenus::Choose(const QString& darkName, const QString& lightName, QAction* item) {
  writeString_(QStringLiteral("StyleDarkToLoad"), darkName);
  writeString_(QStringLiteral("StyleLightToLoad"), lightName);
  TrySetStyle(StyleNameOf(item));
  UncheckAll(darkItems_);
  UncheckAll(lightItems_);
  item->setChecked(true);
}
