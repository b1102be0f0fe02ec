#include "privacy/CameraMirror.h"

#include "fakes/FakeMirrorCamera.h"
#include "fakes/FakeWorkQueue.h"
#include "privacy/views/MirrorView.h"
#include "support/ModuleProbe.h"
#include "support/Until.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The mirror on a fake camera, a queue the test moves and its pills caught.
struct CameraMirrorRig
{
    FakeMirrorCamera camera;
    FakeWorkQueue queue;
    bool call = false;
    std::vector<std::pair<NotePill, double>> pills;
    int refreshes = 0;
    CameraMirror mirror{{.camera = camera,
                         .queue = queue,
                         .callUnderWay = [this] { return call; },
                         .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
                         .stageRefresh = [this] { ++refreshes; }}};

    bool panelShown() const { return mirror.panel() && mirror.panel()->isVisible(); }
};

NotePill mirrorPill(const char* title, const char* line, NotePill::Tint tint)
{
    return {.id = "mirror",
            .title = title,
            .line = line,
            .symbol = "camera.fill",
            .tint = tint,
            .action = NotePill::Action::of(NotePill::Action::Kind::none),
            .rank = 1,
            .keepText = true};
}

TEST(CameraMirror, EachRefusalLeavesItOffWithItsPill)
{
    struct Case
    {
        const char* name;
        std::optional<QString> input = QStringLiteral("/dev/video0");
        bool mayOpen = true;
        bool inputMade = true;
        bool call = false;
        bool busy = false; // the camera fails once started
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {.name = "node_refused",
         .mayOpen = false,
         .call = true,
         .title = "Camera not allowed",
         .line = "This account may not open the camera"},
        {.name = "during_a_call",
         .call = true,
         .title = "Not during a call",
         .line = "The call is using the microphone"},
        {.name = "no_video_input",
         .input = std::nullopt,
         .title = "No camera",
         .line = "No camera is connected"},
        {.name = "input_not_made",
         .inputMade = false,
         .title = "No camera",
         .line = "No camera is connected"},
        {.name = "held_by_another_program",
         .busy = true,
         .title = "Camera busy",
         .line = "Another app holds the camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraMirrorRig rig;
        rig.camera.input = c.input;
        rig.camera.mayOpen = c.mayOpen;
        rig.camera.inputMade = c.inputMade;
        rig.call = c.call;
        rig.mirror.start();
        if (c.busy)
            rig.camera.fail();
        EXPECT_FALSE(rig.mirror.running());
        EXPECT_FALSE(rig.panelShown());
        EXPECT_FALSE(rig.camera.streaming);
        ASSERT_EQ(rig.pills.size(), 1u);
        EXPECT_EQ(rig.pills[0].first, mirrorPill(c.title, c.line, NotePill::Tint::amber));
        EXPECT_EQ(rig.pills[0].second, 5);
    }
}

TEST(CameraMirror, ToggleOffAndClickStopWithoutPill)
{
    CameraMirrorRig rig;
    rig.mirror.toggle();
    ASSERT_TRUE(rig.mirror.running());
    EXPECT_TRUE(rig.panelShown());
    EXPECT_TRUE(rig.camera.streaming);
    EXPECT_EQ(rig.refreshes, 1);
    rig.mirror.toggle();
    EXPECT_FALSE(rig.mirror.running());
    EXPECT_FALSE(rig.panelShown());
    EXPECT_FALSE(rig.camera.streaming);
    EXPECT_EQ(rig.refreshes, 2);

    rig.mirror.start();
    QTest::mouseClick(rig.mirror.panel(), Qt::LeftButton, {}, QPoint(130, 85));
    EXPECT_FALSE(rig.mirror.running());
    // a stop with a reason while off says nothing either
    rig.mirror.stop(QStringLiteral("a call started"));
    EXPECT_TRUE(rig.pills.empty());
    // the stops cancelled their 5-minute stops
    rig.queue.advance(600);
    EXPECT_TRUE(rig.pills.empty());
}

TEST(CameraMirror, StopsItselfAfterFiveMinutes)
{
    CameraMirrorRig rig;
    rig.mirror.start();
    rig.queue.advance(299.9);
    EXPECT_TRUE(rig.mirror.running());
    rig.queue.advance(0.2);
    EXPECT_FALSE(rig.mirror.running());
    EXPECT_FALSE(rig.camera.streaming);
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].first, mirrorPill("Mirror off", "5 minutes", NotePill::Tint::plain));
}

