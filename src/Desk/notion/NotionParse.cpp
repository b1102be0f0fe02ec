#include "Desk/notion/NotionParse.h"

#include "Desk/notion/NotionPageLink.h"
#include "base/Json.h"
#include "base/JsonParse.h"
#include "base/TextFold.h"

#include <QRegularExpression>

#include <algorithm>

namespace NotionParse {

namespace {

using Json = nlohmann::ordered_json;

const Json* member(const Json& j, const char* key)
{
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::optional<QString> text(const Json& j, const char* key)
{
    const Json* m = member(j, key);
    if (!m || !m->is_string())
        return std::nullopt;
    return QString::fromStdString(m->get<std::string>());
}

const Json* object(const Json& j, const char* key)
{
    const Json* m = member(j, key);
    return m && m->is_object() ? m : nullptr;
}

const Json* array(const Json& j, const char* key)
{
    const Json* m = member(j, key);
    return m && m->is_array() ? m : nullptr;
}

bool isTrue(const Json& j, const char* key)
{
    const Json* m = member(j, key);
    return m && m->is_boolean() && m->get<bool>();
}

QString plain(const Json* value)
{
    QString out;
    if (!value || !value->is_array())
        return out;
    for (const Json& e : *value)
        if (const auto t = text(e, "plain_text"))
            out += *t;
    return out;
}

// The "results" array of objects of an answer, or nothing.
std::optional<Json> results(const QByteArray& answer)
{
    auto doc = JsonParse::parse(answer);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const Json* list = array(*doc, "results");
    if (!list ||
        !std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); }))
        return std::nullopt;
    return doc;
}

std::optional<QString> nextCursor(const Json& doc)
{
    if (!isTrue(doc, "has_more"))
        return std::nullopt;
    return text(doc, "next_cursor");
}

QString folded(const QString& s)
{
    return TextFold::fold(s);
}

std::optional<QDateTime> day(const QString& s, const QTimeZone& zone)
{
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    const QDateTime start(d, QTime(0, 0), zone);
    if (!start.isValid())
        return std::nullopt;
    return start.toUTC();
}

std::optional<QDateTime> instant(const QString& s, const QTimeZone& zone)
{
    // an offset or "Z" makes it that instant, whatever the zone
    static const QRegularExpression internet(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (internet.match(s).hasMatch()) {
        const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (t.isValid())
            return t.toUTC();
    }
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || s.size() < 11 || s.at(10) != u'T')
        return std::nullopt;
    const QString clock = s.mid(11);
    for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(clock, QLatin1String(format));
        if (!t.isValid())
            continue;
        const QDateTime local(d, t, zone);
        if (local.isValid())
            return local.toUTC();
    }
    return std::nullopt;
}

QDateTime nextDayStart(const QDateTime& dayStart, const QTimeZone& zone)
{
    const QDate d = dayStart.toTimeZone(zone).date().addDays(1);
    const QDateTime next(d, QTime(0, 0), zone);
    return next.isValid() ? next.toUTC() : dayStart.addSecs(86400);
}

QString dayText(const QDateTime& t, const QTimeZone& zone, int days)
{
    return t.toTimeZone(zone).addDays(days).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QUrl pageAddress(const Json& page, const QString& id)
{
    if (const auto url = text(page, "url")) {
        const QUrl u(*url, QUrl::StrictMode);
        // only https reaches the desktop as the page's address
        if (u.isValid() && u.scheme() == u"https" && !u.host().isEmpty())
            return u;
    }
    QString path = id;
    path.remove(u'-');
    return NotionPageLink::webRoot().resolved(QUrl(path));
}

} // namespace

QString Search::text() const
{
    QStringList s;
    for (const NotionSource& src : sources)
        s << src.text();
    QStringList p;
    for (const QString& id : partial)
        p << u'"' + id + u'"';
    return QStringLiteral("Search(sources: [%1], partial: [%2], next: %3)")
        .arg(s.join(QStringLiteral(", ")), p.join(QStringLiteral(", ")),
             next ? u'"' + *next + u'"' : QStringLiteral("nil"));
}

