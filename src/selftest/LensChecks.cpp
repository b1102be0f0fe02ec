#include "selftest/LensChecks.h"

#include "Desk/clip/CopyLensRules.h"
#include "base/Format.h"
#include "base/SelfTest.h"
#include "pills/StageCore.h"

#include <QDateTime>

namespace SelfTest {

void lensStepChecks()
{
    using CopyLensRules::shows;
    // copies counted from 1; the veil came up while the first one was translated
    check(QStringLiteral("lens: nothing while veiled, even a translation that was already under "
                         "way"),
          !shows({.veiled = true, .copy = 1, .latest = 1}) &&
              !shows({.veiled = true, .copy = 1, .latest = 2}),
          QString());
    check(QStringLiteral("lens: a translation overtaken by a newer copy is dropped"),
          !shows({.veiled = false, .copy = 1, .latest = 2}), QString());
    check(QStringLiteral("lens: unveiled and current → shown"),
          shows({.veiled = false, .copy = 2, .latest = 2}), QString());

    const NotePill lens{.id = QLatin1String(CopyLensRules::pillId),
                        .title = QStringLiteral("Hello")};
    const NotePill other{.id = QStringLiteral("fil"), .title = QStringLiteral("Hello")};
    // the Tovo lens's own pill masks its texts under the veil: it stays
    const PillContent others[] = {PillContent(other), PillContent(MeetingPill{}),
                                  PillContent(LensPill{})};
    bool onlyLens =
        CopyLensRules::takenDownByVeil(lens, true) && !CopyLensRules::takenDownByVeil(lens, false);
    for (const PillContent& pill : others)
        onlyLens = onlyLens && !CopyLensRules::takenDownByVeil(pill, true);
    check(QStringLiteral(
              "lens: a lens pill on the band under the veil is taken down; nothing else is"),
          onlyLens, QString());

    // a lens pill queued a minute ago still gets the band, then shows its time
    const QDateTime now = fixedInstant();
    const QList<StageCore::Waiting> queued{
        {.rank = 1, .at = now.addMSecs(qint64(-StageCore::maxWait * 1000))}};
    const bool waited = StageCore::nextQueued(queued, now) == qsizetype(0);
    const double watch = CopyLensRules::watchSeconds;
    check(QStringLiteral("lens: the watch outlives a lens pill that waited a minute for the band, "
                         "then its 10 s"),
          waited && watch > StageCore::maxWait + CopyLensRules::translationSeconds,
          Format::shortest(watch) + QStringLiteral(" s"));
}

} // namespace SelfTest
