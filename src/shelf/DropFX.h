#pragma once

#include "base/WorkQueue.h"
#include "shelf/Keyframes.h"
#include "ui/MT.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class Shelf;

// What moves when files are dragged onto the notch and dropped: the gap that
// opens between shelf tiles under the pointer, the room held for dropped
// files on their way, one ghost per file flying to its slot, the ring at the
// drop point, each file's landing on the shelf, and the shake of a tile whose
// file is dropped again. Everything waits on the work queue; a step whose
// flight or model is gone does nothing.
class DropFX : public QObject
{
    Q_OBJECT
public:
    struct Geometry
    {
        QSizeF notch{190, 32};
        double offsetX = 0; // of the drawn notch
    };

    // One item in the air.
    struct Flight
    {
        QUuid id;
        QPointF start;           // the drop point, panel coordinates
        QPointF target;          // where the ghost's centre ends; the start until launch
        QIcon icon;              // the generic icon until the file is known
        std::optional<QUrl> url; // none until known
        bool failed = false;     // the item gave no file
        bool launched = false;   // has its target and moves
        bool arrived = false;    // its motion has ended
        bool dup = false;        // at launch the file was on the shelf already
        double sign = 1;         // the side of the tilt
    };

    struct Ripple
    {
        QUuid id;
        QPointF at;
        bool operator==(const Ripple&) const = default;
    };

    // The slots held open for files on their way, from shelf index `at`.
    struct Room
    {
        int at = 0;
        int count = 0;
        bool operator==(const Room&) const = default;
    };

    // The animated state of a ghost; the angle in degrees.
    struct Pose
    {
        double x = 0;
        double y = 0;
        double scale = 1;
        double angle = 0;
    };

    struct Tracks
    {
        Keyframes::Track x, y, scale, angle;
    };

    // A ghost's four tracks from its initial pose.
    class Timeline
    {
    public:
        Timeline(Tracks tracks, const Pose& initial);
        double duration() const; // the longest track, seconds
        Pose at(double t) const;
        const Pose& initial() const { return m_initial; }

    private:
        Tracks m_tracks;
        Pose m_initial;
    };

    // One dropped thing: a URL of the drop's data, loaded later, as a drag
    // source hands it over; or a file given at once (the demo drop).
    struct Source
    {
        enum class Kind { provider, url };
        Kind kind = Kind::url;
        QUrl url;
        static Source provider(const QUrl& url) { return {Kind::provider, url}; }
        static Source file(const QUrl& url) { return {Kind::url, url}; }
    };
    // Loads a provider source and calls `done` with its file URL, or with
    // none when it yields no file.
    using Loader =
        std::function<void(const Source& source, std::function<void(std::optional<QUrl>)> done)>;

    explicit DropFX(Shelf* shelf, QObject* parent = nullptr);
    DropFX(Shelf* shelf, WorkQueue& queue, QObject* parent = nullptr);
    ~DropFX() override;

    // ---- the shelf row, in the 640 × 384 panel ----
    static constexpr double pitch = 98; // pt between tile slots
    // Whole tiles the row has room for beside "Clear shelf"; with more files
    // the chip takes the place after them.
    static constexpr int rowTiles = 4;
    static QRectF shelfRow(const Geometry& g);
    static QRectF slotRect(const QRectF& row, int slot);
    // The centre of a 40 pt icon 6 pt below the slot's top edge.
    static QPointF landingPoint(const QRectF& row, int slot);
    // The number of tile centres left of x, over `count` tiles.
    static int gapIndex(double x, const QRectF& row, int count);

    // ---- observed state ----
    const std::vector<Flight>& flights() const { return m_flights; }
    const std::vector<Ripple>& ripples() const { return m_ripples; }
    std::optional<int> gap() const { return m_gap; }
    std::optional<Room> room() const { return m_room; }
    int shakes(const QUrl& url) const { return m_shakes.value(url, 0); }
    std::optional<double> hoverX() const { return m_hoverX; }
    void setHoverX(std::optional<double> x);
    // The shelf file being dragged out of the shelf.
    std::optional<QUrl> draggingURL() const { return m_draggingURL; }
    void setDraggingURL(const std::optional<QUrl>& url);
    Shelf* shelf() const { return m_shelf; }
    // The token the latest change of the gap, the room or the shelf moves
    // with; none when it was made without animation.
    std::optional<MT::Anim> animation() const { return m_animation; }

    // ---- hooks, set by the notch controller ----
    std::function<Geometry()> geometry; // asked at each pointer update and launch
    std::function<void()> onPerform;    // a drop that brings items begins
    std::function<void()> onLand;       // a file of a drop reached the shelf
    bool hoverLocked = false;           // a demo holds hoverX; not observed
    Loader loader;                      // the drop's URLs, a turn of the queue later

    // The drag moved over the panel, or left it (no point).
    void dragOver(const std::optional<QPointF>& point, bool onShelf);
    // The sideways offset of the tile at a shelf index, pt.
    double shift(int index) const;
    void perform(const QPointF& at, const std::vector<Source>& sources);

    static Tracks keyframes(const QPointF& from, const QPointF& to, double sign);
    static Timeline timeline(const QPointF& from, const QPointF& to, double sign);

signals:
    void flightsChanged();
    void ripplesChanged();
    void gapChanged();
    void roomChanged();
    void shakesChanged();
    void hoverXChanged();
    void draggingURLChanged();

private:
    // A URL source answers at once, a provider through the loader.
    void load(const Source& source, std::function<void(std::optional<QUrl>)> done);
    void resolve(const QUuid& id, const Source& source);
    void resolved(const QUuid& id, const std::optional<QUrl>& url);
    void launch(const QUuid& id);
    void arrive(const QUuid& id);
    void land(const QUuid& id);
    std::optional<size_t> index(const QUuid& id) const;
    void shrinkRoom(bool animated);
    void ripple(const QPointF& at);
    void setRoom(const std::optional<Room>& room, std::optional<MT::Anim> animation);
    void shake(const QUrl& url);
    void removeFlight(size_t i);
    bool insert(const QUrl& url, int index, std::optional<MT::Anim> animation);
    void after(double seconds, std::function<void()> body);
    Geometry currentGeometry() const;

    Shelf* m_shelf = nullptr; // never replaced
    WorkQueue& m_queue;
    std::vector<Flight> m_flights;
    std::vector<Ripple> m_ripples;
    std::optional<int> m_gap;
    std::optional<Room> m_room;
    QHash<QUrl, int> m_shakes; // duplicates landed per file; only grows
    std::optional<double> m_hoverX;
    std::optional<QUrl> m_draggingURL;
    std::optional<MT::Anim> m_animation;
    std::vector<WorkItem> m_work; // the pending launches, arrivals and ring removals
};
