#include "shelf/ShelfDropDelegate.h"

#include "TestPrint.h"
#include "fakes/FakeWorkQueue.h"
#include "notch/NotchState.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kText = QStringLiteral("text/plain");

QUrl delegateFile(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/delegate-test/") + name);
}

ShelfDropDelegate::Info drag(QList<QUrl> urls, QStringList formats = {kUriList},
                             QPointF at = {300, 100})
{
    return {at, std::move(urls), std::move(formats)};
}

// The delegate over a notch state and drop effects whose loads it records.
struct Panel
{
    FakeWorkQueue queue;
    NotchState state;
    Shelf shelf{std::vector<QUrl>{delegateFile("a"), delegateFile("b")}};
    DropFX fx{&shelf, queue};
    ShelfDropDelegate delegate{&state, &fx};
    int performs = 0;
    std::vector<DropFX::Source> loaded;

    explicit Panel(OmbryMode mode = OmbryMode::full)
    {
        OmbryModes::setCurrent(mode);
        fx.geometry = [] { return DropFX::Geometry{QSizeF(185, 32), 0}; };
        fx.onPerform = [this] { ++performs; };
        fx.loader = [this](const DropFX::Source& s, auto) { loaded.push_back(s); };
    }
    ~Panel() { OmbryModes::resetCurrent(); }
};

TEST(ShelfDropDelegate, OnlyALocalFileInTheFullModeValidates)
{
    struct Case
    {
        const char* name;
        OmbryMode mode;
        ShelfDropDelegate::Info info;
        bool valid;
    };
    const Case cases[] = {
        {"file_in_full_mode", OmbryMode::full, drag({delegateFile("x")}), true},
        {"file_in_simple_mode", OmbryMode::simple, drag({delegateFile("x")}), false},
        {"plain_text", OmbryMode::full, drag({}, {kText}), false},
        {"web_links_only", OmbryMode::full,
         drag({QUrl(QStringLiteral("https://example.com/a.pdf")),
               QUrl(QStringLiteral("sftp://host/b.txt"))}),
         false},
        {"a_web_link_and_a_file", OmbryMode::full,
         drag({QUrl(QStringLiteral("https://example.com/a.pdf")), delegateFile("x")}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.mode);
        EXPECT_EQ(p.delegate.validateDrop(c.info), c.valid);
    }
}

TEST(ShelfDropDelegate, TheSimpleModeRefusesEveryStepButTheExit)
{
    Panel p(OmbryMode::simple);
    p.state.setTab(NotchState::Tab::shelf);
    const auto info = drag({delegateFile("x")});
    p.delegate.dropEntered(info);
    EXPECT_FALSE(p.state.dropTargeted());
    EXPECT_EQ(p.delegate.dropUpdated(info), ShelfDropDelegate::Proposal::forbidden);
    EXPECT_EQ(p.fx.gap(), std::nullopt);
    EXPECT_FALSE(p.delegate.performDrop(info));
    EXPECT_EQ(p.performs, 0);
    EXPECT_TRUE(p.fx.flights().empty());
}

TEST(ShelfDropDelegate, EnteringTwiceNotifiesOnceAndLeavingClearsTheGap)
{
    Panel p;
    p.state.setTab(NotchState::Tab::shelf);
    QSignalSpy targeted(&p.state, &NotchState::dropTargetedChanged);
    p.delegate.dropEntered(drag({delegateFile("x")}, {kUriList}, {200, 100}));
    p.delegate.dropEntered(drag({delegateFile("x")}, {kUriList}, {200, 100}));
    EXPECT_EQ(targeted.count(), 1);
    EXPECT_TRUE(p.state.dropTargeted());
    EXPECT_EQ(p.fx.gap(), 1);
    EXPECT_EQ(p.delegate.dropUpdated(drag({delegateFile("x")}, {kUriList}, {400, 100})),
              ShelfDropDelegate::Proposal::copy);
    EXPECT_EQ(p.fx.gap(), 2);
    p.delegate.dropExited(drag({delegateFile("x")}));
    EXPECT_FALSE(p.state.dropTargeted());
    EXPECT_EQ(p.fx.gap(), std::nullopt);
    EXPECT_EQ(targeted.count(), 2);
}

TEST(ShelfDropDelegate, OverTheHomeTabTheGapStaysClosed)
{
    Panel p;
    p.delegate.dropEntered(drag({delegateFile("x")}));
    EXPECT_EQ(p.delegate.dropUpdated(drag({delegateFile("x")}, {kUriList}, {400, 100})),
              ShelfDropDelegate::Proposal::copy);
    EXPECT_EQ(p.fx.gap(), std::nullopt);
}

TEST(ShelfDropDelegate, ThreeFilesMakeOneDropOfThreeSourcesInOrder)
{
    Panel p;
    p.delegate.dropEntered(drag({delegateFile("x"), delegateFile("y"), delegateFile("z")}));
    EXPECT_TRUE(
        p.delegate.performDrop(drag({delegateFile("x"), delegateFile("y"), delegateFile("z")})));
    EXPECT_FALSE(p.state.dropTargeted());
    EXPECT_EQ(p.performs, 1);
    ASSERT_EQ(p.loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.loaded[i].kind, DropFX::Source::Kind::provider);
        EXPECT_EQ(p.loaded[i].url, delegateFile(QString(QChar(u'x' + int(i)))));
    }
}

TEST(ShelfDropDelegate, OnlyTheFileOfAMixedDropReachesTheShelf)
{
    Panel p;
    p.delegate.dropEntered(drag({delegateFile("x")}));
    const auto mixed = drag({QUrl(QStringLiteral("https://example.com/page")), delegateFile("x")});
    EXPECT_TRUE(p.delegate.performDrop(mixed));
    ASSERT_EQ(p.loaded.size(), 1u);
    EXPECT_EQ(p.loaded[0].url, delegateFile("x"));

    Panel none;
    none.delegate.dropEntered(drag({delegateFile("x")}));
    EXPECT_FALSE(none.delegate.performDrop(drag({QUrl(QStringLiteral("https://example.com"))})));
    EXPECT_FALSE(none.state.dropTargeted());
    EXPECT_EQ(none.performs, 0);
}

} // namespace
