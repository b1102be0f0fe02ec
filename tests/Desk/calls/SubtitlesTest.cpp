#include "Desk/calls/Subtitles.h"

#include "Desk/calls/SubtitlePanel.h"
#include "Desk/calls/views/SubtitleView.h"
#include "base/Defaults.h"
#include "fakes/FakeTranslator.h"
#include "fakes/FakeWorkQueue.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilShyPanel.h"
#include "support/Render.h"

#include <QCoreApplication>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A translator that notes when each translation starts, and of what.
class Recording final : public Translator
{
public:
    Recording(Translator& inner, const FakeWorkQueue& queue)
        : m_inner(inner)
        , m_queue(queue)
    {}
    std::vector<std::pair<double, QString>> starts;

    void installed(const QString& from, const QString& to, QObject* context,
                   std::function<void(bool)> done) override
    {
        m_inner.installed(from, to, context, std::move(done));
    }
    void translate(const QString& text, const QString& from, const QString& to, QObject* context,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        starts.emplace_back(m_queue.now, text);
        m_inner.translate(text, from, to, context, std::move(done));
    }

private:
    Translator& m_inner;
    const FakeWorkQueue& m_queue;
};

// The subtitles on a queue the test moves, with a translator that answers
// when told, and the panel's shows and hides counted.
struct SubtitlesRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeWorkQueue queue;
    FakeTranslator translator;
    Recording recording{translator, queue};
    std::vector<NotePill> pills;
    int shows = 0;
    int hides = 0;
    bool useFake = true;

    std::unique_ptr<Subtitles> make()
    {
        return std::make_unique<Subtitles>(Subtitles::Services{
            .settings = settings.get(),
            .translator = useFake ? &recording : nullptr,
            .queue = &queue,
            .clock = [this] { return queue.now; },
            .offer = [this](const NotePill& p, double) { pills.push_back(p); },
            .show = [this] { ++shows; },
            .hide = [this] { ++hides; },
        });
    }
};

QString words(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("w%1").arg(i);
    return out.join(QLatin1Char(' '));
}

TEST(Subtitles, PartialsAreTranslatedAtMostEvery09SecondsAndAFinalAtOnce)
{
    SubtitlesRig rig;
    rig.settings->set(QStringLiteral("calls.subtitlesTo"), QStringLiteral("en"));
    auto subtitles = rig.make();
    subtitles->begin(QStringLiteral("fr"));
    ASSERT_EQ(rig.translator.pending(), 1u); // the pair's status
    rig.translator.answerOne();
    ASSERT_TRUE(subtitles->translating());

    // a partial every 0.2 s for 3 s, each answered at once
    for (int i = 1; i <= 15; ++i) {
        rig.queue.advance(0.2);
        subtitles->heard(words(1, i), false);
        rig.translator.answerAll();
    }
    const auto& starts = rig.recording.starts;
    ASSERT_EQ(starts.size(), 4u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i].first - starts[i - 1].first, Subtitles::every, 1e-6) << i;
    // the first at once, then each of the newest text when the wait ran out
    EXPECT_EQ(starts[0].second, QStringLiteral("w1"));
    EXPECT_EQ(starts[1].second, words(1, 5));
    EXPECT_EQ(starts[3].second, words(1, 14));
    EXPECT_EQ(subtitles->line(), QStringLiteral("[en] ") + words(1, 14));
    // a final one is not held back by the 0.9 s
    rig.queue.advance(0.1);
    subtitles->heard(QStringLiteral("the end"), true);
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_NEAR(starts[4].first, 3.1, 1e-6);
    rig.translator.answerOne();
    EXPECT_EQ(subtitles->line(), QStringLiteral("[en] the end"));
    EXPECT_TRUE(rig.pills.empty());
}

