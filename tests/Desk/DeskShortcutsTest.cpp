// The shortcuts model on a fake tool: a shell script that lists names, runs
// or refuses a shortcut, holds one until the test lets it go, and writes
// down every call it gets.
#include "Desk/widgets/DeskShortcuts.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "support/Until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kScript[] = R"(#!/bin/sh
dir='%1'
echo "$*" >> "$dir/calls"
case "$1" in
list) printf 'Zeta\n  alpha \n\nBeta\nZeta\n' ;;
run)
    case "$2" in
    fails) echo 'no such shortcut'; exit 1 ;;
    slow) sleep 30 ;;
    held) while [ ! -e "$dir/release" ]; do sleep 0.05; done ;;
    esac ;;
esac
)";

struct ShortcutsRig
{
    QTemporaryDir dir;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    std::vector<PillContent> offered;
    std::unique_ptr<DeskShortcuts> shortcuts;

    explicit ShortcutsRig(bool fakeTool = true, double runLimit = 120)
    {
        pills.setTime(queue, [] { return QDateTime::currentDateTimeUtc(); });
        pills.host = &host;
        pills.onShow = [this](const PillContent& c) { offered.push_back(c); };
        QString tool;
        if (fakeTool) {
            tool = dir.filePath(QStringLiteral("shortcuts"));
            QFile f(tool);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QString::fromLatin1(kScript).arg(dir.path()).toUtf8());
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
        }
        shortcuts = std::make_unique<DeskShortcuts>(DeskShortcuts::Services{
            .settings = settings.get(), .tool = tool, .pills = &pills, .runLimit = runLimit});
    }
    QStringList calls() const
    {
        QFile f(dir.filePath(QStringLiteral("calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // runs the shortcut and waits for its pill
    NotePill ran(const QString& name)
    {
        const size_t before = offered.size();
        shortcuts->run(name);
        EXPECT_TRUE(until([&] { return offered.size() > before; }, 20000));
        return offered.size() > before ? std::get<NotePill>(offered.back()) : NotePill{};
    }
};

TEST(DeskShortcuts, TheListingIsTrimmedOnceEachAndSorted)
{
    ShortcutsRig rig;
    EXPECT_FALSE(rig.shortcuts->all().has_value());
    rig.shortcuts->list();
    ASSERT_TRUE(until([&] { return rig.shortcuts->all().has_value(); }));
    EXPECT_EQ(*rig.shortcuts->all(), (QStringList{"alpha", "Beta", "Zeta"}));
    EXPECT_EQ(rig.calls(), QStringList{"list"});
}

TEST(DeskShortcuts, EachRunEndsInAPillThatTellsHowItWent)
{
    struct Case
    {
        const char* name;
        QString shortcut;
        double limit;
        QString title;
        QString line;
        NotePill::Tint tint;
    };
    const Case cases[] = {
        {"exit_0", "Morning", 120, "Ran “Morning”", "Shortcuts", NotePill::Tint::plain},
        {"exit_1", "fails", 120, "“fails” failed", "Shortcuts said no", NotePill::Tint::amber},
        {"past_the_limit", "slow", 0.3, "“slow” failed", "It didn't finish in 2 min",
         NotePill::Tint::amber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutsRig rig(true, c.limit);
        const NotePill pill = rig.ran(c.shortcut);
        EXPECT_EQ(pill.id, QStringLiteral("shortcut:") + c.shortcut);
        EXPECT_EQ(pill.title, c.title);
        EXPECT_EQ(pill.line, c.line);
        EXPECT_EQ(pill.tint, c.tint);
        EXPECT_EQ(pill.symbol, QStringLiteral("square.stack.3d.up.fill"));
        EXPECT_EQ(pill.action.kind, NotePill::Action::Kind::none);
        EXPECT_EQ(pill.rank, 1);
        EXPECT_TRUE(pill.keepText);
        EXPECT_FALSE(rig.shortcuts->busy().has_value());
        EXPECT_EQ(rig.calls(), QStringList{"run " + c.shortcut});
        ASSERT_TRUE(rig.pills.current().has_value());
        EXPECT_LE(rig.pills.current()->until,
                  QDateTime::currentDateTimeUtc().addSecs(qint64(DeskShortcuts::kPillSeconds)));
    }
}

TEST(DeskShortcuts, OneRunsAtATime)
{
    ShortcutsRig rig;
    rig.shortcuts->run(QStringLiteral("held"));
    EXPECT_EQ(rig.shortcuts->busy(), QStringLiteral("held"));
    ASSERT_TRUE(until([&] { return rig.calls().size() == 1; }));
    rig.shortcuts->run(QStringLiteral("other"));
    EXPECT_EQ(rig.shortcuts->busy(), QStringLiteral("held"));
    QFile(rig.dir.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(until([&] { return !rig.shortcuts->busy().has_value(); }, 20000));
    EXPECT_EQ(rig.calls(), QStringList{"run held"});
    EXPECT_EQ(rig.offered.size(), 1u);
}

TEST(DeskShortcuts, WithoutTheToolNothingIsFoundAndNothingRuns)
{
    ShortcutsRig rig(false);
    ASSERT_FALSE(QFile::exists(QString::fromLatin1(DeskShortcuts::kTool)));
    rig.shortcuts->list();
    ASSERT_TRUE(until([&] { return rig.shortcuts->all().has_value(); }));
    EXPECT_TRUE(rig.shortcuts->all()->isEmpty());
    EXPECT_EQ(rig.ran(QStringLiteral("Morning")).title, QStringLiteral("“Morning” failed"));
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
