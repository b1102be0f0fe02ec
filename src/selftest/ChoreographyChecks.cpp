#include "selftest/ChoreographyChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "media/CoverLookup.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "ui/MT.h"
#include "ui/Transitions.h"

#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <cmath>

namespace SelfTest {
namespace {

using HeroPath::Slot;

// The rows of the open panel come in on the panel's height, 0.07 apart.
double row(int i, double ph)
{
    return Reveal::progress(Reveal::Axis::a, ph, 0.3 + 0.07 * i);
}

void cascadeChecks()
{
    std::array<double, 6> mid{};
    QStringList values;
    for (int i = 0; i < 6; ++i) {
        mid[std::size_t(i)] = row(i, 0.6);
        values << Format::str("%.2f", mid[std::size_t(i)]);
    }
    const bool ordered = std::is_sorted(mid.rbegin(), mid.rend()) && mid[5] < mid[0];
    check(QStringLiteral("cascade is ordered first-in"), ordered, values.join(QLatin1Char(' ')));

    bool lands = true;
    for (int i = 0; i < 6; ++i)
        lands = lands && row(i, 1) == 1;
    check(QStringLiteral("cascade lands at exactly 1"), lands, QStringLiteral("p(ph=1) for i 0…5"));
}

QString pointText(const QPointF& p)
{
    return Format::str("(%.1f, %.1f)", p.x(), p.y());
}

void heroChecks()
{
    const Slot wing{QRectF(187, 5, 22, 22), MT::Hero::wingRadius()};
    const Slot card{QRectF(88, 48, 80, 80), MT::Hero::cardRadius()};
    const Slot start = HeroPath::flight(wing, card, 0);
    const Slot end = HeroPath::flight(wing, card, 1);
    const bool lands = std::abs(end.rect.x() - 88) <= 1e-9 && std::abs(end.rect.y() - 48) <= 1e-9;
    check(QStringLiteral("hero starts in the wing and lands in the card"),
          start.rect == wing.rect && start.radius == MT::Hero::wingRadius() && lands &&
              end.radius == MT::Hero::cardRadius(),
          QStringLiteral("wing ") + pointText(wing.rect.topLeft()) + QStringLiteral(" → card ") +
              pointText(card.rect.topLeft()) + QStringLiteral(", r ") +
              Format::shortest(end.radius));

    const QPointF from = wing.rect.center();
    const QPointF to = card.rect.center();
    const QPointF half = HeroPath::flight(wing, card, 0.5).rect.center();
    const double across = (half.x() - from.x()) / (to.x() - from.x());
    const double down = (half.y() - from.y()) / (to.y() - from.y());
    check(QStringLiteral("hero curve goes sideways first"), across > 0.7 && down < 0.3,
          Format::str("at t=.5: x %.2f, y %.2f of the way", across, down));

    QPointF previous = start.rect.center();
    double largest = 0;
    for (int l = 1; l <= 130; ++l) {
        const QPointF c = HeroPath::flight(wing, card, std::min(l / 120.0, 1.08)).rect.center();
        largest = std::max(largest, std::hypot(c.x() - previous.x(), c.y() - previous.y()));
        previous = c;
    }
    check(QStringLiteral("hero path is continuous (overshoot included)"), largest < 3,
          Format::str("max step %.2fpt per 1/120 of pa", largest));
}

void playerNumberCheck()
{
    const bool ok = NowPlaying::parse(QStringLiteral("12,5")) == 12.5 &&
                    NowPlaying::parse(QStringLiteral("200.0")) == 200 &&
                    !NowPlaying::parse(QString()) &&
                    !NowPlaying::parse(QStringLiteral("missing value"));
    check(QStringLiteral("player numbers parse in any locale"), ok,
          QStringLiteral("12,5 → 12.5; '' → nil"));
}

void coverChecks()
{
    using CoverLookup::Hit;
    const QString title = QStringLiteral("Paper Lanterns");
    const QString singer = QStringLiteral("Mira Solberg");
    const auto art = [](const char* path) {
        return QStringLiteral("https://i/") + QLatin1String(path) +
               QStringLiteral("/100x100bb.jpg");
    };
    const QList<Hit> hits{
        {title, QStringLiteral("Tomas Erg"), art("a")},
        {title + QStringLiteral(" (Live)"), singer, art("b")},
        {QStringLiteral("Northern Rooms"), singer, art("c")},
    };
    const std::optional<QUrl> same = CoverLookup::choose(hits, title, singer);
    const bool live = same == QUrl(QStringLiteral("https://i/b/600x600bb.jpg"));
    const bool duet =
        CoverLookup::choose(hits, title, singer + QStringLiteral(" & Jon Hale")).has_value();
    const bool otherSong =
        !CoverLookup::choose(hits, QStringLiteral("Glass Harbour"), singer).has_value();
    const bool otherArtist = !CoverLookup::choose(hits, title, QStringLiteral("Al")).has_value();
    const QString dressed = CoverLookup::fold(QStringLiteral("Zoë Vance – Drift [2019 Remaster]"));
    const QString plain = CoverLookup::fold(QStringLiteral("zoe vance – drift"));
    const bool folds = dressed == plain && dressed == QStringLiteral("zoe vance drift");
    check(QStringLiteral("cover lookup: the same title by the same artist, at 600 px; another "
                         "artist or another song, never"),
          live && duet && otherSong && otherArtist && folds, QString());

    const QString term = QStringLiteral("Lo/Fi Salt & Pepper + 2");
    const QUrl url =
        CoverLookup::searchUrl(CoverLookup::searchBase(), term, CoverLookup::country());
    // read as the service reads a query: a bare "+" is a blank
    QString query = url.query(QUrl::FullyEncoded);
    query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    const QString back =
        QUrlQuery(query).queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded);
    check(QStringLiteral("cover lookup: the search keeps & and + inside the term"),
          url.isValid() && back == term,
          url.isValid() ? QString::fromUtf8(url.toEncoded()) : QStringLiteral("nil"));
}

} // namespace

void choreographyChecks()
{
    cascadeChecks();
    heroChecks();
    playerNumberCheck();
    coverChecks();
}

} // namespace SelfTest
