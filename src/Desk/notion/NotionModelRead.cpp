// One read of the Notion agenda as a chain of answers on the GUI thread: the
// workspace, the data sources (search pages and the sources sent without
// properties), the pages of each shown source, then the published items.
#include "Desk/notion/NotionModel.h"
#include "Desk/notion/NotionParse.h"
#include "base/Json.h"
#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/TextFold.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr int kFollowUps = 4;            // search pages after the first
constexpr int kPartials = 25;            // sources fetched for their properties
constexpr int kQueried = 25;             // sources queried per read
constexpr int kPages = 3;                // query pages per source
constexpr qint64 kSourcesMs = 1'800'000; // the data sources are searched again after this

const QString kUnreadable = QStringLiteral("Notion sent an answer Ombry cannot read");
const QString kRefused =
    QStringLiteral("Notion no longer accepts the key — paste a new one, or disconnect");

QByteArray searchBody(const std::optional<QString>& cursor)
{
    nlohmann::ordered_json body = {{"filter", {{"property", "object"}, {"value", "data_source"}}},
                                   {"page_size", 100}};
    if (cursor)
        body["start_cursor"] = cursor->toStdString();
    return QByteArray::fromStdString(body.dump());
}

} // namespace

struct NotionModel::Read
{
    quint64 generation = 0;
    QString key; // the key the read started with
    bool full = false;
    QDateTime t; // when the data sources were asked for
    // the data sources
    QList<NotionSource> found;
    QStringList partial; // ids sent without properties
    int followUps = 0;
    QList<NotionSource> list;
    // the queries
    NotionParse::Window window;
    int index = -1; // the source being queried
    QString prop;   // its date property
    int pages = 0;  // its pages asked so far
    QList<DeskEvent> collected;
    QStringList skipped;
};

bool NotionModel::current(const ReadPtr& r) const
{
    return r->generation == m_generation;
}

void NotionModel::end(const ReadPtr& r)
{
    if (current(r))
        m_running = false;
}

void NotionModel::call(const ReadPtr& r, const QByteArray& method,
                       const std::optional<QString>& path, const std::optional<QByteArray>& body,
                       std::function<void(const NotionAnswer&)> done)
{
    m_client->call(method, path, r->key, body, this,
                   [this, r, done = std::move(done)](const NotionAnswer& answer) {
                       // a cancelled read stops silently
                       if (current(r))
                           done(answer);
                   });
}

void NotionModel::read(bool full)
{
    if (!m_key) {
        m_running = false;
        return;
    }
    auto r = std::make_shared<Read>();
    r->generation = m_generation;
    r->key = *m_key;
    r->full = full;
    if (!m_workspace.isEmpty()) {
        afterWorkspace(r);
        return;
    }
    call(r, "GET", QStringLiteral("users/me"), std::nullopt, [this, r](const NotionAnswer& a) {
        if (a.kind == NotionAnswer::Kind::ok)
            setWorkspace(NotionClient::workspaceName(a.body));
        afterWorkspace(r);
    });
}

void NotionModel::afterWorkspace(const ReadPtr& r)
{
    r->t = now();
    if (!r->full && !m_sources.isEmpty() && m_sourcesRead &&
        m_sourcesRead->msecsTo(r->t) <= kSourcesMs) {
        r->list = m_sources;
        queryAll(r);
        return;
    }
    searchPage(r, std::nullopt);
}

void NotionModel::searchPage(const ReadPtr& r, const std::optional<QString>& cursor)
{
    using Kind = NotionAnswer::Kind;
    call(r, "POST", QStringLiteral("search"), searchBody(cursor), [this, r](const NotionAnswer& a) {
        switch (a.kind) {
        case Kind::ok:
            break;
        case Kind::text:
        case Kind::refused:
            sourcesFailed(r, a);
            return;
        case Kind::noAccess:
        case Kind::busy:
            fetchPartial(r, 0); // what was found so far
            return;
        }
        const std::optional<NotionParse::Search> s = NotionParse::search(a.body);
        if (!s) {
            sourcesFailed(r, {.kind = Kind::text, .sentence = kUnreadable});
            return;
        }
        r->found.append(s->sources);
        r->partial.append(s->partial);
        if (s->next && r->followUps < kFollowUps) {
            ++r->followUps;
            searchPage(r, s->next);
            return;
        }
        fetchPartial(r, 0);
    });
}