bool isDoneWord(const QString& name)
{
    static const QStringList words = {
        QStringLiteral("complete"), QStringLiteral("completed"), QStringLiteral("done"),
        QStringLiteral("fait"),     QStringLiteral("termine"),   QStringLiteral("terminee"),
        QStringLiteral("finished"), QStringLiteral("closed"),    QStringLiteral("archived"),
    };
    QString s = folded(name);
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && (s.at(a) == u' ' || s.at(a) == u'\t'))
        ++a;
    while (b > a && (s.at(b - 1) == u' ' || s.at(b - 1) == u'\t'))
        --b;
    return words.contains(s.mid(a, b - a));
}

std::optional<NotionSource> source(const Json& object_)
{
    const auto id = text(object_, "id");
    const Json* props = object(object_, "properties");
    if (text(object_, "object") != QStringLiteral("data_source") || !id || !props)
        return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& [key, value] : props->items())
        keys.push_back(key);
    std::stable_sort(keys.begin(), keys.end());

    NotionSource out;
    out.id = *id;
    for (const std::string& key : keys) {
        const Json& value = (*props)[key];
        const auto type = text(value, "type");
        const auto propID = text(value, "id");
        if (!value.is_object() || !type || !propID)
            continue;
        const QString name = text(value, "name").value_or(QString::fromStdString(key));
        if (*type == u"date") {
            out.dates.append({.id = *propID, .name = name});
        } else if (*type == u"status") {
            const Json* status = object(value, "status");
            const Json* groups = status ? array(*status, "groups") : nullptr;
            if (!groups)
                continue;
            for (const Json& g : *groups) {
                if (!g.is_object() || !isDoneWord(text(g, "name").value_or(QString())))
                    continue;
                if (const Json* options = array(g, "option_ids"))
                    for (const Json& o : *options)
                        if (o.is_string())
                            out.doneOptions.insert(QString::fromStdString(o.get<std::string>()));
            }
        } else if (*type == u"checkbox") {
            if (!out.doneCheckbox && isDoneWord(name))
                out.doneCheckbox = *propID;
        }
    }
    if (out.dates.isEmpty())
        return std::nullopt;
    out.name = plain(member(object_, "title"));
    if (out.name.isEmpty())
        out.name = QStringLiteral("Untitled");
    return out;
}

std::optional<Search> search(const QByteArray& answer)
{
    const auto doc = results(answer);
    if (!doc)
        return std::nullopt;
    Search out;
    for (const Json& e : *array(*doc, "results")) {
        if (text(e, "object") != QStringLiteral("data_source"))
            continue;
        if (!member(e, "properties")) {
            if (const auto id = text(e, "id"))
                out.partial << *id;
            continue;
        }
        if (auto s = source(e))
            out.sources.append(*s);
    }
    out.next = nextCursor(*doc);
    return out;
}

std::optional<NotionProp> defaultDate(const NotionSource& source)
{
    static const QStringList words = {
        QStringLiteral("due"),     QStringLiteral("deadline"), QStringLiteral("echeance"),
        QStringLiteral("date"),    QStringLiteral("when"),     QStringLiteral("quand"),
        QStringLiteral("meeting"), QStringLiteral("rdv"),      QStringLiteral("rendez"),
        QStringLiteral("start"),   QStringLiteral("jour"),     QStringLiteral("day"),
    };
    for (const QString& word : words)
        for (const NotionProp& p : source.dates)
            if (folded(p.name).contains(word))
                return p;
    if (source.dates.isEmpty())
        return std::nullopt;
    return source.dates.first();
}

