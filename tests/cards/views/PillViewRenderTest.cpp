// Renders the pill row of every kind offscreen into PNG files beside the test
// binary (renders/pills/), veiled and not, on both plates, and checks that the
// veil changes only the masked words.
#include "base/Defaults.h"
#include "cards/views/TovoPillView.h"
#include "fakes/SceneMouse.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "ui/Porcelain.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());
const QString kBuyer = QStringLiteral("Nadia Kerr");

ReplyDTO reply(std::optional<QString> windowEndsAt)
{
    ReplyDTO r;
    r.id = QStringLiteral("r1");
    r.type = QStringLiteral("text");
    r.text = QStringLiteral("Is the third floor unit still free this week?");
    r.client = kBuyer;
    r.windowEndsAt = std::move(windowEndsAt);
    return r;
}

struct Kind
{
    const char* name;
    PillContent content;
};

std::vector<Kind> kinds()
{
    LeadDTO lead;
    lead.id = 7;
    lead.name = kBuyer;
    lead.project = QStringLiteral("Cedar Court");
    lead.hasPhone = true;
    NotePill note{.id = QStringLiteral("n"),
                  .title = QStringLiteral("Shelf zipped"),
                  .line = QStringLiteral("3 files · 2.1 MB"),
                  .symbol = QStringLiteral("doc.zipper"),
                  .tint = NotePill::Tint::amber};
    return {
        {"reply", reply(QStringLiteral("2026-10-08T15:00:00Z"))},
        {"meeting", MeetingPill{.eventID = QStringLiteral("e"),
                                .title = QStringLiteral("Viewing with Nadia"),
                                .start = kNow.addSecs(90),
                                .phase = DeskClock::Phase::starting,
                                .hasLink = true}},
        {"lead", lead},
        {"power", PowerPill{QStringLiteral("Power cut"), QStringLiteral("on battery since 09:00"),
                            QStringLiteral("bolt.slash.fill")}},
        {"site", SitePill{.title = QStringLiteral("Floor 4 done"),
                          .project = QStringLiteral("Cedar Court")}},
        {"lane", LanePill{.title = QStringLiteral("Claude needs you"),
                          .line = QStringLiteral("ombry: allow edit?"),
                          .symbol = QStringLiteral("hand.raised.fill")}},
        {"note", note},
        {"lens", LensPill{}},
    };
}

class PillRowRender : public testing::Test
{
protected:
    void SetUp() override { m_settings = Defaults::inMemory(); }

    // The row alone at scale 2 on a mid grey, so both plates stand out.
    QImage render(const PillContent& content, bool veiled, bool porcelain, const QString& name)
    {
        VeilCenter veil(*m_settings);
        veil.setManual(veiled);
        QGraphicsScene scene;
        auto* row = new TovoPillRow(
            content, [] {}, {.veil = &veil, .porcelain = porcelain, .now = [] { return kNow; }});
        scene.addItem(row);
        m_title = row->titleRect();
        m_line = row->lineRect();
        QImage image(QSize(int(TovoPillRow::width * 2), int(TovoPillRow::height * 2)),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(128, 128, 128));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, image.width(), image.height()), row->boundingRect());
        p.end();
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/renders/pills");
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    std::unique_ptr<Defaults> m_settings;
    QRectF m_title;
    QRectF m_line;
};

// The smallest rectangle, in points, holding every pixel that differs.
QRectF diffBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box.isNull()
               ? QRectF()
               : QRectF(box.x() / 2.0, box.y() / 2.0, box.width() / 2.0, box.height() / 2.0);
}