TEST(Subtitles, TextsDuringATranslationWaitAsTheNewestOne)
{
    SubtitlesRig rig;
    rig.settings->set(QStringLiteral("calls.subtitlesTo"), QStringLiteral("en"));
    auto subtitles = rig.make();
    subtitles->begin(QStringLiteral("ar"));
    rig.translator.answerOne();
    subtitles->heard(QStringLiteral("one"), true);
    ASSERT_TRUE(subtitles->busy());
    subtitles->heard(QStringLiteral("one two"), false);
    subtitles->heard(QStringLiteral("one two three"), true);
    EXPECT_EQ(rig.translator.pending(), 1u); // nothing starts while one is under way
    rig.queue.advance(0.3);
    rig.translator.answerOne();
    EXPECT_EQ(subtitles->line(), QStringLiteral("[en] one"));
    // the pending one waits for 0.9 s after the previous start
    EXPECT_EQ(rig.translator.pending(), 0u);
    rig.queue.advance(0.5);
    EXPECT_EQ(rig.translator.pending(), 0u);
    rig.queue.advance(0.1);
    ASSERT_EQ(rig.translator.pending(), 1u);
    rig.translator.answerOne();
    EXPECT_EQ(subtitles->line(), QStringLiteral("[en] one two three"));

    // an error keeps the line
    rig.translator.fails = true;
    subtitles->heard(QStringLiteral("lost"), true);
    rig.translator.answerAll();
    EXPECT_EQ(subtitles->line(), QStringLiteral("[en] one two three"));
    EXPECT_FALSE(subtitles->busy());
}

TEST(Subtitles, ThePanelHidesAfterSixQuietSecondsAndAtTheEnd)
{
    SubtitlesRig rig;
    auto subtitles = rig.make();
    subtitles->begin(QStringLiteral("fr")); // "fr" to "fr": the transcript itself
    EXPECT_EQ(rig.translator.pending(), 0u);
    subtitles->heard(words(1, 30), false);
    EXPECT_EQ(rig.shows, 1);
    EXPECT_EQ(subtitles->line(), QStringLiteral("… ") + words(9, 30));
    rig.queue.advance(5);
    subtitles->heard(QStringLiteral("encore"), true);
    rig.queue.advance(5.9);
    EXPECT_EQ(rig.hides, 0);
    rig.queue.advance(0.1);
    EXPECT_EQ(rig.hides, 1);
    subtitles->heard(QStringLiteral("again"), false);
    EXPECT_EQ(rig.shows, 3);
    subtitles->end();
    EXPECT_EQ(rig.hides, 2);
    EXPECT_TRUE(subtitles->line().isEmpty());
    rig.queue.advance(10); // the cancelled hide never runs
    EXPECT_EQ(rig.hides, 2);
}

TEST(Subtitles, WithNoTranslatorInstalledOneAmberPillPerCall)
{
    SubtitlesRig rig;
    rig.useFake = false;
    auto subtitles = rig.make();
    for (int call = 1; call <= 2; ++call) {
        subtitles->begin(QStringLiteral("ar"));
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            subtitles->heard(QStringLiteral("marhaba %1").arg(i), i == 4);
        QCoreApplication::processEvents();
        ASSERT_EQ(rig.pills.size(), std::size_t(call));
        EXPECT_EQ(subtitles->line(), QStringLiteral("marhaba 4")); // untranslated
        subtitles->end();
    }
    const NotePill& pill = rig.pills.back();
    EXPECT_EQ(pill.id, QStringLiteral("subtitles"));
    EXPECT_EQ(pill.title, QStringLiteral("Arabic → French isn't downloaded"));
    EXPECT_EQ(pill.line, QStringLiteral("No translator is installed on this computer"));
    EXPECT_EQ(pill.tint, NotePill::Tint::amber);
    // a status that lands after the call ended says nothing
    subtitles->begin(QStringLiteral("en"));
    subtitles->end();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.pills.size(), 2u);
}

