#include "shelf/DropFX.h"

#include "base/Format.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "shelf/Shelf.h"

#include <algorithm>
#include <cmath>

DropFX::DropFX(Shelf* shelf, QObject* parent)
    : DropFX(shelf, WorkQueue::main(), parent)
{}

DropFX::DropFX(Shelf* shelf, WorkQueue& queue, QObject* parent)
    : QObject(parent)
    , m_shelf(shelf)
    , m_queue(queue)
{
    geometry = [] { return Geometry{}; };
    // a drop's data is read on the queue's next turn, as a drag source answers
    loader = [this](const Source& source, std::function<void(std::optional<QUrl>)> done) {
        after(0, [url = source.url, done = std::move(done)] {
            done(url.isValid() && url.isLocalFile() ? std::optional<QUrl>(url) : std::nullopt);
        });
    };
}

DropFX::~DropFX() = default;

// ---- the shelf row ----

QRectF DropFX::shelfRow(const Geometry& g)
{
    const double h = g.notch.height();
    return {g.offsetX + 88, h + 8 + 32, 464, 152 - (h + 40) - 12};
}

QRectF DropFX::slotRect(const QRectF& row, int slot)
{
    return {row.left() + pitch * slot, row.center().y() - 34, 88, 68};
}

QPointF DropFX::landingPoint(const QRectF& row, int slot)
{
    const QRectF tile = slotRect(row, slot);
    return {tile.center().x(), tile.top() + 6 + 20};
}

int DropFX::gapIndex(double x, const QRectF& row, int count)
{
    // a tile's centre lies 44 pt into its slot
    const int k = int(std::floor((x - row.left() - 44) / pitch)) + 1;
    const int n = std::max(count, 0);
    const int clamped = std::clamp(k, 0, n);
    return n > rowTiles ? std::min(clamped, rowTiles) : clamped;
}

// ---- observed state ----

void DropFX::setHoverX(std::optional<double> x)
{
    if (x == m_hoverX)
        return;
    m_hoverX = x;
    emit hoverXChanged();
}

void DropFX::setDraggingURL(const std::optional<QUrl>& url)
{
    if (url == m_draggingURL)
        return;
    m_draggingURL = url;
    emit draggingURLChanged();
}

DropFX::Geometry DropFX::currentGeometry() const
{
    return geometry ? geometry() : Geometry{};
}

// ---- the gap ----

void DropFX::dragOver(const std::optional<QPointF>& point, bool onShelf)
{
    if (m_room)
        return; // files are on their way
    std::optional<int> k;
    if (point && onShelf && std::isfinite(point->x()))
        k = gapIndex(point->x(), shelfRow(currentGeometry()), int(m_shelf->items().size()));
    if (k == m_gap)
        return;
    m_gap = k;
    m_animation = MT::anim(MT::shelfShift);
    emit gapChanged();
}

double DropFX::shift(int index) const
{
    if (m_room)
        return index >= m_room->at ? m_room->count * pitch : 0;
    if (m_gap)
        return index < *m_gap ? -22 : 22;
    return 0;
}

// ---- a drop ----

void DropFX::perform(const QPointF& at, const std::vector<Source>& sources)
{
    if (sources.empty())
        return;
    if (onPerform)
        onPerform();
    Log::line("[drop]", Format::str("%d item(s) dropped at (%.0f, %.0f)", int(sources.size()),
                                    at.x(), at.y()));
    const int slot = m_gap.value_or(int(m_shelf->items().size()));
    if (m_gap) {
        m_gap.reset();
        m_animation.reset();
        emit gapChanged();
    }
    if (MT::reduceMotion()) {
        // no flights, ring or room: each file fades in where it belongs
        for (size_t i = 0; i < sources.size(); ++i)
            load(sources[i], [this, slot, i](std::optional<QUrl> url) {
                if (!url)
                    return;
                const int k = std::min(int(m_shelf->items().size()), slot + int(i));
                if (insert(*url, k, MT::anim(MT::dissolve)))
                    Log::line("[drop]", QStringLiteral("on the shelf: ") + url->toLocalFile());
                if (onLand)
                    onLand();
            });
        return;
    }
    ripple(at);
    setRoom(Room{slot, (m_room ? m_room->count : 0) + int(sources.size())},
            MT::anim(MT::shelfShift));
    for (size_t i = 0; i < sources.size(); ++i) {
        Flight f;
        f.id = QUuid::createUuid();
        f.start = f.target = at;
        f.icon = Shelf::genericIcon();
        f.sign = i % 2 == 0 ? 1 : -1;
        m_flights.push_back(f);
        emit flightsChanged();
        resolve(f.id, sources[i]);
        // the items of one drop leave one after another
        after(double(i) * 0.045 * MT::slowmo(), [this, id = f.id] { launch(id); });
    }
}