TEST(CameraMirror, PanelReusedAtTheSamePlaceUnderTheNotch)
{
    CameraMirrorRig rig;
    const MirrorAnchor anchor{.screen = QRectF(0, 0, 1920, 1080), .strut = 28, .notchHeight = 32};
    rig.mirror.anchor = [&anchor] { return anchor; };
    rig.mirror.start();
    MirrorView* first = rig.mirror.panel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->geometry(), QRect(830, 42, 260, 170));
    rig.mirror.stop(std::nullopt);
    rig.mirror.start();
    EXPECT_EQ(rig.mirror.panel(), first);
    EXPECT_EQ(first->geometry(), QRect(830, 42, 260, 170));

    // a strut taller than the notch pushes it down; a second screen's own frame counts
    EXPECT_EQ(CameraMirror::place(
                  {.screen = QRectF(1920, 0, 2560, 1440), .strut = 48, .notchHeight = 32}),
              QRect(3070, 58, 260, 170));
}

TEST(CameraMirror, PictureIsMirroredAndFillsThePanel)
{
    CameraMirrorRig rig;
    rig.mirror.start();
    // a wide picture, red on its left and blue on its right
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(200, 0, 200, 100, Qt::blue);
    rig.camera.push(picture);
    const QImage shown = rig.mirror.panel()->grab().toImage();
    // the height is filled (no black band) and left and right are swapped
    EXPECT_EQ(shown.pixelColor(40, 85), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(220, 85), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(100, 5), QColor(Qt::blue));
    rig.mirror.stop(std::nullopt);
    EXPECT_FALSE(rig.mirror.panel()->hasPicture());
}

// The system backend, its module loaded with the first start: without a
// camera, or without the module, the mirror says there is no camera.
struct SystemMirrorRig
{
    std::unique_ptr<MirrorCamera> camera = MirrorCamera::createSystem();
    FakeWorkQueue queue;
    std::vector<NotePill> pills;
    CameraMirror mirror{{.camera = *camera,
                         .queue = queue,
                         .callUnderWay = [] { return false; },
                         .offer = [this](const NotePill& p, double) { pills.push_back(p); },
                         .stageRefresh = [] {}}};
};

TEST(CameraMirror, WithoutACameraTheSystemBackendSaysNoCamera)
{
    SystemMirrorRig rig;
    EXPECT_FALSE(moduleMapped("multimedia"));
    bool ready = false;
    rig.camera->whenReady([&] { ready = true; });
    ASSERT_TRUE(until([&] { return ready; }));
    EXPECT_TRUE(moduleMapped("multimedia"));
    if (rig.camera->defaultInput())
        GTEST_SKIP() << "this machine has a camera";
    rig.mirror.start();
    EXPECT_FALSE(rig.mirror.running());
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].title, "No camera");
}

TEST(CameraMirror, WithoutItsModuleTheSystemBackendSaysNoCamera)
{
    ModulesAbsent absent;
    SystemMirrorRig rig;
    rig.mirror.start();
    rig.mirror.start(); // a second start while the first waits adds nothing
    ASSERT_TRUE(until([&] { return !rig.pills.empty(); }));
    EXPECT_FALSE(rig.mirror.running());
    EXPECT_EQ(rig.pills[0].title, "No camera");
    EXPECT_EQ(rig.pills.size(), 1u);
    EXPECT_FALSE(moduleMapped("multimedia"));
}

} // namespace
