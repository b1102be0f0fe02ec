// The weekly film, its card and the share, offscreen: pictures saved beside
// the test binary (renders/), the film's pages on a queue the test moves,
// the window, and the shared file shown by a file manager on a private bus.
#include "Desk/wrapped/WrappedCard.h"
#include "Desk/wrapped/WrappedFilm.h"
#include "Desk/wrapped/WrappedShare.h"
#include "Desk/wrapped/WrappedWindow.h"
#include "TestPrint.h"
#include "base/Paths.h"
#include "fakes/FakeFileManager.h"
#include "fakes/FakeWorkQueue.h"
#include "history/WeekLog.h"
#include "pills/TovoPills.h"
#include "platform/dbus/FileManager.h"
#include "support/Render.h"
#include "ui/MT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

WeekStats fiveSlides()
{
    WeekStats s = WeekStats::fresh(QDateTime(QDate(2026, 10, 5), QTime(0, 0), QTimeZone::utc()));
    s.calls = 3;
    s.callSeconds = 3720;
    s.songs = 12;
    s.artists = {{QStringLiteral("Lumen Coast"), 7}, {QStringLiteral("Orsa"), 5}};
    s.shelfFiles = 4;
    s.cuts = 2;
    s.cutSeconds = 5400;
    s.stashed = 1;
    return s;
}

WeekStats quietWeek()
{
    return WeekStats::fresh(QDateTime(QDate(2026, 10, 5), QTime(0, 0), QTimeZone::utc()));
}

// The card's ground: an opaque grey of white level 0.08.
const QRgb kGround = QColor::fromRgbF(0.08f, 0.08f, 0.08f).rgb();

// The widget at two pixels a point over a clear ground, saved under `name`.
QImage render(QWidget& widget, const QString& name)
{
    const QImage image = paintAt2(widget);
    EXPECT_TRUE(keepRender(image, name));
    return image;
}

// The white of the film's capsule at `position` of `count`, read over its
// black ground (0…1), from a render at scale 2.
double capsuleWhite(const QImage& film, int position, int count)
{
    const double room = WrappedFilm::kWidth - 44;
    const double w = (room - 4 * (count - 1)) / count;
    const double x = 22 + position * (w + 4) + w / 2;
    // the row lies under the header; the capsule is its only light there
    double most = 0;
    for (int y = 2 * 30; y < 2 * 60; ++y)
        most = std::max(most, double(film.pixelColor(int(x * 2), y).redF()));
    return most;
}

struct FilmRig
{
    FakeWorkQueue queue;
    int closed = 0;
    std::vector<WeekStats> shared;
    std::unique_ptr<WrappedFilm> film;

    explicit FilmRig(const WeekStats& stats)
        : film(std::make_unique<WrappedFilm>(
              stats, [this] { ++closed; }, queue))
    {
        film->onShare = [this](const WeekStats& s) { shared.push_back(s); };
    }
    QPushButton* left() const
    {
        for (QPushButton* b : film->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Skip") || b->text() == QStringLiteral("Play again"))
                return b;
        return nullptr;
    }
};

TEST(WrappedFilm, PicturesOfTheFirstSlideAndOfTheCard)
{
    FilmRig rig(fiveSlides());
    ASSERT_EQ(rig.film->count(), 5);
    const QImage first = render(*rig.film, QStringLiteral("wrapped-film-first"));
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "the corner lies outside the rounded ground";
    EXPECT_EQ(first.pixelColor(first.width() / 2, 2 * 150), QColor(Qt::black));
    EXPECT_NEAR(capsuleWhite(first, 0, 5), 0.6, 0.03);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(capsuleWhite(first, i, 5), 0.18, 0.03) << i;

    rig.film->skipOrReplay();
    ASSERT_TRUE(rig.film->onCard());
    // the card's fade runs on the animation clock
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rig.film->findChildren<WrappedCard*>().size() == 1 &&
                   rig.film->findChildren<QWidget*>().size() == 4;
        },
        10000))
        << "the leaving slide is removed once the card is in";
    const QImage card = render(*rig.film, QStringLiteral("wrapped-film-card"));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(capsuleWhite(card, i, 5), 0.9, 0.03) << i;

    WrappedCard alone(fiveSlides());
    EXPECT_EQ(alone.width(), 380);
    const QImage picture = render(alone, QStringLiteral("wrapped-card"));
    // the card's ground, an opaque grey of 0.08, inside its rounded corner
    EXPECT_EQ(picture.pixel(2 * 40, 2 * 12), kGround);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

TEST(WrappedFilm, PlaysOneSlideEveryTwoSecondsThenTheCard)
{
    FilmRig rig(fiveSlides());
    std::vector<int> seen;
    QObject::connect(rig.film.get(), &WrappedFilm::indexChanged,
                     [&seen](int i) { seen.push_back(i); });
    rig.queue.advance(1.99);
    EXPECT_EQ(rig.film->index(), 0);
    rig.queue.advance(0.02);
    EXPECT_EQ(rig.film->index(), 1);
    rig.queue.advanceTo(10.01);
    EXPECT_TRUE(rig.film->onCard());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    rig.queue.advance(60);
    EXPECT_EQ(rig.film->index(), 5) << "the card stays";
}

