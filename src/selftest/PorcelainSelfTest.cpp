#include "selftest/PorcelainSelfTest.h"

#include "base/Format.h"
#include "base/Log.h"
#include "media/views/PeekBand.h"
#include "notch/NotchMotion.h"
#include "notch/PorcelainShell.h"
#include "ui/Porcelain.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <cmath>

namespace PorcelainSelfTest {
namespace {

using Font::Weight;
using Porcelain::Tone;

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9;
}

QString lookName()
{
    if (Porcelain::on())
        return QStringLiteral("PORCELAIN (ivory)");
    if (Porcelain::outfitStyle())
        return QStringLiteral("D (black, Outfit, coral lens)");
    if (Porcelain::classic())
        return QStringLiteral("CLASSIC");
    return QStringLiteral("NOIR (black, SF Pro, one coral)");
}

void closedCut(const SelfTest::Reporter& check)
{
    const QRectF cut = PorcelainShell::cut(QSizeF(200, 32), 0);
    check(QStringLiteral("porcelain · closed is the black notch alone"), cut.width() == 212,
          QStringLiteral("reveal 0, cut ") + Format::shortest(cut.width()) + QStringLiteral(" pt"));
}

void openDrop(const SelfTest::Reporter& check)
{
    const QRectF panel(60, 0, 520, 152);
    const QRectF body = PorcelainShell::scaled(panel, PorcelainShell::bodyScale(1),
                                               PorcelainShell::pivot(ShellGeometry{}));
    const QRectF cut = PorcelainShell::cut(QSizeF(200, 32), 1);
    const bool bodyOk = near(body.y(), 0) && near(body.width(), 442) &&
                        near(body.height(), 129.2) && near(body.center().x(), 320);
    const bool cutOk = cut == QRectF(218, 0, 204, 32) && near(cut.center().x(), 320);
    check(QStringLiteral("porcelain · open: from the top edge, 85 % of the drop"), bodyOk && cutOk,
          Format::str("%.0f × %.0f, cut %.0f", body.width(), body.height(), cut.width()));
}

// The band a track peek or a pill hangs under the notch: the porcelain body
// shows whole behind it, and its words are drawn in ink, not in white.
void banner(const SelfTest::Reporter& check)
{
    const QSizeF notch(200, 32);
    NotchMotion motion;
    motion.jump(NotchMotion::Key::pk, 1);
    const ShellGeometry g = ShellGeometry::compute(motion, notch, false, false);
    const double band = g.height - notch.height();
    const bool body = PorcelainShell::reveal(g, notch) == 1;
    const bool words = PeekBand::layout(notch, 0, 0).text.height() == band &&
                       Color::onShell(true) == Porcelain::ink() &&
                       Color::onShell(false) == QColor(Qt::white);
    check(QStringLiteral("porcelain · the banner is porcelain"), body && words,
          Format::str("band %.1f pt", band));
}

void toneOrder(const SelfTest::Reporter& check)
{
    using In = Porcelain::ToneInputs;
    const bool ok =
        Porcelain::tone(In{.call = true, .timer = true, .meeting = true, .playing = true}) ==
            Tone::call &&
        Porcelain::tone(In{.timer = true, .meeting = true, .playing = true}) == Tone::timer &&
        Porcelain::tone(In{.meeting = true, .playing = true}) == Tone::meeting &&
        Porcelain::tone(In{.playing = true}) == Tone::playing && !Porcelain::tone(In{}).has_value();
    check(QStringLiteral("porcelain · the drop's colour order"), ok,
          QStringLiteral("call › timer › meeting › music › none"));
}

// Only a copy that runs from an application bundle carries the faces.
void bundledFaces(const SelfTest::Reporter& check)
{
    if (!QCoreApplication::applicationDirPath().endsWith(QLatin1String(".app")))
        return;
    const QStringList styles = QFontDatabase::styles(QStringLiteral("Outfit"));
    const bool all =
        styles.contains(QStringLiteral("Regular")) && styles.contains(QStringLiteral("Medium")) &&
        styles.contains(QStringLiteral("SemiBold")) && styles.contains(QStringLiteral("Bold"));
    check(QStringLiteral("porcelain · Outfit in the bundle"), all,
          all ? QStringLiteral("4 cuts")
              : QStringLiteral("Contents/Resources/Fonts missing — build.sh copies it"));
}

void weights(const SelfTest::Reporter& check)
{
    using Porcelain::outfit;
    const bool ok =
        outfit(Weight::thin) == u"Outfit-Regular" && outfit(Weight::regular) == u"Outfit-Regular" &&
        outfit(Weight::medium) == u"Outfit-Medium" &&
        outfit(Weight::semibold) == u"Outfit-Medium" && outfit(Weight::heavy) == u"Outfit-SemiBold";
    check(QStringLiteral("porcelain · weights one step lighter"), ok,
          QStringLiteral("regular, medium, semibold→Medium, bold→SemiBold"));
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    closedCut(check);
    openDrop(check);
    banner(check);
    toneOrder(check);
    bundledFaces(check);
    weights(check);
    const QString switches =
        QStringLiteral(" (style.porcelain / style.classic / style.outfit / BRISEL_STYLE)");
    Log::print(QStringLiteral("note: style is ") + lookName() + switches);
}

void runStep()
{
    run(SelfTest::reporter());
}

} // namespace PorcelainSelfTest
