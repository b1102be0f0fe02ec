#include "Desk/journal/FilSheet.h"

#include "Desk/journal/FilPresenter.h"
#include "Desk/journal/FilRules.h"
#include "Desk/journal/FilStore.h"
#include "Desk/journal/FilVault.h"
#include "cards/views/TovoPillView.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "support/Render.h"
#include "support/Until.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kFilSheetNow(QDate(2026, 10, 8), QTime(18, 30), Qt::UTC);

// A sheet over a journal of three rows: a reply 2 h old, a lead 6 h old and a
// track 20 h old, on a queue the test moves.
struct FilSheetRig
{
    QTemporaryDir dir;
    FakeWorkQueue queue;
    std::function<QDateTime()> clock = [this] {
        return kFilSheetNow.addMSecs(qint64(queue.now * 1000));
    };
    std::shared_ptr<FakeKeychain> keychain;
    FilStore store{queue, clock, keychain, dir.filePath(QStringLiteral("fil.sealed"))};
    FilRow track{FilRow::newId(),
                 kFilSheetNow.addSecs(-72000),
                 QStringLiteral("track"),
                 QStringLiteral("Song"),
                 QStringLiteral("Artist"),
                 QStringLiteral("music.note"),
                 std::nullopt};
    FilRow lead{FilRow::newId(),          kFilSheetNow.addSecs(-21600),
                QStringLiteral("lead"),   QStringLiteral("New enquiry"),
                QStringLiteral("Quai 9"), QStringLiteral("envelope.badge.fill"),
                QStringLiteral("42")};
    FilRow reply{FilRow::newId(),         kFilSheetNow.addSecs(-7200),
                 QStringLiteral("reply"), QStringLiteral("Buyer reply"),
                 QStringLiteral("B-204"), QStringLiteral("bubble.left.fill"),
                 QStringLiteral("m1")};
    std::unique_ptr<FilSheet> sheet;
    QStringList opened;

    explicit FilSheetRig(std::shared_ptr<FakeKeychain> ring = std::make_shared<FakeKeychain>())
        : keychain(std::move(ring))
    {
        for (const FilRow& r : {track, lead, reply})
            store.add(r);
        FilHooks& h = FilPresenter::hooks();
        h.reply = [](const QString& id) -> std::optional<ReplyDTO> {
            if (id != QLatin1String("m1"))
                return std::nullopt;
            ReplyDTO live;
            live.id = id;
            live.client = QStringLiteral("Ines Marlow");
            live.text = QStringLiteral("Can we sign on Friday?");
            return live;
        };
        h.openReply = [this](const ReplyDTO& r) { opened << QStringLiteral("reply ") + r.id; };
        h.openAccount = [this] { opened << QStringLiteral("account"); };
        h.openMeeting = [this](const QString& id) { opened << QStringLiteral("meeting ") + id; };
        h.pillView = [](const PillContent& content, std::function<void()> onTap) {
            return new TovoPillRow(content, std::move(onTap), TovoPillRow::Inputs{});
        };
        TovoPills::shared().actions.showSites = [this] { opened << QStringLiteral("sites"); };
        sheet = std::make_unique<FilSheet>(store, queue, clock);
        sheet->resize(520, 520);
    }
    ~FilSheetRig()
    {
        FilPresenter::hooks() = {};
        TovoPills::shared().actions.showSites = {};
        VeilCenter::shared().setManual(false);
    }
    double at(const FilRow& r, double w) { return FilRules::position(r.t, clock()) * w; }
};

TEST(FilSheet, ASnappedReplyUnderTheVeilShowsOnlyInitials)
{
    FilSheetRig rig;
    VeilCenter::shared().setManual(true);
    ASSERT_FALSE(VeilCenter::shared().reasons().empty());
    const double w = 484;
    rig.sheet->drag(rig.at(rig.reply, w) + 3, w); // within 8 pt of the tick
    ASSERT_TRUE(rig.sheet->snapped());
    EXPECT_EQ(rig.sheet->snapped()->id, rig.reply.id);
    EXPECT_EQ(rig.sheet->scrub(), FilRules::position(rig.reply.t, kFilSheetNow));

    const NotePill shown = std::get<NotePill>(FilPresenter::pill(*rig.sheet->snapped()));
    EXPECT_TRUE(shown.title.startsWith(QStringLiteral("Buyer reply · ")));
    EXPECT_EQ(shown.title, QStringLiteral("Buyer reply · ") +
                               Sensitive::name(QStringLiteral("Ines Marlow"), true));
    EXPECT_FALSE(shown.title.contains(QStringLiteral("Ines")));
    EXPECT_EQ(shown.line, FilPresenter::clock(rig.reply.t)) << "the unit name is masked";

    for (const QLabel* label : rig.sheet->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("Ines"))) << "the list is masked too";
        EXPECT_FALSE(label->text().contains(QStringLiteral("B-204")));
    }
    const auto* view = rig.sheet->findChild<QGraphicsView*>();
    ASSERT_TRUE(view);
    const QList<QGraphicsItem*> items = view->scene()->items();
    const auto pill = std::find_if(items.cbegin(), items.cend(), [](QGraphicsItem* i) {
        return dynamic_cast<TovoPillRow*>(i) != nullptr;
    });
    ASSERT_NE(pill, items.cend());
    // the pill enters with a fade and a scale from 0.96
    EXPECT_TRUE(until([&] { return (*pill)->opacity() == 1 && (*pill)->scale() == 1; }));
    const QImage image = renderWidget(*rig.sheet);
    EXPECT_TRUE(keepRender(image, QStringLiteral("fil-sheet-veiled-reply")));
    EXPECT_GT(countNear(image, Qt::black, QRect(0, 0, image.width(), 200), 10), 500)
        << "the pill's plate is drawn";
}

