// The windows with a fixed border cannot be resized by the user at any scale:
// ctest runs these tests on a screen of 96 dpi and again on one of 144 dpi.
#include <QAction>
#include <QScreen>
#include <QWindow>

#include "chords/xf/forms/LRB_ImportChords.h"
#include "shell/forms/LRB_Info.h"
#include "shell/forms/LRB_Options.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ChordImportSongs.h"

namespace {

struct TFixedSizes {
  int Dpi;
  QSize Options, ImportChords, About;
};

// The design sizes, and Trunc(size × 1.5) on the larger screen.
constexpr TFixedSizes kFixedSizes[] = {
    {96, {500, 260}, {685, 430}, {410, 274}},
    {144, {750, 390}, {1027, 645}, {615, 411}},
};

class FixedBorderTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The run on the larger screen names its dpi, so that it cannot pass at 96.
    const int wanted = qEnvironmentVariableIntValue("LRB_TEST_SCREEN_DPI");
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    ASSERT_EQ(dpi, wanted > 0 ? wanted : 96);
    for (const TFixedSizes& sizes : kFixedSizes)
      if (sizes.Dpi == dpi) sizes_ = &sizes;
    ASSERT_NE(sizes_, nullptr) << "no sizes for a screen of " << dpi << " dpi";
    StartProgram();
  }

  const TFixedSizes* sizes_ = nullptr;
};

// The window has the size, and the least and greatest sizes the window system
// lets the user give it are that size too.
void ExpectFixedSize(const QWidget& window, const QSize& size) {
  EXPECT_EQ(window.size(), size) << window.objectName().toStdString();
  EXPECT_EQ(window.minimumSize(), size) << window.objectName().toStdString();
  EXPECT_EQ(window.maximumSize(), size) << window.objectName().toStdString();
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_EQ(window.windowHandle()->minimumSize(), size) << window.objectName().toStdString();
  EXPECT_EQ(window.windowHandle()->maximumSize(), size) << window.objectName().toStdString();
}

}  // namespace

TEST_F(FixedBorderTest, TheSettingsDialogKeepsItsSize) {
  Main().MainMenu_Options->trigger();
  TOptionsForm& options = *Windows().OptionsForm;
  ASSERT_TRUE(options.isVisible());
  ExpectFixedSize(options, sizes_->Options);
  options.resize(sizes_->Options * 2);
  EXPECT_EQ(options.size(), sizes_->Options);
}

TEST_F(FixedBorderTest, TheChordImportWindowKeepsItsSize) {
  Main().DateiOeffnen(WriteSong("FourBars.mid", FourBarsSong()));
  Main().Item("PM_XFChordsInsert")->trigger();
  TImportChordsForm& import = *Windows().ImportChordsForm;
  ASSERT_TRUE(import.isVisible());
  ExpectFixedSize(import, sizes_->ImportChords);
  import.resize(sizes_->ImportChords / 2);
  EXPECT_EQ(import.size(), sizes_->ImportChords);
}

TEST_F(FixedBorderTest, TheAboutBoxKeepsItsSize) {
  LookAtModalDialog<TAboutForm>([this] { Main().PM_HelpInfo->trigger(); },
                                [this](TAboutForm& box) { ExpectFixedSize(box, sizes_->About); });
}
