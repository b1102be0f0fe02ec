#include "history/WeekLog.h"

#include "base/Defaults.h"
#include "base/Format.h"
#include "base/JsonParse.h"
#include "base/TextFold.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kKey = QStringLiteral("week.stats");
constexpr qint64 kEpoch2001Ms = 978'307'200'000; // 2001-01-01 00:00:00 UTC since 1970
constexpr double kMinCall = 20;                  // s: shorter calls leave no trace

using Json = nlohmann::ordered_json;

QDateTime utc(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
}

std::optional<int> intOf(const Json& v)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (v.is_number_integer()) {
        const double d = v.get<double>();
        if (d < lo || d > hi)
            return std::nullopt;
        return int(v.get<qint64>());
    }
    // a whole number written with a fraction still reads as a count
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi)
            return int(d);
    }
    return std::nullopt;
}

std::optional<double> doubleOf(const Json& v)
{
    if (!v.is_number())
        return std::nullopt;
    return v.get<double>();
}

// Seconds since 2001 back to the instant; a value finer than a millisecond
// is no instant this program wrote, so the record is not read.
std::optional<QDateTime> dateOf(const Json& v)
{
    const std::optional<double> s = doubleOf(v);
    if (!s || !std::isfinite(*s) || std::abs(*s) > 1e12)
        return std::nullopt;
    const qint64 ms = std::llround(*s * 1000);
    if (double(ms) / 1000 != *s)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms + kEpoch2001Ms, QTimeZone::utc());
}

QByteArray key(const char* name)
{
    return QByteArray("\"") + name + "\":";
}

} // namespace

namespace WrappedRules {

QDateTime firstInstant(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    const qint64 wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
    constexpr qint64 kSpan = 2 * 86'400; // wider than any zone's offset
    const QDateTime from = utc(wall - kSpan);
    const QDateTime to = utc(wall + kSpan);
    QTimeZone::OffsetDataList changes;
    if (zone.hasTransitions())
        changes = zone.transitions(from, to);
    std::vector<int> offsets{zone.offsetFromUtc(from)};
    for (const QTimeZone::OffsetData& c : changes)
        offsets.push_back(c.offsetFromUtc);
    // every offset in force near that day that reads `time` at its instant
    std::optional<qint64> first;
    for (const int o : offsets) {
        const qint64 u = wall - o;
        if (zone.offsetFromUtc(utc(u)) == o && (!first || u < *first))
            first = u;
    }
    if (first)
        return utc(*first);
    // skipped: the change that jumped over the reading
    int before = offsets.front();
    for (const QTimeZone::OffsetData& c : changes) {
        const qint64 at = c.atUtc.toSecsSinceEpoch();
        if (at + before <= wall && wall < at + c.offsetFromUtc)
            return utc(at);
        before = c.offsetFromUtc;
    }
    return {};
}

QDateTime weekStart(const QDateTime& date, const QTimeZone& zone)
{
    const QDate day = date.toTimeZone(zone).date();
    // dayOfWeek is 1 for Monday in every locale
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return firstInstant(monday, QTime(0, 0), zone);
}

} // namespace WrappedRules

WeekStats WeekStats::fresh(const QDateTime& weekStart)
{
    WeekStats s;
    s.weekStart = weekStart.toUTC();
    return s;
}

QByteArray WeekStats::toJson() const
{
    const auto real = [](double v) { return Format::shortest(v).toLatin1(); };
    const auto whole = [](int v) { return QByteArray::number(v); };
    Json names = Json::object();
    for (auto it = artists.cbegin(); it != artists.cend(); ++it)
        names[it.key().toStdString()] = it.value();
    const std::string artistsText = names.dump(-1, ' ', false, Json::error_handler_t::replace);
    const double start = double(weekStart.toMSecsSinceEpoch() - kEpoch2001Ms) / 1000;
    return '{' + key("weekStart") + real(start) + ',' + key("callSeconds") + real(callSeconds) +
           ',' + key("calls") + whole(calls) + ',' + key("songs") + whole(songs) + ',' +
           key("artists") + QByteArray::fromStdString(artistsText) + ',' + key("shelfFiles") +
           whole(shelfFiles) + ',' + key("cuts") + whole(cuts) + ',' + key("cutSeconds") +
           real(cutSeconds) + ',' + key("translations") + whole(translations) + ',' +
           key("stashed") + whole(stashed) + '}';
}

