#include "cards/views/AlertBand.h"

#include "Tovo/lens/LensPresenter.h"
#include "cards/views/TovoPillView.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/PillModel.h"
#include "ui/Font.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using Key = NotchMotion::Key;

NotePill note(NotePill::Action action)
{
    NotePill n;
    n.title = QStringLiteral("Deploy finished");
    n.line = QStringLiteral("ombry-web · production");
    n.symbol = QStringLiteral("checkmark.circle.fill");
    n.action = action;
    return n;
}

struct AlertBandRig
{
    QGraphicsScene scene{0, 0, 640, 384};
    NotchMotion motion;
    NotchState state;
    PillModel band;
    int taps = 0;
    bool veiled = false;
    AlertBand* view = nullptr;

    AlertBandRig()
    {
        view = new AlertBand({.motion = &motion,
                              .state = &state,
                              .band = &band,
                              .veiled = [this] { return veiled; },
                              .tap = [this] { ++taps; }});
        scene.addItem(view);
        motion.jump(Key::pk, 1);
        motion.jump(Key::pkText, 200);
    }
    void show(const PillContent& pill)
    {
        band.setContent(pill);
        band.setLast(pill);
    }
    // A press and release at the band's centre, as the hosting view forwards them.
    bool click()
    {
        const QPointF at = view->mapToScene(view->boundingRect().center());
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setScenePos(at);
        press.setPos(view->mapFromScene(at));
        press.setAccepted(false);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        release.setScenePos(at);
        release.setPos(view->mapFromScene(at));
        QCoreApplication::sendEvent(&scene, &press);
        const bool taken = press.isAccepted() && scene.mouseGrabberItem() == view;
        QCoreApplication::sendEvent(&scene, &release);
        return taken;
    }
};

TEST(AlertBand, AnActionablePillTakesTheTapAndOthersLetItThrough)
{
    AlertBandRig rig;
    rig.show(PillContent(note(NotePill::Action::copy(QStringLiteral("x")))));
    ASSERT_TRUE(rig.view->isVisible());
    EXPECT_TRUE(rig.view->takesClicks());
    EXPECT_TRUE(rig.click());
    EXPECT_EQ(rig.taps, 1);

    rig.show(PillContent(note({})));
    EXPECT_FALSE(rig.view->takesClicks());
    EXPECT_TRUE(rig.view->shape().isEmpty());
    EXPECT_FALSE(rig.click());
    EXPECT_EQ(rig.taps, 1);
}

TEST(AlertBand, TheExitKeepsTheLastPillButAnswersNoTap)
{
    AlertBandRig rig;
    rig.show(PillContent(note(NotePill::Action::copy(QStringLiteral("x")))));
    rig.band.setContent(std::nullopt); // dismissed: the band slides in with it
    ASSERT_TRUE(rig.view->face());
    EXPECT_EQ(rig.view->face()->title, QStringLiteral("Deploy finished"));
    EXPECT_TRUE(rig.view->isVisible());
    EXPECT_FALSE(rig.view->takesClicks());
    EXPECT_FALSE(rig.click());

    rig.motion.jump(Key::pk, 0);
    EXPECT_FALSE(rig.view->isVisible());
    rig.motion.jump(Key::pk, 1);
    rig.band.setLast(std::nullopt);
    EXPECT_FALSE(rig.view->face());
    EXPECT_FALSE(rig.view->isVisible());
}