TEST(WrappedFilm, SkipShowsTheCardAndPlayAgainStartsOver)
{
    FilmRig rig(fiveSlides());
    rig.queue.advance(2.01);
    ASSERT_EQ(rig.film->index(), 1); // slide 2 of 5
    QPushButton* left = rig.left();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text(), QStringLiteral("Skip"));
    left->click();
    EXPECT_TRUE(rig.film->onCard());
    EXPECT_EQ(left->text(), QStringLiteral("Play again"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(WrappedFilm::capsuleOpacity(i, rig.film->index(), 5), 0.9);
    rig.queue.advance(10);
    EXPECT_TRUE(rig.film->onCard()) << "a skipped film does not play on";

    left->click();
    EXPECT_EQ(rig.film->index(), 0);
    EXPECT_EQ(left->text(), QStringLiteral("Skip"));
    rig.queue.advance(2.01);
    EXPECT_EQ(rig.film->index(), 1) << "the film plays again";
}

TEST(WrappedFilm, AQuietWeekHasOneCapsuleAndItsCardAfterTwoSeconds)
{
    FilmRig rig(quietWeek());
    EXPECT_EQ(rig.film->count(), 1);
    const QImage image = render(*rig.film, QStringLiteral("wrapped-film-quiet"));
    EXPECT_NEAR(capsuleWhite(image, 0, 1), 0.6, 0.03);
    rig.queue.advance(2.01);
    EXPECT_TRUE(rig.film->onCard());
}

TEST(WrappedFilm, ReducedMotionShowsEachSlideForLessThanASecond)
{
    const MT::Temperament temperament = MT::temperament();
    MT::resetForSelfTest(temperament, true);
    FilmRig rig(fiveSlides());
    rig.queue.advance(0.81);
    const int index = rig.film->index();
    MT::resetForSelfTest(temperament, false);
    EXPECT_EQ(index, 1);
}

TEST(WrappedFilm, EscapeClosesReturnShares)
{
    FilmRig rig(fiveSlides());
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.film.get(), &ret);
    ASSERT_EQ(rig.shared.size(), 1u);
    EXPECT_EQ(rig.shared[0], fiveSlides());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.film.get(), &esc);
    EXPECT_EQ(rig.closed, 1);
}

TEST(WrappedWindow, EachShowPlaysThisWeeksFiguresFromTheFirstSlide)
{
    WrappedWindow::show();
    QWidget* window = WrappedWindow::window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), QPoint(screen.x() + screen.width() / 2 - 210, screen.top() + 60));
    const int files = WrappedWindow::film()->stats().shelfFiles;
    WrappedWindow::film()->skipOrReplay();

    WeekLog::shared().shelfFile();
    WrappedWindow::show();
    EXPECT_EQ(WrappedWindow::window(), window) << "one window, kept";
    ASSERT_TRUE(WrappedWindow::film());
    EXPECT_EQ(WrappedWindow::film()->index(), 0);
    EXPECT_EQ(WrappedWindow::film()->stats().shelfFiles, files + 1);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(WrappedWindow::film(), &esc);
    EXPECT_FALSE(window->isVisible()) << "closing hides it";
}

TEST(WrappedShare, APictureTwiceTheCardWithItsMarginReadableByTheUserAlone)
{
    const QImage image = WrappedShare::render(fiveSlides());
    const QSizeF card = WrappedCard::size(WrappedRules::slides(fiveSlides()));
    EXPECT_EQ(image.width(), qRound((card.width() + 40) * 2));
    EXPECT_EQ(image.height(), qRound((card.height() + 40) * 2));
    EXPECT_EQ(image.pixelColor(2 * 20 - 1, 2 * 60), QColor(Qt::black)) << "the margin";
    EXPECT_EQ(image.pixel(2 * 60, 2 * 21), kGround) << "the card's ground right inside it";

    const std::optional<QString> path = WrappedShare::write(image);
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("My week with Ombry.png"));
    EXPECT_EQ(QFileInfo(*path).absolutePath(), Paths::cacheDir() + QStringLiteral("/share"));
    // owner, group and others; the "user" bits repeat the owner's
    const QFileDevice::Permissions modes(0x7077);
    EXPECT_EQ(QFile::permissions(*path) & modes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFile::permissions(WrappedShare::folder()) & modes,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QImage(*path).size(), image.size());

    // a second share replaces the first, and leaves nothing else behind
    const QImage quiet = WrappedShare::render(quietWeek());
    ASSERT_NE(quiet.size(), image.size());
    ASSERT_EQ(WrappedShare::write(quiet), path);
    EXPECT_EQ(QImage(*path).size(), quiet.size());
    EXPECT_EQ(QDir(WrappedShare::folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("My week with Ombry.png")});
}

class ShareBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("client"));
        // the pill taps' reveal, on the private bus
        TovoPills::shared().actions.reveal = [this](const QString& path) {
            FileManager::reveal(path, m_client->connection(),
                                [this](const QUrl& folder) { opened.append(folder); });
        };
    }
    void TearDown() override { TovoPills::shared().actions.reveal = {}; }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<Peer> m_client;
    QList<QUrl> opened;
};

TEST_F(ShareBus, TheFileManagerShowsTheSharedFile)
{
    FakeFileManager files(m_daemon.address());
    ASSERT_TRUE(files.ok());
    WrappedShare::share(fiveSlides());
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.shown.size() == 1; }, 10000));
    const QString path = WrappedShare::folder() + QStringLiteral("/My week with Ombry.png");
    EXPECT_EQ(files.shown[0], QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ShareBus, WithoutAFileManagerTheFileIsWrittenAndTheFolderOpened)
{
    const QString path = WrappedShare::folder() + QStringLiteral("/My week with Ombry.png");
    QFile::remove(path);
    WrappedShare::share(quietWeek());
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(WrappedShare::folder())});
}

} // namespace
