// The notch's layers own the area they draw: their bounding rectangles hold
// every pixel they paint, and a scene at rest asks for no repaint.
#include "NotchScene.h"
#include "base/Defaults.h"
#include "light/AmbientConductor.h"
#include "light/ChargePhoton.h"
#include "light/SweepLight.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/PorcelainShell.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "shell/MouthGlow.h"
#include "shell/RimLight.h"
#include "shell/ShellView.h"
#include "support/Render.h"
#include "ui/Porcelain.h"

#include <QAbstractAnimation>
#include <QGraphicsScene>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Key = NotchMotion::Key;

const std::vector<std::pair<Key, double>> kOpen{
    {Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::c, 1}};

// One layer over models of its own, in a scene of the panel's frame.
struct Layer
{
    NotchState state;
    NotchMotion motion;
    PointerField pointer;
    AmbientConductor conductor;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    QGraphicsScene scene{kNotchFrame};

    ShellGeometry outline() const
    {
        return ShellGeometry::compute(motion, state.notchSize(), state.hasPhysicalNotch(), false);
    }
};

struct Case
{
    const char* name;
    std::vector<std::pair<Key, double>> axes; // where the motion stands
    // Builds the layer in the scene and brings it to the state to paint.
    std::function<QGraphicsItem*(Layer&)> build;
    bool shellLook = false; // the porcelain shell draws in its place
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QGraphicsItem* shell(Layer& l)
{
    return new ShellView(&l.motion, &l.state, &l.conductor);
}

QGraphicsItem* glow(Layer& l)
{
    return new MouthGlow(&l.motion, &l.state);
}

QGraphicsItem* rim(Layer& l)
{
    return new RimLight(&l.motion, &l.pointer, &l.state);
}

// The sheen once it has crossed `p` of the shell.
std::function<QGraphicsItem*(Layer&)> sweep(double p)
{
    return [p](Layer& l) -> QGraphicsItem* {
        auto* sweep =
            new SweepLight({.motion = &l.motion, .state = &l.state, .conductor = &l.conductor});
        sweep->fire();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sweep->on() || sweep->progress() >= p; }, 5000));
        EXPECT_TRUE(sweep->on()) << "the band still crosses";
        return sweep;
    };
}

QGraphicsItem* veilTab(Layer& l)
{
    auto* lip =
        new VeilLip({.motion = &l.motion, .state = &l.state, .veil = &l.veil, .tovoOn = true});
    l.veil.setManual(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lip->opacity() == 1; }, 5000));
    return lip;
}

std::function<QGraphicsItem*(Layer&)> photon(double sweep)
{
    return [sweep](Layer& l) -> QGraphicsItem* {
        auto* canvas = new PhotonCanvas;
        canvas->setGeometry(l.outline());
        canvas->setSweep(sweep);
        return canvas;
    };
}

QGraphicsItem* ants(Layer& l)
{
    auto* ants = new DropAnts(&l.conductor, nullptr);
    ants->setGeometry(l.outline());
    return ants;
}

QGraphicsItem* porcelain(Layer& l)
{
    auto* shell = new PorcelainShell;
    shell->setNotch(l.state.notchSize());
    shell->setShellGeometry(l.outline());
    shell->setTargeted(true);
    return shell;
}

std::vector<std::pair<Key, double>> with(std::vector<std::pair<Key, double>> axes,
                                         std::pair<Key, double> more)
{
    axes.push_back(more);
    return axes;
}

