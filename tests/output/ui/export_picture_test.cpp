/*
 * Exercises a picture that is assembled in memory from queued images and then saved as BMP or PNG.
 * Create makes the background, Queue records an entry without painting it, DrawQueued copies the
 * entries in order and ClearQueue empties the list, so pixels are checked between these steps.
 * Failures show as false results or as lines collected by a recorder.
 */
#include "output/ui/export_picture.h"

#include <gtest/gtest.h>

#include <QImage>

#include "controls/gui_test_app.h"
#include "support/findings.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ExportPictureTest, QueuedPicturesAreCopiedInOrderOntoTheBackground) {
    ExportPicture picture(test::Discarded());
    ASSERT_TRUE(picture.Create(40, 30, kExportBackground));
    EXPECT_EQ(picture.Image().pixel(39, 29), kExportBackground);

    const QImage red = Filled(20, 20, qRgb(255, 0, 0));
    const QImage blue = Filled(20, 20, qRgb(0, 0, 255));
    // After the size come top and then left, so 2, 3 means y = 2 and x = 3.
    picture.Queue(red, 10, 10, 2, 3);  // only its top-left 10 x 10, at (3, 2)
    picture.Queue(blue, 4, 4, 8, 9);   // over the red one's corner
    EXPECT_EQ(picture.QueuedCount(), 2);
    EXPECT_EQ(picture.Image().pixel(3, 2), kExportBackground);  // nothing before DrawQueued
    picture.DrawQueued();
    picture.ClearQueue();
    picture.DrawQueued();  // an empty queue changes nothing

    const QImage& image = picture.Image();
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    // Red covers x 3 to 12 and y 2 to 11, blue x 9 to 12 and y 8 to 11, so this pixel is still
    // red, one row above the overlap.
    EXPECT_EQ(image.pixel(12, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(13, 7), kExportBackground);   // 10 wide, not 20
    EXPECT_EQ(image.pixel(12, 12), kExportBackground);  // 10 high
    EXPECT_EQ(image.pixel(9, 8), qRgb(0, 0, 255));      // the later entry covers
    EXPECT_EQ(image.pixel(2, 2), kExportBackground);
}

TEST(ExportPictureTest, AFullQueueAndAPictureThatCannotBeMadeAreReported) {
    test::Findings recorder;
    // An overfull queue and an unusable picture size are both reported with this same line.
    const std::string line = "GNLL00000000 画像保存でエラーがおきました。";
    ExportPicture picture(recorder.reporter);
    ASSERT_TRUE(picture.Create(10, 10, kExportBackground));
    const QImage cell = Filled(1, 1, qRgb(0, 0, 0));
    // Exactly kQueueCapacity entries fit without a report; one more is dropped and leaves the
    // count unchanged.
    for (int i = 0; i < ExportPicture::kQueueCapacity; ++i) picture.Queue(cell, 1, 1, 0, 0);
    EXPECT_TRUE(recorder.Lines().empty());
    picture.Queue(cell, 1, 1, 5, 5);
    EXPECT_EQ(picture.QueuedCount(), ExportPicture::kQueueCapacity);
    picture.DrawQueued();
    EXPECT_EQ(picture.Image().pixel(5, 5), kExportBackground);  // the dropped entry
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{line});

    // Without this, the queue's report would still be listed and Create's own line could not be
    // told apart from it.
    recorder.Clear();
    ExportPicture empty(recorder.reporter);
    EXPECT_FALSE(empty.Create(0, 10, kExportBackground));
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{line});
    EXPECT_FALSE(empty.SaveBmp(test::SongTestFolder() / "empty.bmp"));
}

TEST(ExportPictureTest, BitmapAndPngFilesHoldThePicture) {
    ExportPicture picture(test::Discarded());
    ASSERT_TRUE(picture.Create(258, 100, kExportBackground));
    picture.Queue(Filled(30, 30, qRgb(10, 200, 30)), 30, 30, 5, 201);
    picture.DrawQueued();
    const auto folder = test::SongTestFolder();
    ASSERT_TRUE(picture.SaveBmp(folder / "picture.bmp"));
    ASSERT_TRUE(picture.SavePng(folder / "picture.png"));
    for (const char* name : {"picture.bmp", "picture.png"}) {
        SCOPED_TRACE(name);
        const QImage read(QString::fromStdString((folder / name).string()));
        ASSERT_EQ(read.size(), picture.Image().size());
        // An image reader may choose another pixel format, so the result is brought back to RGB32
        // before the comparison.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture.Image());
    }
    // A file that cannot be written leaves no file behind.
    EXPECT_FALSE(picture.SavePng(folder / "no" / "x.png"));
    // The missing parent folder is not created by the failed save either.
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

}  // namespace
}  // namespace kotoriba
