/*
 * Tests TStyleMenus, which fills a dark and a light QMenu with one checkable item per style,
 * applies a clicked style, checks that item alone, and writes the choice through the store
 * callback. SetUp resets the active style to the start-up style. Build creates fresh menus whose
 * callback records into stored_, which lets ChoiceSurvivesARestart feed the recorded values back
 * into LoadStoredStyles.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <map>

#include "platform/widgets/StyleManager.h"
#include "shell/forms/StyleMenus.h"

namespace {

// Style names of the checked items, in menu order.
QStringList CheckedNames(const QList<QAction*>& items) {
  QStringList names;
  for (const QAction* item : items)
    if (item->isChecked()) names << StyleNameOf(item);
  return names;
}

}  // namespace

// The two menus with a settings store that keeps what the clicks write.
class StyleMenus : public ::testing::Test {
 protected:
  void SetUp() override { SetStyle("Sapphire Kamri"); }  // the start-up style

  std::unique_ptr<TStyleMenus> Build() {
    dark_ = std::make_unique<QMenu>("Dunkel");
    light_ = std::make_unique<QMenu>("Hell");
    return std::make_unique<TStyleMenus>(
        dark_.get(), light_.get(),
        [this](const QString& name, const QString& text) { stored_[name] = text; });
  }

  std::unique_ptr<QMenu> dark_, light_;
  std::map<QString, QString> stored_;
};

TEST_F(StyleMenus, ListTheStylesAndCheckTheActiveOne) {
  const auto menus = Build();
  // 31 dark items and 30 light items; the light items follow LightStyleNames in order.
  ASSERT_EQ(dark_->actions().size(), 31);
  ASSERT_EQ(light_->actions().size(), 30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(light_->actions().at(i)->text(), LightStyleNames().at(i));
    EXPECT_EQ(StyleNameOf(light_->actions().at(i)), LightStyleNames().at(i));
  }
  EXPECT_EQ(dark_->actions().at(30)->text(), "Windows10 SlateGray");
  // After building, only the start-up style is checked, and building stores nothing.
  EXPECT_EQ(CheckedNames(menus->DarkItems()), QStringList());
  EXPECT_EQ(CheckedNames(menus->LightItems()), QStringList{"Sapphire Kamri"});
  EXPECT_TRUE(stored_.empty());
}

TEST_F(StyleMenus, ClickStoresSetsAndChecksOnlyTheClickedItem) {
  const auto menus = Build();
  int looksChanged = 0;
  // Each of the 61 items is triggered in turn. The other key is written as empty, so a dark choice
  // clears the light one and the reverse.
  for (QAction* item : menus->DarkItems() + menus->LightItems()) {
    const QString name = StyleNameOf(item);
    const bool isDark = menus->DarkItems().contains(item);
    const QString before = ActiveStyleName();
    const QColor windowBefore = QApplication::palette().color(QPalette::Window);
    item->trigger();

    EXPECT_EQ(stored_["StyleDarkToLoad"], isDark ? name : QString()) << name.toStdString();
    EXPECT_EQ(stored_["StyleLightToLoad"], isDark ? QString() : name) << name.toStdString();
    EXPECT_EQ(CheckedNames(menus->DarkItems() + menus->LightItems()), QStringList{name});
    // Styles without a palette are stored and checked but not applied; 59 of the 61 have one.
    if (StylePalette(name)) {
      ++looksChanged;
      EXPECT_EQ(ActiveStyleName(), name);
    } else {  // stored and checked, but the look stays
      EXPECT_EQ(ActiveStyleName(), before) << name.toStdString();
      EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowBefore);
    }
  }
  EXPECT_EQ(looksChanged, 59);
}

TEST_F(StyleMenus, StoredChoiceIsAppliedAtStartUp) {
  struct Case {
    const char* dark;
    const char* light;
    const char* active;
    QStringList checkedDark, checkedLight;
  } cases[] = {
      {"Windows10 Dark", "", "Windows10 Dark", {"Windows10 Dark"}, {}},
      {"", "Coral", "Coral", {}, {"Coral"}},
      {"Jet", "Luna", "Luna", {}, {"Luna"}},  // both: the light one wins
      {"", "Material Pattens Blue", "Sapphire Kamri", {}, {"Material Pattens Blue"}},
      {"No Such Style", "", "Sapphire Kamri", {}, {}},
      {"", "", "Sapphire Kamri", {}, {"Sapphire Kamri"}},
  };
  for (const Case& c : cases) {
    SetStyle("Sapphire Kamri");
    const auto menus = Build();
    menus->LoadStoredStyles(c.dark, c.light);
    EXPECT_EQ(ActiveStyleName(), c.active) << c.dark << "|" << c.light;
    EXPECT_EQ(CheckedNames(menus->DarkItems()), c.checkedDark) << c.dark << "|" << c.light;
    EXPECT_EQ(CheckedNames(menus->LightItems()), c.checkedLight) << c.dark << "|" << c.light;
  }
}

TEST_F(StyleMenus, ChoiceSurvivesARestart) {
  {
    const auto menus = Build();
    menus->DarkItems().at(DarkStyleNames().indexOf("Windows10 Dark"))->trigger();
  }
  SetStyle("Sapphire Kamri");  // the next start begins with its start-up style
  const auto menus = Build();
  menus->LoadStoredStyles(stored_["StyleDarkToLoad"], stored_["StyleLightToLoad"]);
  EXPECT_EQ(ActiveStyleName(), "Windows10 Dark");
  EXPECT_EQ(CheckedNames(menus->DarkItems()), QStringList{"Windows10 Dark"});
  EXPECT_EQ(CheckedNames(menus->LightItems()), QStringList());
}