void NotionModel::fetchPartial(const ReadPtr& r, int index)
{
    if (index >= std::min<qsizetype>(kPartials, r->partial.size())) {
        // the first of each id, by folded name, found order among equals
        QList<NotionSource> list;
        QSet<QString> seen;
        for (const NotionSource& s : r->found)
            if (!seen.contains(s.id)) {
                seen.insert(s.id);
                list.append(s);
            }
        std::stable_sort(list.begin(), list.end(),
                         [](const NotionSource& a, const NotionSource& b) {
                             return TextFold::fold(a.name) < TextFold::fold(b.name);
                         });
        if (m_key != r->key) {
            end(r);
            return;
        }
        setSources(list);
        m_sourcesRead = r->t;
        r->list = list;
        queryAll(r);
        return;
    }
    call(r, "GET", NotionClient::sourcePath(r->partial.at(index)), std::nullopt,
         [this, r, index](const NotionAnswer& a) {
             if (a.kind == NotionAnswer::Kind::ok)
                 if (const auto doc = JsonParse::parse(a.body); doc && doc->is_object())
                     if (const std::optional<NotionSource> s = NotionParse::source(*doc))
                         r->found.append(*s);
             fetchPartial(r, index + 1);
         });
}

void NotionModel::sourcesFailed(const ReadPtr& r, const NotionAnswer& why)
{
    if (m_key)
        setState(State::failed(why.kind == NotionAnswer::Kind::refused ? kRefused : why.sentence));
    end(r);
}

void NotionModel::queryAll(const ReadPtr& r)
{
    // today and the next day, midnight to midnight, in the reading zone
    const QDate today = r->t.toTimeZone(m_calendar).date();
    const QDateTime from = today.startOfDay(m_calendar).toUTC();
    QDateTime to = today.addDays(2).startOfDay(m_calendar).toUTC();
    if (!to.isValid())
        to = from.addSecs(172'800);
    r->window = {.from = from, .to = to, .calendar = m_calendar};
    r->index = -1;
    queryNext(r);
}

void NotionModel::queryNext(const ReadPtr& r)
{
    // hidden sources count toward the cap
    const qsizetype last = std::min<qsizetype>(kQueried, r->list.size());
    while (++r->index < last) {
        const NotionSource& source = r->list.at(r->index);
        if (m_hidden.contains(source.id))
            continue;
        const std::optional<NotionProp> prop = chosenDate(source, m_dateChoice);
        if (!prop)
            continue;
        r->prop = prop->id;
        r->pages = 0;
        queryPage(r, std::nullopt);
        return;
    }
    publish(r);
}

void NotionModel::queryPage(const ReadPtr& r, const std::optional<QString>& cursor)
{
    ++r->pages;
    const NotionSource& source = r->list.at(r->index);
    call(r, "POST", NotionClient::sourcePath(source.id, QStringLiteral("/query")),
         NotionParse::queryBody(r->prop, r->window, cursor),
         [this, r](const NotionAnswer& a) { queried(r, a); });
}

void NotionModel::queried(const ReadPtr& r, const NotionAnswer& a)
{
    const NotionSource& source = r->list.at(r->index);
    switch (a.kind) {
    case NotionAnswer::Kind::ok:
        if (const auto got = NotionParse::items(a.body, source, r->prop, r->window)) {
            r->collected.append(got->items);
            if (got->next && r->pages < kPages) {
                queryPage(r, got->next);
                return;
            }
        }
        queryNext(r);
        return;
    case NotionAnswer::Kind::noAccess:
        r->skipped.append(source.name);
        queryNext(r);
        return;
    case NotionAnswer::Kind::text:
        if (m_key)
            setState(State::failed(a.sentence));
        end(r);
        return;
    case NotionAnswer::Kind::refused:
        if (m_key)
            setState(State::failed(kRefused));
        end(r);
        return;
    case NotionAnswer::Kind::busy:
        // Notion asks to slow down: what is shown stays
        if (m_state.kind == State::Kind::checking)
            setState({State::Kind::ready});
        end(r);
        return;
    }
}

void NotionModel::publish(const ReadPtr& r)
{
    if (m_key != r->key) {
        end(r);
        return;
    }
    QList<DeskEvent> items = r->collected;
    std::stable_sort(items.begin(), items.end(), [](const DeskEvent& a, const DeskEvent& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.title < b.title;
    });
    logLine(
        "[desk]",
        QStringLiteral("notion: %1 items, %2 skipped").arg(items.size()).arg(r->skipped.size()));
    end(r);
    setItems(items);
    setSkipped(r->skipped);
    setLastRead(now());
    setState({State::Kind::ready});
}