void DropFX::load(const Source& source, std::function<void(std::optional<QUrl>)> done)
{
    if (source.kind == Source::Kind::url) {
        done(source.url);
        return;
    }
    auto answer = guarded(this, std::move(done));
    if (loader)
        loader(source, std::move(answer));
    else
        answer(std::nullopt);
}

void DropFX::resolve(const QUuid& id, const Source& source)
{
    load(source, [this, id](std::optional<QUrl> url) { resolved(id, url); });
}

void DropFX::resolved(const QUuid& id, const std::optional<QUrl>& url)
{
    const std::optional<size_t> i = index(id);
    if (!i)
        return;
    Flight& f = m_flights[*i];
    if (url) {
        f.url = url;
        f.icon = m_shelf->icon(*url);
    } else {
        f.failed = true;
    }
    const bool arrived = f.arrived;
    emit flightsChanged();
    if (arrived)
        land(id);
}

void DropFX::launch(const QUuid& id)
{
    const std::optional<size_t> i = index(id);
    if (!i)
        return;
    const Geometry g = currentGeometry();
    const std::vector<QUrl>& items = m_shelf->items();
    int slot = 0;
    const std::optional<QUrl> url = m_flights[*i].url;
    const auto found = url ? std::find(items.begin(), items.end(), *url) : items.end();
    if (found != items.end()) {
        // the ghost heads for the tile already there
        m_flights[*i].dup = true;
        shrinkRoom(true);
        slot = int(found - items.begin());
    } else {
        slot = m_room ? m_room->at : int(items.size());
        for (size_t j = 0; j < *i; ++j) {
            const Flight& before = m_flights[j];
            if (before.launched && !before.dup && !before.failed)
                ++slot;
        }
    }
    Flight& f = m_flights[*i];
    f.target = landingPoint(shelfRow(g), std::clamp(slot, 0, rowTiles));
    f.launched = true;
    const double duration = timeline(f.start, f.target, f.sign).duration();
    emit flightsChanged();
    after(duration, [this, id] { arrive(id); });
}

void DropFX::arrive(const QUuid& id)
{
    const std::optional<size_t> i = index(id);
    if (!i)
        return;
    Flight& f = m_flights[*i];
    f.arrived = true;
    const bool known = f.url || f.failed;
    emit flightsChanged();
    // otherwise the landing waits for the file
    if (known)
        land(id);
}

void DropFX::land(const QUuid& id)
{
    const std::optional<size_t> i = index(id);
    if (!i)
        return;
    const Flight f = m_flights[*i];
    if (!f.url || f.failed) {
        removeFlight(*i);
        if (!f.dup)
            shrinkRoom(true);
        return;
    }
    if (f.dup) {
        removeFlight(*i); // its room went at launch
        shake(*f.url);
        return;
    }
    // the tile takes the ghost's place in the same frame, unanimated
    removeFlight(*i);
    const int at = m_room ? m_room->at : int(m_shelf->items().size());
    const bool ok = insert(*f.url, std::min(int(m_shelf->items().size()), at), std::nullopt);
    if (ok && m_room)
        setRoom(m_room->count < 2 ? std::nullopt
                                  : std::optional<Room>(Room{m_room->at + 1, m_room->count - 1}),
                std::nullopt);
    if (ok) {
        Log::line("[drop]", QStringLiteral("on the shelf: ") + f.url->toLocalFile());
        if (onLand)
            onLand();
        return;
    }
    // the file reached the shelf meanwhile, with another flight of the drop
    shrinkRoom(true);
    shake(*f.url);
}

