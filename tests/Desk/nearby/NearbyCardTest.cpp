#include "Desk/nearby/NearbyCard.h"

#include "Desk/nearby/NearbyWindow.h"
#include "Desk/nearby/Walkie.h"
#include "NearbyRig.h"
#include "support/Render.h"
#include "support/WidgetText.h"
#include "ui/NoirKit.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kStudio = QStringLiteral("studiostud");

// A model, a walkie on a feed that starts, and what the card's hooks did.
struct CardRig
{
    NearbyStack stack{QStringLiteral("Atelier")};
    QTemporaryDir clips;
    int feeds = 0;
    Walkie walkie{{
        .add = [this](const QString&, bool, Walkie::Sink) { return ++feeds > 0; },
        .remove = [](const QString&) {},
        .sendClip = [](const QString&, double, const QString&) {},
        .folder = clips.path(),
    }};
    int closed = 0;
    int settingsOpened = 0;

    std::unique_ptr<NearbyCard> card()
    {
        return std::make_unique<NearbyCard>(NearbyCard::Services{
            .nearby = stack.model.get(),
            .walkie = &walkie,
            .settings = stack.prefs.get(),
            .close = [this] { ++closed; },
            .openSettings = [this] { ++settingsOpened; },
        });
    }
    // Studio paired under its stored name and online, an unpaired one beside it.
    void studioOnline(bool close)
    {
        stack.model->setPaired({{kStudio, {QStringLiteral("Studio")}}});
        stack.model->setPeers({{.id = QStringLiteral("strangerxx"), .name = "Stranger"},
                               {.id = kStudio, .name = QStringLiteral("Studio-advertised")}});
        if (close)
            for (int i = 0; i < 3; ++i)
                stack.model->seen(kStudio, -50);
    }
};

NearbyTalkButton* circle(const QWidget& card)
{
    const auto all = card.findChildren<NearbyTalkButton*>();
    return all.size() == 1 ? all.first() : nullptr;
}

// The visible button with that text or tool tip.
QPushButton* button(const QWidget& root, const QString& text)
{
    showPending();
    for (QPushButton* b : root.findChildren<QPushButton*>())
        if (b->isVisibleTo(&root) && (b->text() == text || b->toolTip() == text))
            return b;
    return nullptr;
}

QRect circleBox(const QWidget& card, const NearbyTalkButton& talk)
{
    const QPoint at = talk.mapTo(&card, QPoint());
    return QRect(at * 2, talk.size() * 2);
}