std::optional<WeekStats> WeekStats::fromJson(const QByteArray& json)
{
    const std::optional<Json> doc = JsonParse::parse(json);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const auto field = [&](const char* name) -> const Json* {
        const auto it = doc->find(name);
        return it == doc->end() ? nullptr : &*it;
    };
    bool ok = true;
    const auto count = [&](const char* name) {
        const Json* v = field(name);
        const std::optional<int> n = v ? intOf(*v) : std::nullopt;
        ok = ok && n.has_value();
        return n.value_or(0);
    };
    const auto seconds = [&](const char* name) {
        const Json* v = field(name);
        const std::optional<double> d = v ? doubleOf(*v) : std::nullopt;
        ok = ok && d.has_value();
        return d.value_or(0);
    };
    WeekStats s;
    const Json* start = field("weekStart");
    const std::optional<QDateTime> week = start ? dateOf(*start) : std::nullopt;
    if (!week)
        return std::nullopt;
    s.weekStart = *week;
    s.callSeconds = seconds("callSeconds");
    s.calls = count("calls");
    s.songs = count("songs");
    s.shelfFiles = count("shelfFiles");
    s.cuts = count("cuts");
    s.cutSeconds = seconds("cutSeconds");
    s.translations = count("translations");
    s.stashed = count("stashed");
    const Json* names = field("artists");
    if (!ok || !names || !names->is_object())
        return std::nullopt;
    for (auto it = names->begin(); it != names->end(); ++it) {
        const std::optional<int> n = intOf(it.value());
        if (!n)
            return std::nullopt;
        s.artists.insert(QString::fromStdString(it.key()), *n);
    }
    return s;
}

WeekLog& WeekLog::shared()
{
    static WeekLog log;
    return log;
}

WeekLog::WeekLog(Defaults* defaults, std::function<QDateTime()> now,
                 std::function<QTimeZone()> zone)
    : m_defaults(defaults)
    , m_now(std::move(now))
    , m_zone(std::move(zone))
{
    const QDateTime week = this->week();
    m_stats = WeekStats::fresh(week);
    // a record of another week, or one that does not read, is left for the next change
    if (const std::optional<QByteArray> data = store().data(kKey))
        if (const std::optional<WeekStats> s = WeekStats::fromJson(*data);
            s && s->weekStart == week)
            m_stats = *s;
}

Defaults& WeekLog::store() const
{
    return m_defaults ? *m_defaults : Defaults::standard();
}

QDateTime WeekLog::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QDateTime WeekLog::week() const
{
    return WrappedRules::weekStart(now(), m_zone ? m_zone() : QTimeZone::systemTimeZone());
}

void WeekLog::edit(const std::function<void(WeekStats&)>& change)
{
    if (const QDateTime week = this->week(); m_stats.weekStart != week)
        m_stats = WeekStats::fresh(week);
    if (change)
        change(m_stats);
    // a length that cannot be written leaves the stored record as it was
    if (!std::isfinite(m_stats.callSeconds) || !std::isfinite(m_stats.cutSeconds))
        return;
    store().set(kKey, m_stats.toJson());
}

const WeekStats& WeekLog::current()
{
    edit({});
    return m_stats;
}

void WeekLog::shelfFile()
{
    edit([](WeekStats& s) { ++s.shelfFiles; });
}

void WeekLog::song(const QString& artist)
{
    edit([name = TextFold::trimBlanks(artist)](WeekStats& s) {
        ++s.songs;
        if (name.isEmpty())
            return;
        ++s.artists[name];
        // one name of the lowest count goes; a new name is that one when
        // every other name was counted more often
        while (s.artists.size() > WeekStats::kMaxArtists) {
            const auto lowest = std::min_element(s.artists.cbegin(), s.artists.cend());
            s.artists.erase(lowest);
        }
    });
}

void WeekLog::translated()
{
    edit([](WeekStats& s) { ++s.translations; });
}

void WeekLog::stashed()
{
    edit([](WeekStats& s) { ++s.stashed; });
}

void WeekLog::cut()
{
    edit([](WeekStats& s) { ++s.cuts; });
}

void WeekLog::cutEnded(double seconds)
{
    if (!(seconds >= 0))
        return;
    edit([seconds](WeekStats& s) { s.cutSeconds += seconds; });
}

void WeekLog::callChanged(bool on)
{
    if (on) {
        if (!m_callStart)
            m_callStart = now();
        return;
    }
    if (!m_callStart)
        return;
    const double seconds = double(m_callStart->msecsTo(now())) / 1000;
    m_callStart.reset();
    if (seconds < kMinCall)
        return;
    edit([seconds](WeekStats& s) {
        ++s.calls;
        s.callSeconds += seconds;
    });
}
