// Renders the platform's notch views and tool-window parts offscreen into PNG
// files beside the test binary (renders/tovo/), and checks in the pixels and
// the widgets what each state must show.
#include "../support/Render.h"
#include "HubRig.h"
#include "TestPrint.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyModel.h"
#include "Tovo/replies/ReplySheet.h"
#include "Tovo/replies/TovoRepliesSection.h"
#include "Tovo/selftest/TovoFeatureSelfTest.h"
#include "Tovo/selftest/TovoViewChecks.h"
#include "Tovo/views/FuseRing.h"
#include "Tovo/views/TovoEars.h"
#include "Tovo/views/TovoPulseBlockView.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/Inks.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr double kScale = 2;

void save(const QImage& image, const char* name)
{
    EXPECT_TRUE(image.save(rendersDir(QStringLiteral("tovo")) + QLatin1Char('/') +
                           QLatin1String(name) + QStringLiteral(".png")));
}

QRect pixels(const QRectF& points)
{
    return QRectF(points.topLeft() * kScale, points.size() * kScale).toAlignedRect();
}

QImage renderScene(QGraphicsScene& scene, const QRectF& area)
{
    QImage image((area.size() * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(110, 110, 110));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), image.size()), area);
    p.end();
    return image;
}

// The live feed on a signed-in hub with the fixtures of the feature checks.
struct FeedRig
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    HubRig rig;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    TovoLive live{*rig.hub};

    FeedRig()
    {
        rig.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner",
                                        "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"});
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures({QStringLiteral("pulse"), QStringLiteral("replies")});
        live.setPulse(TovoFeatureSelfTest::decode<PulseDTO>(TovoFeatureSelfTest::pulseJSON()));
        live.setPulseAt(now);
        const auto replies =
            TovoFeatureSelfTest::decode<RepliesDTO>(TovoFeatureSelfTest::repliesJSON(now));
        live.setReplies(replies ? replies->rows : QList<ReplyDTO>{});
        live.setRepliesConfigured(true);
    }
};

struct EarsShot
{
    QImage image;
    TovoEars::Layout layout;
};

EarsShot ears(FeedRig& f, const char* name)
{
    NotchState state;
    NotchMotion motion;
    QGraphicsScene scene(kNotchFrame);
    auto* item = new TovoEars(
        {.motion = &motion, .state = &state, .live = &f.live, .veil = &f.veil, .now = [&f] {
             return f.now;
         }});
    scene.addItem(item);
    EXPECT_TRUE(item->drawing());
    // the ears own the area they draw
    const PaintedReach reach = paintedReach(*item, kNotchFrame);
    EXPECT_GT(reach.inside, 0);
    EXPECT_EQ(reach.outside, 0) << name << ": first at " << reach.firstOutside.x() << ","
                                << reach.firstOutside.y();
    const ShellGeometry geo = ShellGeometry::compute(motion, state.notchSize(), true, false);
    EarsShot shot{renderScene(scene, QRectF(0, 0, 640, 48)),
                  TovoEars::layout(item->ears(), geo, state.notchSize().height())};
    save(shot.image, name);
    return shot;
}

} // namespace

