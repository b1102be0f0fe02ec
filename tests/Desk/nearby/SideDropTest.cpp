#include "Desk/nearby/SideDrop.h"

#include "Desk/nearby/SideDropView.h"
#include "fakes/FakeDragWatch.h"
#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWorkQueue.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QRectF kSideDropScreen(0, 0, 1440, 900);
const QString kUriList = QStringLiteral("text/uri-list");

struct SideDropRig
{
    FakePointerWatch pointer;
    FakeDragWatch drag;
    FakeWorkQueue queue;
    bool on = true;
    QString side = "right";
    QList<Nearby::DropTarget> targets{{.id = "peer-a", .name = "Studio"}};
    struct Sent
    {
        QStringList files;
        QString to;
    };
    QList<Sent> sent;
    SideDrop drop{{
        .pointer = &pointer,
        .drag = &drag,
        .on = [this] { return on; },
        .side = [this] { return side; },
        .targets = [this] { return targets; },
        .send =
            [this](const QStringList& files, const QString& to) {
                sent.append({files, to});
            },
        .screens = [] { return QList<QRectF>{kSideDropScreen}; },
        .mainScreen = [] { return std::optional(kSideDropScreen); },
        .queue = &queue,
    }};

    void press()
    {
        pointer.buttons = Qt::LeftButton;
        emit pointer.changed(PointerWatch::Change::leftDown, pointer.at, 0);
    }
    void release()
    {
        pointer.buttons = 0;
        emit pointer.changed(PointerWatch::Change::leftUp, pointer.at, 0);
    }
    // A press, a drag source taking the selection, the pointer at the edge.
    void dragToEdge(std::optional<QStringList> types = QStringList{kUriList})
    {
        press();
        drag.take(std::move(types));
        pointer.move({1439.5, 450});
    }
    bool shown() const { return drop.panel() && drop.panel()->isVisible(); }
    QList<SideDropView*> rows() const
    {
        return drop.panel() ? drop.panel()->findChildren<SideDropView*>() : QList<SideDropView*>{};
    }
};

TEST(SideDrop, AFileDragAtTheEdgeShowsOneRowPerTarget)
{
    struct Case
    {
        const char* name;
        bool dragStarts = true;
        std::optional<QStringList> types = QStringList{kUriList};
        double x = 1439.5;
        QString side = "right";
        bool on = true;
        bool targets = true;
        bool shows = false;
        QString label;
    };
    const Case cases[] = {
        {.name = "files_at_the_right_edge", .shows = true, .label = "Studio \u2192"},
        {.name = "left_side", .x = 0, .side = "left", .shows = true, .label = "\u2190 Studio"},
        {.name = "unknown_types_may_be_files",
         .types = std::nullopt,
         .shows = true,
         .label = "Studio \u2192"},
        {.name = "text_drag", .types = QStringList{"text/plain"}},
        {.name = "no_drag_since_the_press", .dragStarts = false},
        {.name = "short_of_the_edge", .x = 1400},
        {.name = "other_edge", .x = 0},
        {.name = "no_target", .targets = false},
        {.name = "switched_off", .on = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideDropRig rig;
        rig.on = c.on;
        rig.side = c.side;
        if (!c.targets)
            rig.targets.clear();
        rig.drop.start();
        rig.press();
        if (c.dragStarts)
            rig.drag.take(c.types);
        rig.pointer.move({c.x, 450});
        ASSERT_EQ(rig.shown(), c.shows);
        if (!c.shows)
            continue;
        ASSERT_EQ(rig.rows().size(), 1);
        EXPECT_EQ(rig.rows()[0]->label(), c.label);
        EXPECT_EQ(rig.rows()[0]->peerID(), "peer-a");
        EXPECT_EQ(rig.drop.panel()->height(), 76);
    }
}

TEST(SideDrop, ReleasingElsewhereHidesThePanel)
{
    SideDropRig rig;
    rig.drop.start();
    rig.dragToEdge();
    ASSERT_TRUE(rig.shown());

    rig.targets.append(Nearby::DropTarget{.id = "peer-b", .name = "Den"});
    rig.pointer.move({1439.5, 300}); // a shown panel keeps its place and rows
    EXPECT_EQ(rig.rows().size(), 1);

    rig.release();
    // the poll sees the button up on its own timer; the hide then waits
    // half a second of the queue's time
    ASSERT_TRUE(until(
        [&] {
            rig.queue.advance(0.1);
            return !rig.shown();
        },
        10000));
}

TEST(SideDrop, StoppingHidesAtOnceAndWatchesNoMore)
{
    SideDropRig rig;
    rig.drop.start();
    rig.dragToEdge();
    ASSERT_TRUE(rig.shown());
    rig.drop.stop();
    EXPECT_FALSE(rig.shown());

    rig.dragToEdge();
    EXPECT_FALSE(rig.shown());
}

// As a drag reaches a row: it enters, then drops. Only a drag of URLs is taken
// in at the enter; its drop still wants local files.
void dropOn(SideDropView* row, QMimeData* data, bool* accepted)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_EQ(enter.isAccepted(), data->hasUrls());
    EXPECT_EQ(row->over(), data->hasUrls());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &event);
    EXPECT_FALSE(row->over());
    *accepted = event.isAccepted();
}

TEST(SideDrop, ARowSendsOnlyLocalFiles)
{
    SideDropRig rig;
    rig.drop.start();
    rig.dragToEdge(std::nullopt);
    ASSERT_EQ(rig.rows().size(), 1);
    SideDropView* row = rig.rows()[0];

    QMimeData text;
    text.setText("hello");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.txt")});
    bool accepted = true;
    dropOn(row, &text, &accepted);
    EXPECT_FALSE(accepted);
    dropOn(row, &remote, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_TRUE(rig.shown()); // the button-up check hides it later

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")});
    dropOn(row, &files, &accepted);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(rig.sent.size(), 1);
    EXPECT_EQ(rig.sent[0].files, (QStringList{"/tmp/a.txt", "/tmp/b.txt"}));
    EXPECT_EQ(rig.sent[0].to, "peer-a");

    EXPECT_TRUE(rig.shown());
    rig.queue.advance(SideDrop::hideAfter);
    EXPECT_FALSE(rig.shown());
}

} // namespace