TEST_F(PillRowRender, EveryKindOnBothPlatesVeiledAndNot)
{
    for (const Kind& k : kinds()) {
        for (const bool porcelain : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (porcelain ? " porcelain" : " dark"));
            const QString base =
                QString::fromLatin1(k.name) + (porcelain ? QStringLiteral("-porcelain") : "");
            const QImage open = render(k.content, false, porcelain, base);
            const QImage veiled = render(k.content, true, porcelain, base + "-veiled");
            // the plate: black or ivory at the middle of the row's far right
            const QRgb plate = open.pixel(open.width() - 8, open.height() / 2);
            if (porcelain)
                EXPECT_GT(qGray(plate), 225);
            else
                EXPECT_EQ(plate, qRgb(0, 0, 0));
            // the corners are round: the background shows at the very corner
            EXPECT_EQ(open.pixel(0, 0), qRgb(128, 128, 128));
            // something is drawn in the symbol's slot
            // (against the plate on the same row of pixels, since the ivory is a gradient)
            bool symbol = false;
            for (int y = 30; y < 58 && !symbol; ++y) {
                const int back = qGray(open.pixel(open.width() - 8, y));
                for (int x = 26; x < 70 && !symbol; ++x)
                    symbol = std::abs(qGray(open.pixel(x, y)) - back) > 40;
            }
            EXPECT_TRUE(symbol);
            // the veil touches nothing but the words it masks
            const QRectF changed = diffBox(open, veiled);
            if (!changed.isNull()) {
                EXPECT_TRUE(m_title.united(m_line).adjusted(-2, -2, 2, 2).contains(changed))
                    << "changed " << changed.x() << "," << changed.y() << " " << changed.width()
                    << "x" << changed.height();
            }
        }
    }
}

TEST_F(PillRowRender, VeiledReplyShowsInitialsAndNoMessage)
{
    const PillContent content = reply(QStringLiteral("2026-10-08T15:00:00Z"));
    const QImage open = render(content, false, false, QStringLiteral("reply-check"));
    const QImage veiled = render(content, true, false, QStringLiteral("reply-check-veiled"));
    const QRectF changed = diffBox(open, veiled);
    // both the name and the message changed, nothing else
    ASSERT_FALSE(changed.isNull());
    EXPECT_LT(changed.top(), m_title.bottom());
    EXPECT_GT(changed.bottom(), m_line.top());

    const TovoPillRow::Face face = TovoPillRow::face(content, true, false, kNow, {});
    EXPECT_EQ(face.title, Sensitive::initials(kBuyer));
    for (const QString& word : kBuyer.split(QLatin1Char(' ')))
        EXPECT_FALSE(face.title.contains(word.mid(1)));
    EXPECT_TRUE(face.lineGated);

    // the veiled title draws the initials as a buyer so named would show: no
    // other letter of the name is left in its pixels
    ReplyDTO named = std::get<ReplyDTO>(content);
    named.client = Sensitive::initials(kBuyer);
    const QImage plain = render(named, false, false, QStringLiteral("reply-initials"));
    const QRectF differs = diffBox(plain, veiled);
    ASSERT_FALSE(differs.isNull()); // the message line
    EXPECT_GE(differs.top(), m_line.top() - 1);
}

TEST_F(PillRowRender, OneLineNoteStaysCentredInItsRow)
{
    VeilCenter veil(*m_settings);
    TovoPillRow row(NotePill{.title = QStringLiteral("Copied"), .symbol = QStringLiteral("doc")},
                    {}, {.veil = &veil, .porcelain = false});
    EXPECT_DOUBLE_EQ(row.titleRect().center().y(), TovoPillRow::height / 2);
    EXPECT_EQ(row.boundingRect().height(), 44);
}

TEST_F(PillRowRender, FuseTurnsToThePlainRingAtTheTickAfterTheWindowEnds)
{
    VeilCenter veil(*m_settings);
    QDateTime clock = kNow;
    TovoPillRow row(reply(kNow.addSecs(90).toString(Qt::ISODate)), {},
                    {.veil = &veil, .porcelain = false, .now = [&clock] { return clock; }});
    ASSERT_TRUE(row.fuse().has_value());
    clock = kNow.addSecs(120);
    EXPECT_TRUE(row.fuse().has_value()); // no tick yet
    row.tick();
    EXPECT_FALSE(row.fuse().has_value());
}

TEST_F(PillRowRender, TheWholePlateTakesTheTap)
{
    VeilCenter veil(*m_settings);
    QGraphicsScene scene;
    int taps = 0;
    auto* row = new TovoPillRow(PowerPill{QStringLiteral("Power back")}, [&taps] { ++taps; },
                                {.veil = &veil, .porcelain = false});
    scene.addItem(row);
    for (const QPointF at : {QPointF(300, 22), QPointF(20, 22), QPointF(170, 3)}) {
        sendMouse(scene, QEvent::GraphicsSceneMousePress, at);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, at);
    }
    EXPECT_EQ(taps, 3);
    // outside the round corner nothing is hit
    sendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(0.5, 0.5));
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(0.5, 0.5));
    EXPECT_EQ(taps, 3);
}

} // namespace
