// The tile menu's send entry over loopback: shelf files reach a paired
// computer's nearby stack, after a chooser when several are paired, or a
// pill says that nothing can go.
#include "Desk/nearby/NearbyRig.h"
#include "ShelfPillCatch.h"
#include "shelf/ShelfVerbs.h"
#include "support/Until.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kToken = QStringLiteral("5C0FFEE0-0000-4000-8000-00000000A11B");

QVariantMap prefs(const QString& id, const QStringList& pairedWith)
{
    NearbyRules::PairTable paired;
    for (const QString& peer : pairedWith)
        paired.insert(peer + QStringLiteral("host"), {peer, kToken});
    return {{QStringLiteral("nearby.on"), true},
            {QStringLiteral("nearby.closeOnly"), false},
            {QStringLiteral("nearby.id"), id + QStringLiteral("host")},
            {QStringLiteral("nearby.paired"), NearbyRules::stored(paired)}};
}

class ShelfSendNearby : public testing::Test
{
protected:
    void SetUp() override
    {
        catchShelfPills([this](const PowerPill& pill) { pills.push_back(pill); });
    }
    void TearDown() override { TovoPills::shared().onShow = nullptr; }

    QUrl file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    static QByteArray received(const NearbyStack& stack, const QString& name)
    {
        QFile f(stack.folders().inbox + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    static QMenu* chooser()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("nearbyChooser") && w->isVisible())
                return qobject_cast<QMenu*>(w);
        return nullptr;
    }

    QTemporaryDir files;
    std::vector<PowerPill> pills;
};

TEST_F(ShelfSendNearby, TheOnePairedComputerGetsTheFileAtOnce)
{
    NearbyStack alpha(QStringLiteral("Alpha"), prefs(QStringLiteral("Alpha"), {"Bravo"}));
    NearbyStack bravo(QStringLiteral("Bravo"), prefs(QStringLiteral("Bravo"), {"Alpha"}));
    alpha.model->start();
    bravo.model->start();
    ASSERT_TRUE(alpha.model->port() && bravo.model->port());
    alpha.sees({bravo.found()});

    const QByteArray body = QByteArray("%PDF-1.4 plan\n").repeated(2000);
    ShelfVerbs::sendNearby({file(QStringLiteral("plan.pdf"), body)}, *alpha.model);
    EXPECT_EQ(chooser(), nullptr);
    ASSERT_TRUE(until([&] { return alpha.said(QStringLiteral("Sent to Bravo")); }));
    EXPECT_EQ(alpha.last(QStringLiteral("Sending to Bravo…"))->line, QStringLiteral("plan.pdf"));
    EXPECT_EQ(bravo.inbox(), QStringList{QStringLiteral("plan.pdf")});
    EXPECT_EQ(received(bravo, QStringLiteral("plan.pdf")), body);
    EXPECT_TRUE(pills.empty());
}

TEST_F(ShelfSendNearby, SeveralPairedComputersAreChosenFrom)
{
    NearbyStack alpha(QStringLiteral("Alpha"),
                      prefs(QStringLiteral("Alpha"), {"Bravo", "Charlie"}));
    NearbyStack bravo(QStringLiteral("Bravo"), prefs(QStringLiteral("Bravo"), {"Alpha"}));
    NearbyStack charlie(QStringLiteral("Charlie"), prefs(QStringLiteral("Charlie"), {"Alpha"}));
    // an unpaired one online is no choice
    NearbyStack delta(QStringLiteral("Delta"), prefs(QStringLiteral("Delta"), {}));
    for (NearbyStack* s : {&alpha, &bravo, &charlie, &delta})
        s->model->start();
    alpha.sees({bravo.found(), delta.found(), charlie.found(), bravo.found()});

    ShelfVerbs::sendNearby(
        {file(QStringLiteral("a.txt"), "one"), file(QStringLiteral("b.txt"), "two")}, *alpha.model);
    QPointer<QMenu> menu = chooser();
    ASSERT_TRUE(menu);
    QStringList names;
    QAction* charlieEntry = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        names << a->text();
        if (a->text() == QStringLiteral("Charlie"))
            charlieEntry = a;
    }
    EXPECT_EQ(names, (QStringList{"Bravo", "Charlie"}));
    EXPECT_TRUE(alpha.offered.empty()); // nothing goes before the choice
    ASSERT_TRUE(charlieEntry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(charlieEntry).center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());

    ASSERT_TRUE(until([&] { return alpha.said(QStringLiteral("Sent to Charlie")); }));
    EXPECT_EQ(alpha.last(QStringLiteral("Sending to Charlie…"))->line, QStringLiteral("2 files"));
    EXPECT_EQ(charlie.inbox(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(received(charlie, QStringLiteral("b.txt")), "two");
    EXPECT_TRUE(bravo.inbox().isEmpty());
    EXPECT_TRUE(pills.empty());
}

TEST_F(ShelfSendNearby, WithNoneToSendToThePillSaysSo)
{
    enum class Way { switchedOff, pairedButAway, onlineButNotPaired };
    const struct
    {
        const char* name;
        Way way;
    } cases[] = {
        {"switched_off", Way::switchedOff},
        {"paired_but_away", Way::pairedButAway},
        {"online_but_not_paired", Way::onlineButNotPaired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pills.clear();
        const bool paired = c.way != Way::onlineButNotPaired;
        NearbyStack alpha(
            QStringLiteral("Alpha"),
            prefs(QStringLiteral("Alpha"), paired ? QStringList{"Bravo"} : QStringList{}));
        NearbyStack bravo(QStringLiteral("Bravo"), prefs(QStringLiteral("Bravo"), {"Alpha"}));
        alpha.model->start();
        bravo.model->start();
        if (c.way != Way::pairedButAway)
            alpha.sees({bravo.found()});
        if (c.way == Way::switchedOff)
            alpha.model->stop(); // the settings page's switch going off

        ShelfVerbs::sendNearby({file(QStringLiteral("a.txt"), "one")}, *alpha.model);
        ASSERT_TRUE(until([&] { return !pills.empty(); }));
        EXPECT_EQ(pills.size(), 1u);
        EXPECT_EQ(pills.front().title, QStringLiteral("Send to a Nearby Computer"));
        EXPECT_EQ(pills.front().line, QStringLiteral("Not available on this computer right now"));
        EXPECT_EQ(pills.front().symbol, QStringLiteral("exclamationmark.triangle"));
        EXPECT_TRUE(alpha.offered.empty()); // no send began
        EXPECT_EQ(chooser(), nullptr);
        EXPECT_TRUE(bravo.inbox().isEmpty());
    }
}

} // namespace