bool DropFX::insert(const QUrl& url, int index, std::optional<MT::Anim> animation)
{
    m_animation = animation;
    return m_shelf->insert(url, index);
}

std::optional<size_t> DropFX::index(const QUuid& id) const
{
    for (size_t i = 0; i < m_flights.size(); ++i)
        if (m_flights[i].id == id)
            return i;
    return std::nullopt;
}

void DropFX::removeFlight(size_t i)
{
    m_flights.erase(m_flights.begin() + std::ptrdiff_t(i));
    emit flightsChanged();
}

void DropFX::shrinkRoom(bool animated)
{
    if (!m_room)
        return;
    const std::optional<Room> next =
        m_room->count < 2 ? std::nullopt : std::optional<Room>(Room{m_room->at, m_room->count - 1});
    setRoom(next, animated ? std::optional<MT::Anim>(MT::anim(MT::shelfShift)) : std::nullopt);
}

void DropFX::setRoom(const std::optional<Room>& room, std::optional<MT::Anim> animation)
{
    m_room = room;
    m_animation = animation;
    emit roomChanged();
}

void DropFX::shake(const QUrl& url)
{
    Log::line("[drop]", QStringLiteral("already on the shelf: ") + url.toLocalFile());
    ++m_shakes[url];
    emit shakesChanged();
}

void DropFX::ripple(const QPointF& at)
{
    const QUuid id = QUuid::createUuid();
    m_ripples.push_back({id, at});
    emit ripplesChanged();
    after(0.6 * MT::slowmo(), [this, id] {
        const auto it = std::find_if(m_ripples.begin(), m_ripples.end(),
                                     [&id](const Ripple& r) { return r.id == id; });
        if (it == m_ripples.end())
            return;
        m_ripples.erase(it);
        emit ripplesChanged();
    });
}

void DropFX::after(double seconds, std::function<void()> body)
{
    std::erase_if(m_work, [](const WorkItem& w) { return !w.pending(); });
    m_work.push_back(m_queue.after(seconds, this, std::move(body)));
}

// ---- the flight ----

DropFX::Tracks DropFX::keyframes(const QPointF& from, const QPointF& to, double sign)
{
    using namespace Keyframes;
    const double k = MT::slowmo();
    // x and y springs stretch with slow motion; the scale and angle springs do not
    return {
        .x = Track({Spring{.to = to.x(), .duration = 0.42 * k, .springDuration = 0.42 * k},
                    Cubic{.to = to.x(), .duration = 0.06 * k, .endVelocity = 0}}),
        .y = Track(
            {Cubic{.to = from.y() - 14, .duration = 0.14 * k},
             Spring{.to = to.y(), .duration = 0.34 * k, .springDuration = 0.34 * k, .bounce = 0.48},
             Cubic{.to = to.y(), .duration = 0.06 * k, .endVelocity = 0}}),
        .scale = Track({Spring{.to = 1, .duration = 0.4 * k},
                        Cubic{.to = 1, .duration = 0.06 * k, .endVelocity = 0}}),
        .angle = Track({Linear{.to = sign * 6, .duration = 0.1 * k},
                        Spring{.to = 0, .duration = 0.4 * k},
                        Cubic{.to = 0, .duration = 0.06 * k, .endVelocity = 0}}),
    };
}

DropFX::Timeline DropFX::timeline(const QPointF& from, const QPointF& to, double sign)
{
    return Timeline(keyframes(from, to, sign), Pose{from.x(), from.y(), 1.15, 0});
}

DropFX::Timeline::Timeline(Tracks tracks, const Pose& initial)
    : m_tracks(std::move(tracks))
    , m_initial(initial)
{}

double DropFX::Timeline::duration() const
{
    return std::max({m_tracks.x.duration(), m_tracks.y.duration(), m_tracks.scale.duration(),
                     m_tracks.angle.duration()});
}

DropFX::Pose DropFX::Timeline::at(double t) const
{
    return {m_tracks.x.at(m_initial.x, t).value, m_tracks.y.at(m_initial.y, t).value,
            m_tracks.scale.at(m_initial.scale, t).value,
            m_tracks.angle.at(m_initial.angle, t).value};
}