TEST(FilSheet, TheKnobFollowsTheFingerAndSpringsBackToNow)
{
    FilSheetRig rig;
    const double w = 484;
    EXPECT_EQ(rig.sheet->pillText(), "Now");
    rig.sheet->drag(0, w); // the oldest row is 20 h old: nothing within 8 pt
    EXPECT_FALSE(rig.sheet->snapped());
    EXPECT_EQ(rig.sheet->scrub(), 0);
    EXPECT_EQ(rig.sheet->pillText(), FilPresenter::clock(kFilSheetNow.addSecs(-86400)));
    rig.sheet->drag(w / 2, w);
    EXPECT_EQ(rig.sheet->pillText(), FilPresenter::clock(kFilSheetNow.addSecs(-43200)));
    rig.sheet->release();
    rig.queue.advance(3);
    rig.sheet->drag(rig.at(rig.lead, w), w); // touched again within the 4 s
    rig.queue.advance(3);
    EXPECT_EQ(rig.sheet->snapped()->id, rig.lead.id);
    rig.sheet->release();
    rig.queue.advance(3.9);
    EXPECT_TRUE(rig.sheet->snapped());
    rig.queue.advance(0.1);
    EXPECT_FALSE(rig.sheet->snapped());
    EXPECT_EQ(rig.sheet->scrub(), 1);
    EXPECT_EQ(rig.sheet->pillText(), "Now");
}

QStringList labelTexts(const QWidget& w)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    return out;
}

TEST(FilSheet, TheFooterSaysWhereTheRowsAreKept)
{
    const QString sealed =
        QStringLiteral("Kept 24 h on this computer, encrypted; buyer words stay in TOVO.");
    const QString memory =
        QStringLiteral("Kept for this session only, in memory; buyer words stay in TOVO.");
    struct Case
    {
        const char* name;
        bool reachable = true;
        bool locked = false;
        bool keyKept = false; // the keyring holds the key from an earlier run
        bool onDisk = true;
    };
    const Case cases[] = {
        {.name = "keyring_makes_the_key"},
        {.name = "no_keyring", .reachable = false, .onDisk = false},
        {.name = "locked_keyring", .locked = true, .keyKept = true, .onDisk = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ring = std::make_shared<FakeKeychain>();
        if (c.keyKept)
            ring->store(FilVault::kService, FilVault::kAccount, {}, QByteArray(32, 'k'));
        ring->reachable = c.reachable;
        ring->lockedRing = c.locked;
        FilSheetRig rig(ring);
        const QStringList texts = labelTexts(*rig.sheet);
        EXPECT_EQ(texts.contains(sealed), c.onDisk) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.contains(memory), !c.onDisk) << texts.join(u'|').toStdString();
        rig.queue.advance(5); // past the save
        EXPECT_EQ(QFileInfo::exists(rig.store.file()), c.onDisk) << "the footer tells the truth";
        if (c.onDisk)
            continue;
        // a keyring that answers later does not reopen a journal kept in memory
        ring->reachable = true;
        ring->lockedRing = false;
        const FilSheet again(rig.store, rig.queue, rig.clock);
        EXPECT_TRUE(labelTexts(again).contains(memory));
    }
}

TEST(FilSheet, RowsReopenTheirSource)
{
    FilSheetRig rig;
    const auto row = [](const char* kind, std::optional<QString> ref) {
        return FilRow{"X", kFilSheetNow, QString::fromLatin1(kind), "t", "", "s", std::move(ref)};
    };
    const std::vector<std::pair<FilRow, QStringList>> cases{
        {row("reply", QStringLiteral("m1")), {"reply m1"}},
        {row("reply", QStringLiteral("gone")), {"account"}},
        {row("meeting", QStringLiteral("ev1")), {"meeting ev1"}},
        {row("meeting", std::nullopt), {}},
        {row("site", std::nullopt), {"sites"}},
        {row("lead", QStringLiteral("42")), {}},
        {row("track", std::nullopt), {}},
    };
    for (const auto& [r, want] : cases) {
        rig.opened.clear();
        FilPresenter::open(r);
        EXPECT_EQ(rig.opened, want)
            << r.kind.toStdString() << " " << r.ref.value_or("-").toStdString();
    }
    // a row whose source is gone keeps its stored title
    const NotePill gone = std::get<NotePill>(FilPresenter::pill(row("reply", "gone"), false));
    EXPECT_EQ(gone.title, "t");
    EXPECT_EQ(gone.id, "fil.X");
    EXPECT_EQ(gone.rank, 1);
}

} // namespace
