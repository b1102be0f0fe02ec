#include "light/Ambience.h"

#include "light/PaletteEngine.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>

namespace {

QImage cover(const QColor& colour)
{
    QImage image(32, 32, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

// The animator and the executor held in the test's hands: nothing finishes
// until the test says so.
struct AmbienceRig
{
    struct Job
    {
        std::function<PaletteSpec()> work;
        std::function<void(const PaletteSpec&)> done;
    };
    std::deque<Job> jobs;
    std::deque<std::function<void()>> blooms; // completions, oldest first
    int extractions = 0;
    bool holdJobs = false;
    bool holdBlooms = false;

    std::unique_ptr<Ambience> make()
    {
        auto animator = [this](QObject*, const MT::Anim&, std::function<void(double)> progress,
                               std::function<void()> done) {
            progress(1);
            if (holdBlooms)
                blooms.push_back(std::move(done));
            else
                done();
        };
        auto executor = [this](QObject*, std::function<PaletteSpec()> work,
                               std::function<void(const PaletteSpec&)> done) {
            ++extractions;
            if (holdJobs)
                jobs.push_back({std::move(work), std::move(done)});
            else
                done(work());
        };
        return std::make_unique<Ambience>(animator, executor);
    }
    void runJob(size_t i)
    {
        Job job = jobs[i];
        jobs.erase(jobs.begin() + long(i));
        job.done(job.work());
    }
};

const QImage kRed = cover(QColor(210, 50, 40));
const QImage kBlue = cover(QColor(40, 80, 220));
const QImage kGreen = cover(QColor(40, 190, 70));

TEST(Ambience, TheSixtyFifthKeyEvictsTheFirstDespiteAHit)
{
    AmbienceRig rig;
    auto ambience = rig.make();
    for (int i = 0; i < 64; ++i)
        ambience->ingest(kRed, QStringLiteral("k%1").arg(i));
    ASSERT_EQ(rig.extractions, 64);
    ambience->ingest(QImage(), QStringLiteral("k0")); // a hit, which saves nothing
    EXPECT_FALSE(ambience->palette().isMono);
    EXPECT_EQ(rig.extractions, 64);

    ambience->ingest(kRed, QStringLiteral("k64"));
    ambience->ingest(QImage(), QStringLiteral("k0"));
    EXPECT_EQ(ambience->palette(), Palette::neutral());
    EXPECT_EQ(ambience->key(), QStringLiteral("k0"));
    ambience->ingest(QImage(), QStringLiteral("k1"));
    EXPECT_EQ(ambience->palette().spec, PaletteEngine::extract(kRed, QStringLiteral("k1")));
}

TEST(Ambience, ALateAnswerIsCachedNotShown)
{
    AmbienceRig rig;
    rig.holdJobs = true;
    auto ambience = rig.make();
    ambience->ingest(kRed, QStringLiteral("A"));
    ambience->ingest(kBlue, QStringLiteral("B"));
    ASSERT_EQ(rig.jobs.size(), 2u);
    rig.runJob(1); // B first
    rig.runJob(0); // then A, too late to be shown
    const PaletteSpec blue = PaletteEngine::extract(kBlue, QStringLiteral("B"));
    EXPECT_EQ(ambience->palette().spec, blue);
    EXPECT_EQ(ambience->key(), QStringLiteral("B"));

    ambience->ingest(QImage(), QStringLiteral("A"));
    EXPECT_EQ(rig.extractions, 2);
    EXPECT_EQ(ambience->palette().spec, PaletteEngine::extract(kRed, QStringLiteral("A")));
}

TEST(Ambience, ThreeChangesInOneBloomEndWithTheLast)
{
    AmbienceRig rig;
    rig.holdBlooms = true;
    auto ambience = rig.make();
    ambience->ingest(kRed, QStringLiteral("r"));
    ambience->ingest(kBlue, QStringLiteral("b"));
    ambience->ingest(kGreen, QStringLiteral("g"));
    EXPECT_EQ(ambience->bloomStarts(), 1);
    EXPECT_EQ(ambience->previous(), Palette::neutral());
    ASSERT_TRUE(ambience->bloomTo());
    EXPECT_EQ(*ambience->bloomTo(), ambience->palette());
    ASSERT_EQ(rig.blooms.size(), 3u);

    rig.blooms[0]();
    rig.blooms[1]();
    EXPECT_TRUE(ambience->bloomTo()) << "a superseded run ended the bloom";
    EXPECT_EQ(ambience->previous(), Palette::neutral());

    rig.blooms[2]();
    EXPECT_FALSE(ambience->bloomTo());
    EXPECT_EQ(ambience->bloom(), 0);
    EXPECT_EQ(ambience->previous(), ambience->palette());
    EXPECT_EQ(ambience->palette().spec, PaletteEngine::extract(kGreen, QStringLiteral("g")));
}

TEST(Ambience, ABloomRestartAnimatesToAChangedEnd)
{
    auto animator = [&](QObject*, const MT::Anim&, std::function<void(double)> progress,
                        std::function<void()>) { progress(1); };
    Ambience ambience(animator, Ambience::immediateExecutor());
    ambience.ingest(kRed, QStringLiteral("r"));
    const double first = ambience.bloom();
    ambience.ingest(kBlue, QStringLiteral("b"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(ambience.bloom(), 0.9999); // a real change, so the bloom runs again
    EXPECT_EQ(ambience.bloomStarts(), 1);
}

TEST(Ambience, ReducedMotionCrossfadesWithoutABloom)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    AmbienceRig rig;
    auto ambience = rig.make();
    ambience->ingest(kRed, QStringLiteral("r"));
    MT::resetForSelfTest(MT::Temperament::lively, false);
    EXPECT_EQ(ambience->previous(), Palette::neutral());
    EXPECT_FALSE(ambience->bloomTo());
    EXPECT_EQ(ambience->bloom(), 0);
    EXPECT_EQ(ambience->bloomStarts(), 0);
    EXPECT_TRUE(rig.blooms.empty());
    EXPECT_EQ(ambience->palette().spec, PaletteEngine::extract(kRed, QStringLiteral("r")));
}

TEST(Ambience, AnEqualPaletteChangesOnlyTheKey)
{
    int animations = 0;
    auto animator = [&](QObject*, const MT::Anim&, std::function<void(double)>,
                        std::function<void()>) { ++animations; };
    Ambience ambience(animator, Ambience::immediateExecutor());
    QSignalSpy changed(&ambience, &Ambience::changed);
    QSignalSpy key(&ambience, &Ambience::keyChanged);
    // a grey cover gives the mono palette, which is the neutral one in force
    ambience.ingest(cover(QColor(128, 128, 128)), QStringLiteral("grey"));
    EXPECT_EQ(ambience.key(), QStringLiteral("grey"));
    EXPECT_EQ(key.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(animations, 0);
    EXPECT_EQ(ambience.bloomStarts(), 0);
    EXPECT_FALSE(ambience.bloomTo());
}

TEST(Ambience, TheEmptyKeyIsNeutralWhateverTheImage)
{
    AmbienceRig rig;
    auto ambience = rig.make();
    ambience->ingest(kRed, QStringLiteral("r"));
    ASSERT_FALSE(ambience->palette().isMono);
    ambience->ingest(kBlue, QString());
    EXPECT_EQ(ambience->palette(), Palette::neutral());
    EXPECT_EQ(ambience->key(), QString());
    EXPECT_EQ(rig.extractions, 1);
}

TEST(Ambience, TheThreadPoolAnswersOnTheGuiThread)
{
    Ambience live;
    QThread* answeredOn = nullptr;
    QObject::connect(&live, &Ambience::paletteChanged, &live,
                     [&] { answeredOn = QThread::currentThread(); });
    live.ingest(kRed, QStringLiteral("r"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !live.palette().isMono; }, 10000));
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

} // namespace
