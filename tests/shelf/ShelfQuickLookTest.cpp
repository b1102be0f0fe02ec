// Quick Look on shelf files: the desktop's previewer when it answers, our
// own window drawn offscreen otherwise, and the default application for the
// rest, through seams that launch nothing.
#include "shelf/ShelfQuickLook.h"

#include "fakes/FakeFilePreviewer.h"
#include "platform/dbus/FilePreviewer.h"
#include "platform/modules/TextRecognition.h"
#include "shelf/views/ShelfPreviewView.h"
#include "support/Render.h"
#include "support/Until.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QColor kRed(220, 30, 30);

class QuickLook : public testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    QUrl write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return url(name);
    }
    QUrl redImage(const QString& name) const
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(kRed);
        image.save(path(name));
        return url(name);
    }
    // Pages of Qt's own writer, each a black block with its number under it.
    QUrl pdf(const QString& name, int pages) const
    {
        QPdfWriter writer(path(name));
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.fillRect(QRect(600, 600, 4000, 3000), Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
            painter.drawText(QPointF(600, 4400), QStringLiteral("Page %1").arg(i + 1));
        }
        return url(name);
    }

    // The file the own window shows, once it is drawn; none within the bound.
    bool showsOwn(const QUrl& file)
    {
        return until([&] { return look.showing() == file; }, 30'000);
    }
    QImage picture() const
    {
        QWidget& window = *look.window();
        return paintAt2(window, window.palette().color(QPalette::Window));
    }

    QTemporaryDir dir;
    std::vector<QUrl> opened;
    ShelfQuickLook look{{.open = [this](const QUrl& u) { opened.push_back(u); }}};
};

// clang-format off
struct Case
{
    const char* name;
    const char* file;
    Qt::Key close;
};
const Case kShown[] = {
    {.name = "image_in_its_colour", .file = "red.png",   .close = Qt::Key_Space},
    {.name = "pdf_first_pages",     .file = "five.pdf",  .close = Qt::Key_Space},
    {.name = "text_readable",       .file = "notes.txt", .close = Qt::Key_Escape},
};
// clang-format on

TEST_F(QuickLook, OwnWindowShowsTheFileAndTheKeyClosesIt)
{
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog");
    redImage(QStringLiteral("red.png"));
    pdf(QStringLiteral("five.pdf"), 5);
    write(QStringLiteral("notes.txt"), words.toUtf8() + "\nsecond line\n");
    for (const Case& c : kShown) {
        SCOPED_TRACE(c.name);
        const QUrl file = url(QString::fromLatin1(c.file));
        look.show({file});
        ASSERT_TRUE(showsOwn(file));
        EXPECT_EQ(look.window()->windowTitle(), QString::fromLatin1(c.file));
        const QImage shot = picture();
        keepRender(shot, QStringLiteral("quicklook-") + QLatin1String(c.name));
        const QString name = QString::fromLatin1(c.name);
        if (name.startsWith(QLatin1String("image"))) {
            // 300 × 200 pt at two pixels a point, all in the image's red
            EXPECT_GT(countNear(shot, kRed, shot.rect(), 20), 600 * 400 * 9 / 10);
        } else if (name.startsWith(QLatin1String("pdf"))) {
            // three of the five pages, each white paper with its black block
            const auto pages = look.window()->findChildren<QLabel*>();
            EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                                    [](const QLabel* l) { return !l->pixmap().isNull(); }),
                      3);
            EXPECT_GT(countNear(shot, Qt::black, shot.rect(), 30), 40'000);
            EXPECT_GT(countNear(shot, Qt::white, shot.rect(), 10), 40'000);
        } else {
            const TextRecognition::Result read =
                TextRecognition().recognize(shot, {QStringLiteral("en-US")});
            ASSERT_FALSE(read.error);
            const QStringList lines(read.lines.begin(), read.lines.end());
            EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("quick brown fox")))
                << lines.join(u'|').toStdString();
        }
        // the keys reach the view, and nothing inside takes them first
        QWidget* focus = look.window()->focusWidget();
        ASSERT_TRUE(qobject_cast<ShelfPreviewView*>(focus));
        QTest::keyClick(focus, c.close);
        EXPECT_FALSE(look.window()->isVisible());
        EXPECT_TRUE(look.showing().isEmpty());
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(QuickLook, WhatTheWindowCannotShowOpensWithItsApplication)
{
    const struct
    {
        const char* name;
        QUrl file;
    } cases[] = {
        {"archive", write(QStringLiteral("plan.zip"), "PK\x03\x04 not much of a zip")},
        {"image_that_does_not_read", write(QStringLiteral("broken.png"), "not a picture")},
        {"pdf_without_pages", write(QStringLiteral("broken.pdf"), "%PDF-1.4 and nothing")},
        {"folder",
         [this] {
             QDir(dir.path()).mkdir(QStringLiteral("Photos"));
             return url(QStringLiteral("Photos"));
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        look.show({c.file});
        ASSERT_TRUE(until([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, std::vector<QUrl>{c.file});
        EXPECT_FALSE(look.window() && look.window()->isVisible());
    }
}

TEST_F(QuickLook, OnlyTheLastAskIsShown)
{
    const QUrl pages = pdf(QStringLiteral("pages.pdf"), 3);
    const QUrl notes = write(QStringLiteral("notes.txt"), "last");
    look.show({pages, notes});
    look.show({notes, pages});
    ASSERT_TRUE(showsOwn(notes));
    // the PDF read for the first ask ends too, and is dropped
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(look.showing(), notes);
    EXPECT_EQ(look.urls(), (std::vector<QUrl>{notes, pages}));
    EXPECT_EQ(look.item(1), pages);
    EXPECT_EQ(look.item(2), std::nullopt);
}

// The desktop's previewer on a private bus: an answer keeps our window shut,
// an error or no previewer at all opens it.
TEST(QuickLookBus, TheDesktopPreviewerFirst)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start());
    QDBusConnection bus = QDBusConnection::connectToBus(daemon.address(), "quicklook-client");
    ASSERT_TRUE(bus.isConnected());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a note.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("hello");
    f.close();
    const QUrl file = QUrl::fromLocalFile(path);

    enum class Previewer { answers, refuses, none };
    const struct
    {
        const char* name;
        Previewer previewer;
        bool own;
    } cases[] = {
        {"previewer_answers", Previewer::answers, false},
        {"previewer_refuses", Previewer::refuses, true},
        {"no_previewer", Previewer::none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FakeFilePreviewer> fake;
        if (c.previewer != Previewer::none) {
            fake = std::make_unique<FakeFilePreviewer>(daemon.address(),
                                                       c.previewer == Previewer::refuses);
            ASSERT_TRUE(fake->ok());
        }
        std::optional<bool> answered;
        ShelfQuickLook look({.previewer =
                                 [&](const QUrl& u, std::function<void(bool)> done) {
                                     FilePreviewer::show(u, bus, [&answered, done](bool shown) {
                                         answered = shown;
                                         done(shown);
                                     });
                                 },
                             .open = [](const QUrl&) { ADD_FAILURE() << "opened"; }});
        look.show({file});
        ASSERT_TRUE(until([&] { return answered.has_value(); }));
        if (c.own)
            EXPECT_TRUE(until([&] { return look.showing() == file; }));
        else
            EXPECT_EQ(look.window(), nullptr);
        if (fake) {
            EXPECT_EQ(fake->shown, QStringList{file.toString(QUrl::FullyEncoded)});
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("quicklook-client"));
}

} // namespace