QByteArray queryBody(const QString& prop, const Window& window,
                     const std::optional<QString>& cursor)
{
    const std::string id = prop.toStdString();
    Json low = Json::object();
    low["date"] = {{"on_or_after", dayText(window.from, window.calendar, -1).toStdString()}};
    low["property"] = id;
    Json high = Json::object();
    high["date"] = {{"before", dayText(window.to, window.calendar, 1).toStdString()}};
    high["property"] = id;
    Json body = Json::object();
    body["filter"] = {{"and", Json::array({low, high})}};
    body["page_size"] = 100;
    if (cursor)
        body["start_cursor"] = cursor->toStdString();
    try {
        return QByteArray::fromStdString(body.dump());
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::optional<When> when(const QString& start, const std::optional<QString>& end,
                         const std::optional<QString>& zone, const QTimeZone& calendar)
{
    if (start.contains(u'T')) {
        QTimeZone tz = calendar;
        if (zone) {
            const QTimeZone named(zone->toUtf8());
            if (named.isValid())
                tz = named;
        }
        const auto s = instant(start, tz);
        if (!s)
            return std::nullopt;
        std::optional<QDateTime> e;
        if (end && end->contains(u'T'))
            e = instant(*end, tz);
        if (!e || *e <= *s)
            e = s->addSecs(1800);
        return When{.start = *s, .end = *e, .allDay = false};
    }
    const auto s = day(start, calendar);
    if (!s)
        return std::nullopt;
    std::optional<QDateTime> last;
    if (end)
        last = day(end->left(10), calendar);
    const QDateTime lastDay = last ? std::max(*s, *last) : *s;
    return When{.start = *s, .end = nextDayStart(lastDay, calendar), .allDay = true};
}

std::optional<Items> items(const QByteArray& answer, const NotionSource& source,
                           const QString& prop, const Window& window)
{
    const auto doc = results(answer);
    if (!doc)
        return std::nullopt;
    Items out;
    for (const Json& page : *array(*doc, "results")) {
        const auto id = text(page, "id");
        const Json* props = object(page, "properties");
        if (text(page, "object") != QStringLiteral("page") || !id || !props)
            continue;
        if (isTrue(page, "in_trash") || isTrue(page, "archived"))
            continue;
        QString title;
        const Json* date = nullptr;
        bool done = false;
        std::optional<MeetingLink> link;
        for (const auto& [key, value] : props->items()) {
            const auto type = text(value, "type");
            if (!type)
                continue;
            const QString propID = text(value, "id").value_or(QString());
            if (*type == u"title") {
                title = plain(member(value, "title"));
            } else if (*type == u"date") {
                if (propID == prop)
                    date = object(value, "date");
            } else if (*type == u"status") {
                const Json* status = object(value, "status");
                const auto option = status ? text(*status, "id") : std::nullopt;
                if (option && source.doneOptions.contains(*option))
                    done = true;
            } else if (*type == u"checkbox") {
                if (source.doneCheckbox == propID && isTrue(value, "checkbox"))
                    done = true;
            } else if (*type == u"url" && !link) {
                if (const auto u = text(value, "url")) {
                    const QUrl url(*u, QUrl::StrictMode);
                    if (url.isValid())
                        if (const auto service = MeetingLink::serviceOf(url))
                            link = MeetingLink{.url = url, .service = *service};
                }
            }
        }
        const auto start = date ? text(*date, "start") : std::nullopt;
        if (done || !start)
            continue;
        const auto w = when(*start, text(*date, "end"), text(*date, "time_zone"), window.calendar);
        if (!w || w->start < window.from || !(w->start < window.to))
            continue;
        DeskEvent e;
        e.id = DeskEvent::occurrenceID(QStringLiteral("notion:") + *id, w->start);
        e.ekID = *id;
        e.title = title.trimmed();
        e.start = w->start;
        e.end = w->end;
        e.allDay = w->allDay;
        e.calendarID = QStringLiteral("notion:") + source.id;
        e.calendarTitle = source.name;
        e.link = link;
        e.notion = pageAddress(page, *id);
        out.items.append(e);
    }
    out.next = nextCursor(*doc);
    return out;
}

} // namespace NotionParse
