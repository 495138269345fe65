/*
 * Checks how the operating manual is opened. The fixture replaces the desktop opener with a
 * recorder whose answer is set by viewerTakesIt_, and a TNotifyRecorder catches the messages that
 * would be shown. ShowOperatingManual reports a missing manual by its full path in the active
 * language and passes a present one to the opener. LaunchErrorText maps launch result codes to
 * texts in both languages.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/widgets/ManualLauncher.h"
#include "support/NotifyRecorder.h"

// The opener of the desktop, replaced: it records what it was asked to open.
class ManualLauncher : public ::testing::Test {
 protected:
  TUrlOpener Opener() {
    // The recorder notes every URL it receives and reports success or failure as the fixture's
    // flag says.
    return [this](const QUrl& url) {
      opened_ << url;
      return viewerTakesIt_;
    };
  }
  void PutManualThere() {
    QFile manual(ManualPath(folder_.path()));
    // Opening for writing creates an empty file, which is enough for the launcher to find it.
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  }

  QTemporaryDir folder_;
  QList<QUrl> opened_;
  bool viewerTakesIt_ = true;
  TNotifyRecorder messages_;
};

TEST_F(ManualLauncher, MissingManualNamesItsFullPath) {
  // The expected path is spelt out here rather than taken from ManualPath.
  const QString path = folder_.path() + "/Bedienungsanleitung.pdf";
  for (const char* language : {"Englisch", "Deutsch"}) {
    // Each scope switches the message language for one call.
    TLanguageScope scope(language);
    ShowOperatingManual(folder_.path(), Opener());
  }
  ASSERT_EQ(messages_.Messages.size(), 2u);
  // Messages arrive in call order: English first, then German.
  EXPECT_EQ(messages_.Messages[0].Text, "File \"" + path + "\" not found!");
  EXPECT_EQ(messages_.Messages[1].Text, "Datei \"" + path + "\" nicht gefunden!");
  for (const TMessage& m : messages_.Messages) {
    EXPECT_EQ(m.Caption, "Error");
    EXPECT_EQ(m.Buttons, TMsgButtons::Ok);
  }
  // A missing manual never reaches the opener.
  EXPECT_TRUE(opened_.isEmpty());

  ASSERT_TRUE(QDir(folder_.path()).mkdir("Bedienungsanleitung.pdf"));  // a folder is no manual
  // A folder at the manual's path must still give kLaunchNoFile, so only a file of that name
  // counts as the manual.
  EXPECT_EQ(LaunchFile(path, Opener()), kLaunchNoFile);
}

TEST_F(ManualLauncher, PresentManualGoesToTheViewer) {
  PutManualThere();
  ShowOperatingManual(folder_.path(), Opener());
  EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(ManualPath(folder_.path()))});
  EXPECT_TRUE(messages_.Messages.empty());

  // When the opener refuses, the launcher shows the unknown-error text with the path.
  viewerTakesIt_ = false;
  TLanguageScope english("Englisch");
  ShowOperatingManual(folder_.path(), Opener());
  EXPECT_EQ(messages_.Texts(),
            QStringList{"Unknown error loading the file \"" + ManualPath(folder_.path()) + "\""});
}

TEST_F(ManualLauncher, EveryResultHasItsMessage) {
  const QString path = "/opt/x/Bedienungsanleitung.pdf";
  struct Case {
    int result;
    const char *german, *english;
  } cases[] = {
      {0, "Kein Speicher oder Resourcen übrig!", "Not enough memory or resources left!"},
      {2, "Datei \"/opt/x/Bedienungsanleitung.pdf\" nicht gefunden!",
       "File \"/opt/x/Bedienungsanleitung.pdf\" not found!"},
      {5, "Zugriff auf Datei \"/opt/x/Bedienungsanleitung.pdf\" verweigert!",
       "Access denied on file \"/opt/x/Bedienungsanleitung.pdf\" !"},
      {8, "Nicht genügend Speicher um den Vorgang zu beenden!",
       "Not enough memory to complete the task!"},
      {31, "Unbekannter Fehler beim Aufruf der Datei \"/opt/x/Bedienungsanleitung.pdf\"",
       "Unknown error loading the file \"/opt/x/Bedienungsanleitung.pdf\""},
      {32, "Unbekannter Fehler beim Aufruf der Datei \"/opt/x/Bedienungsanleitung.pdf\"",
       "Unknown error loading the file \"/opt/x/Bedienungsanleitung.pdf\""},
      {33, "", ""},
      {42, "", ""},
  };
  // Codes 31 and 32 share the unknown-error text, and codes with no entry give an empty text in
  // both languages.
  for (const Case& c : cases) {
    TLanguageScope german("Deutsch");
    EXPECT_EQ(LaunchErrorText(c.result, path), QString::fromUtf8(c.german)) << c.result;
    TLanguageScope english("Englisch");
    EXPECT_EQ(LaunchErrorText(c.result, path), QString::fromUtf8(c.english)) << c.result;
  }
}