TEST(TovoViewsRender, EarsCountsRingStaleAndVeiled)
{
    FeedRig fresh;
    const EarsShot both = ears(fresh, "ears-counts-ripe-ring");
    ASSERT_TRUE(both.layout.left && both.layout.right);
    EXPECT_GT(countNear(both.image, TovoInk::terracotta(), pixels(*both.layout.left)), 8);
    // m2's window has 1.5 h left: the ring is ripe
    EXPECT_GT(countNear(both.image, TovoInk::ripe(), pixels(*both.layout.right)), 8);

    FeedRig stale;
    stale.live.setPulseAt(stale.now.addSecs(-1200));
    stale.live.setReplies({});
    const EarsShot hollow = ears(stale, "ears-stale");
    ASSERT_TRUE(hollow.layout.left && hollow.layout.right);
    EXPECT_EQ(countNear(hollow.image, TovoInk::terracotta(), pixels(*hollow.layout.left)), 0);
    EXPECT_GT(countNear(hollow.image, QColor(191, 191, 191), pixels(*hollow.layout.left)), 4);
    // the mark beside the count: hollow once stale, a filled dot while fresh
    const auto markCentre = [](const EarsShot& shot, double side) {
        const QRectF tab = *shot.layout.right;
        const QPointF c(tab.left() + EarTab::inner + side / 2, tab.center().y());
        return shot.image.pixelColor((c * kScale).toPoint()).lightness();
    };
    EXPECT_LT(markCentre(hollow, 7), 60);
    FeedRig dot;
    dot.live.setReplies({});
    const EarsShot filled = ears(dot, "ears-fresh-dot");
    ASSERT_TRUE(filled.layout.right);
    EXPECT_GT(markCentre(filled, 6), 180);

    FeedRig veiled;
    veiled.veil.setManual(true);
    const EarsShot masked = ears(veiled, "ears-veiled");
    ASSERT_TRUE(masked.layout.left);
    EXPECT_EQ(countNear(masked.image, TovoInk::terracotta(), pixels(*masked.layout.left)), 0);
}

TEST(TovoViewsRender, EarsStepAsideForTheVolumeAndDrawNothingWhenQuiet)
{
    FeedRig f;
    NotchState state;
    NotchMotion motion;
    TovoEars item({.motion = &motion, .state = &state, .live = &f.live, .veil = &f.veil});
    ASSERT_TRUE(item.drawing());
    motion.jump(NotchMotion::Key::vol, 1);
    EXPECT_FALSE(item.drawing());
    motion.jump(NotchMotion::Key::vol, 0);
    EXPECT_TRUE(item.drawing());
    state.setQuiet(true);
    EXPECT_FALSE(item.drawing());
    state.setQuiet(false);
    // signed out: no ears whatever pulse is cached
    f.rig.hub->setStatus(TovoStatus::signedOut());
    EXPECT_FALSE(item.drawing());
}

TEST(TovoViewsRender, EarsArmOneTimerAtTheNextDate)
{
    FeedRig f;
    NotchState state;
    NotchMotion motion;
    TovoEars item(
        {.motion = &motion, .state = &state, .live = &f.live, .veil = &f.veil, .now = [&f] {
             return f.now;
         }});
    // m2 has 5400 s left: its next 5-minute step
    ASSERT_TRUE(item.nextRedraw().has_value());
    EXPECT_EQ(f.now.secsTo(*item.nextRedraw()), 300);
}

TEST(TovoViewsRender, PulseRowsWithTheAlarmRow)
{
    FeedRig f;
    QGraphicsScene scene;
    QList<QUrl> opened;
    int beeps = 0;
    auto* block = new TovoPulseBlockView(
        {.live = &f.live,
         .veil = &f.veil,
         .now = [&f] { return f.now; },
         .actions = {.open = [&opened](const QUrl& url) { opened.append(url); },
                     .beep = [&beeps] { ++beeps; }}},
        300);
    scene.addItem(block);
    const QList<PulseRowView*> rows = block->rows();
    ASSERT_EQ(rows.size(), 3);
    const QImage image = renderScene(scene, block->boundingRect());
    save(image, "pulse-rows");
    for (PulseRowView* row : rows) {
        SCOPED_TRACE(row->line().label.toStdString());
        const int terracotta = countNear(image, TovoInk::terracotta(),
                                         pixels(row->mapRectToParent(row->boundingRect())));
        if (row->line().alarm)
            EXPECT_GT(terracotta, 4);
        else
            EXPECT_EQ(terracotta, 0);
    }

    // a click opens the row's page; while the screen is shared it beeps
    rows.at(1)->activate();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().toString().endsWith(QStringLiteral("/#relances")));
    f.veil.external(QStringLiteral("test"), {VeilReason::camera()});
    block->rows().at(1)->activate();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(beeps, 1);
}