// The real panel over a veil of the test's own.
TEST(SubtitlePanel, HidesWhileOthersSeeTheScreenOnly)
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    SubtitlePanel::shared().links().veil = &veil;
    SubtitlePanel::shared().show();
    QWidget* panel = SubtitlePanel::shared().panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    struct Row
    {
        const char* name;
        VeilReasons reasons;
        bool visible;
    };
    const Row rows[] = {
        {"a meeting's microphone", {VeilReason::meetingMic(QStringLiteral("Zoom"))}, true},
        {"the camera", {VeilReason{VeilReason::Kind::camera}}, true},
        {"a recorder", {VeilReason::recorder(QStringLiteral("OBS"))}, false},
        {"none again", {}, true},
        {"a mirror", {VeilReason::mirroring()}, false},
        {"a screen watcher and the mic",
         {VeilReason{VeilReason::Kind::screenWatcher},
          VeilReason::meetingMic(QStringLiteral("Zoom"))},
         false},
        {"the lock", {VeilReason{VeilReason::Kind::locked}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        veil.external(QStringLiteral("test"), row.reasons);
        EXPECT_EQ(panel->isVisible(), row.visible);
    }
    // shown while seen: held back, then brought back
    veil.external(QStringLiteral("test"), {VeilReason::recorder(QStringLiteral("OBS"))});
    SubtitlePanel::shared().orderOut();
    SubtitlePanel::shared().show();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(SubtitlePanel::shared().heldBack());
    veil.external(QStringLiteral("test"), {});
    EXPECT_TRUE(panel->isVisible());
    // hidden by the silence: the veil's end does not bring it back
    SubtitlePanel::shared().orderOut();
    veil.external(QStringLiteral("test"), {VeilReason::mirroring()});
    veil.external(QStringLiteral("test"), {});
    EXPECT_FALSE(panel->isVisible());
    SubtitlePanel::shared().links().veil = nullptr;
}

TEST(SubtitlePanel, SitsCentredEightPointsUnderTheTopBar)
{
    EXPECT_EQ(SubtitlePanel::shared().origin(QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)),
              QPoint(650, 40));
    EXPECT_EQ(SubtitlePanel::shared().origin(QRect(1920, 0, 1280, 800), QRect(1920, 0, 1280, 800)),
              QPoint(2250, 8));
}

int lines(const QString& text)
{
    QTextLayout layout(text, SubtitleView::font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++n)
        line.setLineWidth(SubtitleView::kWidth - 2 * SubtitleView::kPadding);
    layout.endLayout();
    return n;
}

TEST(SubtitleView, ALongLineKeepsItsLastTwoLinesAfterAnEllipsis)
{
    const QString text = QStringLiteral(
        "Alors pour la livraison du troisième étage on avait dit fin mars, mais le fournisseur "
        "des fenêtres nous a prévenus hier qu'il aurait deux semaines de retard, donc je pense "
        "qu'il faut prévenir les acheteurs dès maintenant et leur proposer une visite en avril");
    ASSERT_GT(lines(text), 2);
    const double width = SubtitleView::kWidth - 2 * SubtitleView::kPadding;
    const QString shown = SubtitleView::fitted(text, SubtitleView::font(), width);
    ASSERT_TRUE(shown.startsWith(QStringLiteral("…")));
    EXPECT_TRUE(text.endsWith(shown.mid(1)));
    EXPECT_EQ(lines(shown), 2);
    // one more character of the head would not fit
    const QString longer = QStringLiteral("…") + text.right(shown.size());
    EXPECT_GT(lines(longer), 2);
    EXPECT_EQ(SubtitleView::fitted(QStringLiteral("Bonjour"), SubtitleView::font(), width),
              QStringLiteral("Bonjour"));

    SubtitlesRig rig;
    auto subtitles = rig.make();
    SubtitleView view(*subtitles);
    EXPECT_EQ(view.shown(), QStringLiteral("…")); // nothing heard yet
    rig.settings->set(QStringLiteral("calls.subtitlesTo"), QStringLiteral("fr"));
    subtitles->begin(QStringLiteral("fr"));
    subtitles->heard(text, false);
    EXPECT_EQ(view.shown(), SubtitleView::fitted(subtitles->line(), SubtitleView::font(), width));
    const QImage image = paintAt2(view, QColor(236, 236, 236));
    EXPECT_TRUE(keepRender(image, QStringLiteral("subtitle-band")));
    // the band is dark and the words are white
    EXPECT_GT(countNear(image, QColor(43, 43, 43), image.rect(), 20), image.width() * 40);
    EXPECT_GT(countNear(image, Qt::white, image.rect(), 30), 500);
}

} // namespace
