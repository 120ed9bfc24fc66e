// What ships beside the program for its sounds and tray: every sound file the program plays is a
// PCM WAV file, and every icon it shows holds pictures the tray can draw.

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "platform/program_folder.h"

namespace {

struct ShippedMedia : ::testing::Test {
  void SetUp() override { Paths::SetProgramFolder(MERIDANE_PROGRAM_DIR); }
  void TearDown() override { Paths::SetProgramFolder({}); }
};

TEST_F(ShippedMedia, EverySoundThePartsPlayIsAPcmWave) {
  for (const char* name : {"tray.wav", "pause.wav", "unpause.wav", "startai.wav", "stopai.wav", "ready.wav",
                           "alert.wav", "autostart.wav", "connected.wav", "ltt.wav", "nlp.wav", "ping.wav",
                           "warning.wav"}) {
    SCOPED_TRACE(name);
    QFile file(Paths::Sound(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(44);
    ASSERT_EQ(head.size(), 44);
    EXPECT_EQ(head.mid(0, 4), "RIFF");
    EXPECT_EQ(head.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(head.at(20), 1) << "PCM";
    EXPECT_GT(file.size(), 1000);
  }
}

TEST_F(ShippedMedia, EveryTrayIconHoldsPictures) {
  for (const char* name : {"original.ico", "inverted.ico", "green.ico", "blue.ico", "yellow.ico", "red.ico"}) {
    SCOPED_TRACE(name);
    QImageReader reader(Paths::Icon(QString::fromLatin1(name)));
    EXPECT_GE(reader.imageCount(), 2);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the corners are see-through";
  }
}

}  // namespace
