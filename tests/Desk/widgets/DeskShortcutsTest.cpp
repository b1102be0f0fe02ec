// The shortcuts model with no tool to ask: the listing finds none and a kept
// favourite fails at once. Both answers come before the call returns, with no
// event loop turn between, which a program run in the background cannot give.
#include "Desk/widgets/DeskShortcuts.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct ShortcutsRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    std::vector<PillContent> offered;
    std::unique_ptr<DeskShortcuts> shortcuts;

    ShortcutsRig()
    {
        pills.setTime(queue, [] { return QDateTime::currentDateTimeUtc(); });
        pills.host = &host;
        pills.onShow = [this](const PillContent& c) { offered.push_back(c); };
        shortcuts = std::make_unique<DeskShortcuts>(
            DeskShortcuts::Services{.settings = settings.get(), .pills = &pills});
    }
};

TEST(DeskShortcuts, TheListingFindsNoneAtOnce)
{
    ShortcutsRig rig;
    EXPECT_FALSE(rig.shortcuts->all().has_value());
    QSignalSpy changed(rig.shortcuts.get(), &DeskShortcuts::allChanged);
    rig.shortcuts->list();
    ASSERT_TRUE(rig.shortcuts->all().has_value());
    EXPECT_TRUE(rig.shortcuts->all()->isEmpty());
    rig.shortcuts->list();
    EXPECT_EQ(changed.count(), 1);
}

TEST(DeskShortcuts, AKeptFavouriteFailsAtOnceWithItsPill)
{
    ShortcutsRig rig;
    rig.shortcuts->toggleFavorite(QStringLiteral("Morning"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        rig.shortcuts->run(QStringLiteral("Morning"));
        ASSERT_EQ(rig.offered.size(), size_t(press)) << "a second press is not held back";
        const NotePill pill = std::get<NotePill>(rig.offered.back());
        EXPECT_EQ(pill.id, QStringLiteral("shortcut:Morning"));
        EXPECT_EQ(pill.title, QStringLiteral("“Morning” failed"));
        EXPECT_EQ(pill.line, QStringLiteral("Shortcuts said no"));
        EXPECT_EQ(pill.tint, NotePill::Tint::amber);
        EXPECT_EQ(pill.symbol, QStringLiteral("square.stack.3d.up.fill"));
        EXPECT_EQ(pill.action.kind, NotePill::Action::Kind::none);
        EXPECT_EQ(pill.rank, 1);
        EXPECT_TRUE(pill.keepText);
    }
    ASSERT_TRUE(rig.pills.current().has_value());
    EXPECT_GE(rig.pills.current()->until,
              before.addMSecs(qint64(DeskShortcuts::kPillSeconds * 1000)));
    EXPECT_LE(rig.pills.current()->until,
              QDateTime::currentDateTimeUtc().addMSecs(qint64(DeskShortcuts::kPillSeconds * 1000)));
}

TEST(DeskShortcuts, FavouritesAreStoredInTheOrderChosen)
{
    ShortcutsRig rig;
    for (const char* name : {"a", "b", "c", "d", "e"})
        rig.shortcuts->toggleFavorite(QString::fromLatin1(name));
    EXPECT_EQ(rig.shortcuts->favorites(), (QStringList{"a", "b", "c", "d"}));
    rig.shortcuts->toggleFavorite(QStringLiteral("b"));
    rig.shortcuts->toggleFavorite(QStringLiteral("e"));
    EXPECT_EQ(rig.settings->array(DeskShortcuts::kKey), (QVariantList{"a", "c", "d", "e"}));
    const DeskShortcuts again({.settings = rig.settings.get()});
    EXPECT_EQ(again.favorites(), (QStringList{"a", "c", "d", "e"}));

    rig.settings->set(DeskShortcuts::kKey, QVariantList{"a", 1});
    EXPECT_TRUE(DeskShortcuts({.settings = rig.settings.get()}).favorites().isEmpty())
        << "a list that is not all names reads as none";
}

} // namespace