TEST(TovoViewsRender, ReplySheetPlainVeiledAndClosedWindow)
{
    FeedRig f;
    ReplyModel model;
    ReplySheet::Services services;
    services.live = &f.live;
    services.veil = &f.veil;
    services.now = [&f] { return f.now; };
    ReplySheet sheet(model, services);
    ReplyDTO reply = f.live.replies().at(0); // Tarek Pseudo, 77,000 overdue, 23 h left
    model.setReply(reply);

    save(renderWidget(sheet), "reply-sheet");
    EXPECT_EQ(sheet.nameLine()->text(), QStringLiteral("Tarek Pseudo"));
    EXPECT_EQ(sheet.fileLine()->text(), QStringLiteral("Overdue $77,000 · 34 days"));
    EXPECT_TRUE(sheet.fileLine()->styleSheet().contains(TovoInk::terracotta().name()));
    EXPECT_FALSE(sheet.messageGate()->showsNotice());
    EXPECT_EQ(sheet.windowLine()->text(), QStringLiteral("Free reply window: 23 h 0 min left"));

    f.veil.setManual(true);
    save(renderWidget(sheet), "reply-sheet-veiled");
    EXPECT_EQ(sheet.nameLine()->text(), QStringLiteral("T.P."));
    EXPECT_EQ(sheet.fileLine()->text(), QStringLiteral("Overdue $••• · 34 days"));
    EXPECT_FALSE(sheet.fileLine()->styleSheet().contains(TovoInk::terracotta().name()));
    EXPECT_TRUE(sheet.messageGate()->showsNotice());
    EXPECT_EQ(sheet.unitLine()->text(), QStringLiteral("F27-C3"));
    f.veil.setManual(false);

    reply.windowEndsAt = f.now.addSecs(-60).toString(Qt::ISODateWithMs);
    reply.client.reset();
    reply.text.reset();
    reply.type = QStringLiteral("image");
    model.setReply(reply);
    save(renderWidget(sheet), "reply-sheet-closed-window");
    EXPECT_EQ(
        sheet.windowLine()->text(),
        QStringLiteral("Free reply window closed — WhatsApp now takes only an approved template"));
    EXPECT_FALSE(sheet.windowRing()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.nameLine()->text(), QStringLiteral("Unknown number"));
    ASSERT_TRUE(sheet.messageGate()->content());
    EXPECT_EQ(static_cast<QLabel*>(sheet.messageGate()->content())->text(),
              QStringLiteral("(image)"));
    // no text: nothing to draft from
    EXPECT_FALSE(sheet.draftButton()->isVisibleTo(&sheet));
}

TEST(TovoViewsRender, RepliesListNotConnectedAboveItsRows)
{
    FeedRig f;
    f.live.setRepliesConfigured(false);
    QList<QString> openedIds;
    TovoRepliesSection section(f.live, f.veil,
                               {.open = [&openedIds](const ReplyDTO& r) { openedIds.append(r.id); },
                                .now = [&f] { return f.now; }});
    save(renderWidget(section), "replies-list");
    ASSERT_TRUE(section.shown());
    EXPECT_EQ(section.statusLine()->text(), QStringLiteral("Replies not connected (webhook)"));
    ASSERT_EQ(section.rows().size(), 2);
    EXPECT_LT(section.statusLine()->geometry().bottom(), section.rows().front()->geometry().top());
    section.rows().at(1)->click();
    EXPECT_EQ(openedIds, QList<QString>{QStringLiteral("m2")});

    f.live.setReplies({});
    f.live.setRepliesConfigured(true);
    EXPECT_EQ(section.statusLine()->text(), QStringLiteral("Nothing waiting"));
    f.rig.hub->setStatus(TovoStatus::signedOut());
    EXPECT_FALSE(section.shown());
    EXPECT_FALSE(section.isVisible());
}