TEST(AlertBand, QuietHidesItAndTheVeilMasksItsWords)
{
    AlertBandRig rig;
    ReplyDTO reply;
    reply.client = QStringLiteral("Nadia Haddad");
    reply.type = QStringLiteral("text");
    reply.text = QStringLiteral("Is the flat on the third floor still free?");
    rig.show(PillContent(reply));
    ASSERT_TRUE(rig.view->face());
    const QString plain = rig.view->face()->title + rig.view->face()->line;
    EXPECT_TRUE(plain.contains(QStringLiteral("Nadia")));

    rig.veiled = true;
    rig.show(PillContent(note({})));
    rig.show(PillContent(reply));
    ASSERT_TRUE(rig.view->face());
    const QString masked = rig.view->face()->title + rig.view->face()->line;
    EXPECT_FALSE(masked.contains(QStringLiteral("Nadia")));
    EXPECT_FALSE(masked.contains(QStringLiteral("third floor")));

    rig.state.setQuiet(true);
    EXPECT_FALSE(rig.view->isVisible());
    rig.state.setQuiet(false);
    EXPECT_TRUE(rig.view->isVisible());

    // and it draws its words in the band under the notch
    QImage image(640, 384, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    rig.scene.render(&p, QRectF(0, 0, 640, 384), QRectF(0, 0, 640, 384));
    p.end();
    int lit = 0;
    const QRect band = rig.view->boundingRect().toAlignedRect();
    for (int y = band.top(); y < band.bottom(); ++y)
        for (int x = band.left(); x < band.right(); ++x)
            lit += qRed(image.pixel(x, y)) > 128;
    EXPECT_GT(lit, 50);
}

// A line longer than the band's room wraps under the title instead of losing
// its end; only what two rows cannot hold is cut.
TEST(AlertBand, ALongLineWrapsRatherThanLoseItsEnd)
{
    const QString hangUp =
        QStringLiteral("Turn on accessibility in the desktop settings, then tap again");
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious");
    const QFontMetricsF fm(Font::ui(11, Font::Weight::medium));
    struct Case
    {
        const char* name;
        QString line;
        double width;
        qsizetype rows;
        bool whole; // every word kept
    };
    const Case cases[] = {
        {"fits_in_one", QStringLiteral("tap to unmute"), 294, 1, true},
        {"wraps_into_two", hangUp, 294, 2, true},
        {"three_rows_cut_at_the_end", hangUp, 100, 2, false},
        {"a_word_wider_than_the_row", word, fm.horizontalAdvance(word) / 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList rows = AlertRules::lineRows(c.line, c.width);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.join(u' ') == c.line, c.whole);
        for (const QString& row : rows)
            EXPECT_LE(fm.horizontalAdvance(row), c.width);
    }

    // the band draws both rows in its room under the notch
    AlertBandRig rig;
    NotePill pill = note({});
    pill.title = QStringLiteral("Hanging up needs Accessibility");
    pill.line = hangUp;
    rig.show(PillContent(pill));
    ASSERT_TRUE(rig.view->face());
    rig.motion.jump(Key::pkText, AlertRules::textWidth(*rig.view->face()));
    QImage image(640, 384, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    rig.scene.render(&p, QRectF(0, 0, 640, 384), QRectF(0, 0, 640, 384));
    p.end();
    const QRect band = rig.view->boundingRect().toAlignedRect();
    // a single line under the title ends above this strip; a second row fills it
    const int strip = int(rig.state.notchSize().height()) + 45;
    int lit = 0;
    for (int y = strip; y < strip + 6; ++y)
        for (int x = band.left(); x < band.right(); ++x)
            lit += qRed(image.pixel(x, y)) > 100;
    EXPECT_GT(lit, 20);
}

// The lens pill's face carries the lens's own peek line, masked under the veil.
TEST(AlertBand, TheLensPillShowsThePeekLine)
{
    const LensQuery asked{.kind = LensQuery::Kind::name, .q = QStringLiteral("Nadia Haddad")};
    auto& lensLine = TovoPillRow::texts().lensLine;
    const auto restore = qScopeGuard([&lensLine, kept = lensLine] { lensLine = kept; });
    lensLine = [asked](bool veiled) { return LensPresenter::peek(WhoDTO{}, asked, veiled); };
    AlertBandRig rig;
    rig.show(PillContent(LensPill{}));
    ASSERT_TRUE(rig.view->face());
    EXPECT_EQ(rig.view->face()->title, QStringLiteral("No buyer found for “Nadia Haddad”"));
    EXPECT_GT(AlertRules::textWidth(*rig.view->face()), 100);

    rig.veiled = true;
    rig.show(PillContent(note({})));
    rig.show(PillContent(LensPill{}));
    ASSERT_TRUE(rig.view->face());
    EXPECT_EQ(rig.view->face()->title, QStringLiteral("No buyer found for “N.H.”"));
}

} // namespace
