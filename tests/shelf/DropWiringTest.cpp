// The notch controller's side of a drop: whether its pointer samples carry a
// file drag, and what it does as a drop begins and lands.
#include "fakes/ControllerRig.h"
#include "fakes/FakeDragWatch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shell/Displays.h"
#include "ui/MT.h"

#include <gtest/gtest.h>

namespace {

const QStringList kFile{QStringLiteral("text/uri-list"), QStringLiteral("text/x-moz-url"),
                        QStringLiteral("text/plain"), QStringLiteral("application/x-kde")};
const QStringList kDropWiringText{QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING"),
                                  QStringLiteral("STRING"), QStringLiteral("TEXT")};

// The drag selection, made before the controller that takes it over.
struct DragHolder
{
    std::unique_ptr<FakeDragWatch> made = std::make_unique<FakeDragWatch>();
    FakeDragWatch* drag = made.get();
};

// A controller whose drag selection the test holds.
struct DropWiringRig : DragHolder, ControllerRig
{
    DropWiringRig()
        : ControllerRig(nullptr,
                        [this](NotchServices& s, FakeWorkQueue&) { s.drag = std::move(made); })
    {}
    // A point d pt below the closed notch, on its centre line.
    QPointF below(double d) const
    {
        const QRectF n = c->geometry()->notch;
        return {n.center().x(), n.bottom() + d};
    }
    void press(const QPointF& p)
    {
        pointer->at = p;
        pointer->buttons = 1;
        emit pointer->changed(PointerWatch::Change::leftDown, p, 0);
    }
    void dragTo(const QPointF& p)
    {
        queue.now += 0.02;
        pointer->move(p, -4);
    }
    double fileK() const { return c->pointerField().fileK(); }
};

class DropWiring : public testing::Test
{
protected:
    void SetUp() override
    {
        DisplayPrefs::setFullscreen(DisplayPrefs::FullscreenOpen::hidden);
        OmbryModes::setCurrent(OmbryMode::full);
        MT::resetForSelfTest(MT::Temperament::lively, false);
    }
    void TearDown() override { OmbryModes::resetCurrent(); }
};

TEST_F(DropWiring, TheDragsOwnTypesMakeAFileDragBeforeItReachesThePanel)
{
    DropWiringRig rig;
    rig.press(rig.below(300));
    rig.drag->take(kFile);
    rig.dragTo(rig.below(150));
    rig.dragTo(rig.below(120));
    EXPECT_GT(rig.fileK(), 0);
    // the panel's own drag enter does not undo what the types said
    rig.c->panel().host()->dragEntered({QStringLiteral("text/plain")});
    rig.dragTo(rig.below(110));
    EXPECT_GT(rig.fileK(), 0);
}

TEST_F(DropWiring, UnreadableTypesWaitForThePanelsDragEnter)
{
    DropWiringRig rig;
    rig.press(rig.below(300));
    rig.drag->take(std::nullopt);
    rig.dragTo(rig.below(150));
    rig.dragTo(rig.below(120));
    EXPECT_EQ(rig.fileK(), 0);
    rig.c->panel().host()->dragEntered(kFile);
    rig.dragTo(rig.below(110));
    EXPECT_GT(rig.fileK(), 0);
}

TEST_F(DropWiring, ATextIsNeverAFileDrag)
{
    struct Case
    {
        const char* name;
        std::optional<QStringList> types;
        QStringList entered;
    };
    const Case cases[] = {
        {"types_read", kDropWiringText, kDropWiringText},
        {"types_unreadable", std::nullopt, {QStringLiteral("text/plain")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DropWiringRig rig;
        rig.press(rig.below(300));
        rig.drag->take(k.types);
        rig.dragTo(rig.below(150));
        rig.c->panel().host()->dragEntered(k.entered);
        rig.dragTo(rig.below(120));
        rig.dragTo(rig.below(100));
        EXPECT_EQ(rig.fileK(), 0);
    }
}

TEST_F(DropWiring, ADragThatTookTheSelectionBeforeThePressIsNotThisOne)
{
    DropWiringRig rig;
    rig.drag->take(kFile); // an earlier drag
    rig.press(rig.below(300));
    rig.dragTo(rig.below(150));
    rig.dragTo(rig.below(120));
    EXPECT_EQ(rig.fileK(), 0);
}

TEST_F(DropWiring, ADropShowsTheShelfLowersTheTallPanelAndLands)
{
    DropWiringRig rig;
    rig.c->open();
    rig.c->motion().retarget(NotchMotion::Key::tall, 1, MT::tallSpring);
    ASSERT_EQ(rig.c->state().tab(), NotchState::Tab::home);
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/wiring/plan.pdf"));
    rig.c->dropFX().perform({420, 120}, {DropFX::Source::file(file)});
    EXPECT_EQ(rig.c->state().tab(), NotchState::Tab::shelf);
    EXPECT_EQ(rig.c->motion().tall().target, 0);
    rig.queue.advance(5);
    EXPECT_EQ(rig.c->shelf().items().back(), file);
    EXPECT_TRUE(rig.c->dropFX().flights().empty());
}

} // namespace
