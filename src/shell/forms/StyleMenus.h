#pragma once
// The two style menus ("Dunkel" and "Hell"): one checkable item per style name,
// the name kept in the item's data so that accelerator marks never change it.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

class TStyleMenus : public QObject {
  Q_OBJECT

 public:
  // Writes one string value of the settings ("StyleDarkToLoad", "StyleLightToLoad").
  using TWriteString = std::function<void(const QString& valueName, const QString& text)>;

  // Fills the menus, checking the items named like the active style.
  TStyleMenus(QMenu* darkMenu, QMenu* lightMenu, TWriteString writeString,
              QObject* parent = nullptr);

  // The stored choice at start-up: a dark name, then a light name, each applied
  // when not empty. A name without a style leaves the look but is checked.
  void LoadStoredStyles(const QString& darkName, const QString& lightName);

  // A click: stores the choice, sets the style (a failure leaves the look) and
  // checks only the clicked item.
  void StyleDarkItemClick(QAction* item);
  void StyleLightItemClick(QAction* item);

  const QList<QAction*>& DarkItems() const { return darkItems_; }
  const QList<QAction*>& LightItems() const { return lightItems_; }

 private:
  QList<QAction*> FillMenu(QMenu* menu, const QStringList& names,
                           void (TStyleMenus::*click)(QAction*));
  void Choose(const QString& darkName, const QString& lightName, QAction* item);

  TWriteString writeString_;
  QList<QAction*> darkItems_;
  QList<QAction*> lightItems_;
};

// The style name an item stands for.
QString StyleNameOf(const QAction* item);
