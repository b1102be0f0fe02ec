#include "Desk/wrapped/WrappedRules.h"

#include "base/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFridayHour = 18;
constexpr int kSearchDays = 15; // two whole weeks and the day it starts on

QString plural(int n, const QString& noun)
{
    return n == 1 ? noun : noun + u's';
}

QString number(int n)
{
    return QString::number(n);
}

// Swift's plain order of text: Unicode scalars of the composed form, so that
// neither UTF-16 nor the locale decides a tie.
bool sortsBefore(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C).toUcs4() <
           b.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

namespace WrappedRules {

std::optional<QDateTime> nextTime(const QDateTime& after, const QTimeZone& zone)
{
    QDate day = after.toTimeZone(zone).date();
    for (int i = 0; i < kSearchDays; ++i, day = day.addDays(1)) {
        if (day.dayOfWeek() != Qt::Friday)
            continue;
        const QDateTime at = firstInstant(day, QTime(kFridayHour, 0), zone);
        if (at.isValid() && at > after)
            return at;
    }
    return std::nullopt;
}

bool due(const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime local = now.toTimeZone(zone);
    return local.date().dayOfWeek() == Qt::Friday && local.time().hour() >= kFridayHour;
}

QString duration(double seconds)
{
    // halves away from zero; a length past any week's is held at a year
    const double m = std::round(std::clamp(std::isfinite(seconds) ? seconds : 0, 0.0, 3.2e7) / 60);
    const int minutes = int(m);
    if (minutes < 60)
        return number(minutes) + QStringLiteral(" min");
    return Format::str("%d h %02d", minutes / 60, minutes % 60);
}

std::optional<QString> topArtist(const QMap<QString, int>& artists)
{
    std::optional<QString> best;
    int most = 0;
    for (auto it = artists.cbegin(); it != artists.cend(); ++it) {
        if (!best || it.value() > most || (it.value() == most && sortsBefore(it.key(), *best))) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

std::vector<Slide> slides(const WeekStats& s)
{
    const QString dot = QStringLiteral(" · ");
    std::vector<Slide> out;
    if (s.calls >= 1)
        out.push_back({duration(s.callSeconds),
                       QStringLiteral("on calls") + dot + number(s.calls) + u' ' +
                           plural(s.calls, QStringLiteral("call")),
                       QStringLiteral("phone.fill")});
    if (s.songs >= 1) {
        QString line = plural(s.songs, QStringLiteral("song"));
        if (const std::optional<QString> top = topArtist(s.artists))
            line += dot + QStringLiteral("most: ") + *top;
        out.push_back({number(s.songs), line, QStringLiteral("music.note")});
    }
    if (s.shelfFiles >= 1)
        out.push_back(
            {number(s.shelfFiles),
             plural(s.shelfFiles, QStringLiteral("file")) + QStringLiteral(" through the notch"),
             QStringLiteral("tray.and.arrow.down.fill")});
    if (s.cuts >= 1) {
        QString line = plural(s.cuts, QStringLiteral("power cut"));
        if (s.cutSeconds > 0)
            line += dot + duration(s.cutSeconds) + QStringLiteral(" without power");
        out.push_back({number(s.cuts), line, QStringLiteral("bolt.slash.fill")});
    }
    if (s.translations >= 1)
        out.push_back({number(s.translations),
                       s.translations == 1 ? QStringLiteral("copy translated")
                                           : QStringLiteral("copies translated"),
                       QStringLiteral("character.bubble")});
    if (s.stashed >= 1)
        out.push_back(
            {number(s.stashed),
             plural(s.stashed, QStringLiteral("window")) + QStringLiteral(" kept in the notch"),
             QStringLiteral("macwindow.on.rectangle")});
    if (out.empty())
        out.push_back(
            {QStringLiteral("Calm"), QStringLiteral("a quiet week"), QStringLiteral("leaf.fill")});
    return out;
}

} // namespace WrappedRules