const Case kCases[] = {
    {.name = "shell_closed", .build = shell, .shellLook = true},
    {.name = "shell_open", .axes = kOpen, .build = shell, .shellLook = true},
    {.name = "shell_stretched_sideways",
     .axes = {{Key::a, 1}, {Key::stretch, 1}, {Key::ox, 30}},
     .build = shell,
     .shellLook = true},
    {.name = "mouth_glow_full_under_the_open_panel",
     .axes = with(kOpen, {Key::mouth, 1}),
     .build = glow},
    {.name = "mouth_glow_half_closed", .axes = {{Key::mouth, 0.5}}, .build = glow},
    {.name = "rim_touched_closed", .axes = {{Key::touch, 1}}, .build = rim},
    {.name = "rim_touched_open_inside_the_edge",
     .axes = with(kOpen, {Key::touch, 1}),
     .build = rim},
    {.name = "sweep_starting_closed", .build = sweep(0)},
    {.name = "sweep_mid_way_closed", .build = sweep(0.5)},
    {.name = "sweep_mid_way_open", .axes = kOpen, .build = sweep(0.5)},
    {.name = "sweep_near_its_end_open", .axes = kOpen, .build = sweep(0.9)},
    {.name = "veil_tab_closed", .build = veilTab},
    {.name = "veil_tab_open", .axes = kOpen, .build = veilTab},
    {.name = "photon_half_way_closed", .axes = {{Key::a, 1}}, .build = photon(0.5)},
    {.name = "photon_at_the_corners_closed", .axes = {{Key::a, 1}}, .build = photon(1)},
    {.name = "ants_round_the_open_shell", .axes = kOpen, .build = ants},
    {.name = "porcelain_closed", .build = porcelain},
    {.name = "porcelain_open_targeted", .axes = kOpen, .build = porcelain},
};

class ItemArea : public testing::TestWithParam<Case>
{
};

TEST_P(ItemArea, BoundsHoldAllItDraws)
{
    const Case& c = GetParam();
    Layer l;
    for (const auto& [k, v] : c.axes)
        l.motion.jump(k, v);
    QGraphicsItem* item = c.build(l);
    l.scene.addItem(item);
    const PaintedReach reach = paintedReach(*item, kNotchFrame);
    if (c.shellLook && Porcelain::on()) {
        // the porcelain shell draws in its place: this layer has neither pixels nor bounds
        EXPECT_TRUE(item->boundingRect().isEmpty());
        EXPECT_EQ(reach.inside + reach.outside, 0);
        return;
    }
    EXPECT_GT(reach.inside, 0) << "the layer draws in this state";
    EXPECT_EQ(reach.outside, 0) << "first at " << reach.firstOutside.x() << ","
                                << reach.firstOutside.y();
}

INSTANTIATE_TEST_SUITE_P(Layers, ItemArea, testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The repaints the scene asks for over 240 turns of a 120 Hz frame timer
// (2 s), each turn stepping the motion to its time, once every transition has
// ended. A clock on show may turn to the next minute meanwhile: then the
// count is taken again, once.
int repaintsAtRest(NotchScene& n)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !animating(n.scene); }, 5000))
        << "the transitions end";
    int asked = 0;
    QObject::connect(&n.scene, &QGraphicsScene::changed, &n.scene,
                     [&asked](const QList<QRectF>& rects) {
                         for (const QRectF& r : rects)
                             asked += !r.isEmpty();
                     });
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCoreApplication::processEvents();
        asked = 0;
        const int minute = QTime::currentTime().minute();
        int turns = 0;
        double t = 1000;
        QTimer frame;
        frame.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frame, &QTimer::timeout, &frame, [&] {
            t += 1.0 / 120;
            n.motion.step(t);
            ++turns;
        });
        frame.start(1000 / 120);
        EXPECT_TRUE(QTest::qWaitFor([&] { return turns >= 240; }, 20000));
        QCoreApplication::processEvents();
        if (minute == QTime::currentTime().minute())
            break;
    }
    return asked;
}

TEST(SceneAtRest, AsksForNoRepaintClosedOrOpen)
{
    {
        NotchScene closed;
        EXPECT_EQ(repaintsAtRest(closed), 0) << "closed";
    }
    NotchScene open;
    open.state.setExpanded(true);
    for (const auto& [k, v] : kOpen)
        open.motion.jump(k, v);
    EXPECT_EQ(repaintsAtRest(open), 0) << "open";
}

} // namespace