TEST(NearbyCard, ShowsWhatTheSwitchAndThePairsAllow)
{
    const QString title = QStringLiteral("Nearby computers");
    const QString closeMark; // the close button shows a symbol only
    struct Case
    {
        const char* name;
        bool on;
        bool studio;
        QString side; // empty: never written
        QStringList texts;
    } cases[] = {
        {"off, whatever is paired",
         false,
         true,
         {},
         {title, closeMark, NearbyCard::offText, "Open Settings"}},
        {"on, only an unpaired computer",
         true,
         false,
         {},
         {title, closeMark, NearbyCard::nonePairedText, "Open Settings"}},
        {"on, Studio right next to it",
         true,
         true,
         {},
         {title, closeMark, "Studio", "Right next to you", NearbyCard::helpText("right")}},
        {"the left edge",
         true,
         true,
         "left",
         {title, closeMark, "Studio", "Right next to you", NearbyCard::helpText("left")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardRig rig;
        rig.stack.prefs->set(QStringLiteral("nearby.on"), c.on);
        if (!c.side.isEmpty())
            rig.stack.prefs->set(QStringLiteral("nearby.side"), c.side);
        if (c.studio)
            rig.studioOnline(true);
        else
            rig.stack.model->setPeers({{.id = QStringLiteral("strangerxx"), .name = "Stranger"}});
        const auto card = rig.card();
        EXPECT_EQ(shownTexts(*card), c.texts);
    }
    EXPECT_EQ(NearbyCard::helpText("right"),
              "Hold the mic to talk, let go to send. Drop a file at the screen's right edge to "
              "send it.");
}

TEST(NearbyCard, FollowsTheModelAndOpensTheSettings)
{
    CardRig rig;
    const auto card = rig.card();
    EXPECT_TRUE(keepRender(renderWidget(*card), "nearby-none-paired"));
    rig.studioOnline(false);
    EXPECT_EQ(shownTexts(*card), (QStringList{"Nearby computers", "", "Studio", "On the network",
                                              NearbyCard::helpText("right")}));
    for (int i = 0; i < 3; ++i)
        rig.stack.model->seen(kStudio, -50);
    EXPECT_TRUE(shownTexts(*card).contains("Right next to you"));
    rig.stack.model->setPeers({});
    ASSERT_TRUE(shownTexts(*card).contains(NearbyCard::nonePairedText));
    QPushButton* open = button(*card, "Open Settings");
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(rig.settingsOpened, 1);
    EXPECT_EQ(rig.closed, 0);
    button(*card, "Close")->click();
    EXPECT_EQ(rig.closed, 1);
}

TEST(NearbyCard, HoldingTheCircleRecordsUntilLetGo)
{
    CardRig rig;
    rig.studioOnline(true);
    const auto card = rig.card();
    renderWidget(*card);
    NearbyTalkButton* talk = circle(*card);
    ASSERT_NE(talk, nullptr);
    const QColor white(0x3a, 0x3a, 0x3a); // white at 0.14 on the card's grey
    const QRect box = circleBox(*card, *talk);
    EXPECT_GT(countNear(renderWidget(*card), white, box, 10), 1000);

    QTest::mousePress(talk, Qt::LeftButton, {}, talk->rect().center());
    EXPECT_EQ(rig.walkie.talkingTo(), std::optional(kStudio));
    // a reading while held keeps the circle that took the press
    rig.stack.model->seen(kStudio, -48);
    EXPECT_EQ(circle(*card), talk);
    const QImage held = renderWidget(*card);
    EXPECT_TRUE(keepRender(held, "nearby-recording"));
    EXPECT_GT(countNear(held, IOS::red(), box, 30), 1000);

    QTest::mouseRelease(talk, Qt::LeftButton, {}, talk->rect().center());
    EXPECT_EQ(rig.walkie.talkingTo(), std::nullopt);
    EXPECT_EQ(countNear(renderWidget(*card), IOS::red(), box, 30), 0);
    EXPECT_EQ(rig.feeds, 1);
}

TEST(NearbyCard, SwitchedOffPicture)
{
    CardRig rig;
    rig.stack.prefs->set(QStringLiteral("nearby.on"), false);
    rig.studioOnline(true);
    const auto card = rig.card();
    EXPECT_TRUE(card->findChildren<NearbyTalkButton*>().isEmpty());
    EXPECT_TRUE(keepRender(renderWidget(*card), "nearby-off"));
}

TEST(NearbyWindow, ReusesItsPanelUnderTheTopOfTheScreen)
{
    CardRig rig;
    NearbyWindow::Services& s = NearbyWindow::services();
    s = {.nearby = rig.stack.model.get(),
         .walkie = &rig.walkie,
         .settings = rig.stack.prefs.get(),
         .screen = [] { return std::optional(QRectF(0, 0, 1440, 900)); }};
    NearbyWindow::show();
    QWidget* panel = NearbyWindow::window();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(540, 60, 360, 330));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    const QPointer<NearbyCard> first = panel->findChild<NearbyCard*>();

    panel->move(10, 500);
    ASSERT_NE(button(*panel, "Close"), nullptr);
    button(*panel, "Close")->click();
    EXPECT_FALSE(panel->isVisible());

    NearbyWindow::show();
    EXPECT_EQ(NearbyWindow::window(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(540, 60));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(panel->findChildren<NearbyCard*>().size(), 1);
    delete panel; // its card reads this test's model
    s = {};
}

} // namespace
