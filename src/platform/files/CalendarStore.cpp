#include "platform/files/CalendarStore.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "platform/files/FolderWatch.h"
#include "platform/files/ICalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr char kTag[] = "[desk]";

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024; // a calendar file past this is left out

// Only a regular file is read: a FIFO or a device named like a calendar file
// must not hold the program up, and a link is not followed.
SafeFile::Read readRegular(const QString& path)
{
    return SafeFile::read(path, {.followLinks = false, .maxBytes = kMaxFileBytes});
}

// The first line of a small file, trimmed; none when absent or empty.
std::optional<QString> firstLine(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const SafeFile::Read file = readRegular(path);
    if (file.kind != SafeFile::Read::Kind::read) {
        Log::line(kTag, QStringLiteral("left out %1: %2").arg(path, file.error));
        return std::nullopt;
    }
    const QString line = QString::fromUtf8(file.bytes.left(file.bytes.indexOf('\n'))).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

QStringList subfolders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool canList(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

bool saveFile(const QString& path, const QByteArray& bytes)
{
    return !SafeFile::write(path, bytes);
}

QByteArray escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out.toUtf8();
}

// Lines of at most 75 bytes, continued after a space, never inside a character.
QByteArray folded(const QByteArray& line)
{
    QByteArray out;
    int used = 0;
    for (qsizetype i = 0; i < line.size();) {
        const quint8 lead = quint8(line[i]);
        const int size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (used + size > 75) {
            out += "\r\n ";
            used = 1;
        }
        out += line.mid(i, size);
        used += size;
        i += size;
    }
    return out + "\r\n";
}

QByteArray utc(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray calendarFile(const CalendarStore::NewEvent& e, const QString& uid, const QDateTime& now)
{
    QList<QByteArray> lines = {
        "BEGIN:VCALENDAR", "VERSION:2.0",         "PRODID:-//Ombry//Ombry//EN",
        "BEGIN:VEVENT",    "UID:" + uid.toUtf8(), "DTSTAMP:" + utc(now)};
    if (e.allDay) {
        // the end of a day is exclusive: a one-day event ends the next day
        const QDate first = e.start.date();
        const QDate after = std::max(e.end.date(), first.addDays(1));
        lines << "DTSTART;VALUE=DATE:" + first.toString(QStringLiteral("yyyyMMdd")).toLatin1()
              << "DTEND;VALUE=DATE:" + after.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    } else {
        lines << "DTSTART:" + utc(e.start) << "DTEND:" + utc(std::max(e.end, e.start));
    }
    lines << "SUMMARY:" + escaped(e.title);
    if (!e.location.isEmpty())
        lines << "LOCATION:" + escaped(e.location);
    lines << "END:VEVENT"
          << "END:VCALENDAR";
    QByteArray out;
    for (const QByteArray& line : lines)
        out += folded(line);
    return out;
}

class FolderStore final : public CalendarStore
{
    Q_OBJECT
public:
    FolderStore(const QString& root, std::function<bool(const QString&)> readable, Writer writer)
        : m_root(QDir::cleanPath(root))
        , m_readable(readable ? std::move(readable) : canList)
        , m_writer(writer ? std::move(writer) : saveFile)
        , m_watch(std::make_unique<FolderWatch>())
    {
        connect(m_watch.get(), &FolderWatch::changed, this, &CalendarStore::changed);
    }

    int status() const override
    {
        const QFileInfo root(m_root);
        if (!root.exists() && !root.isSymLink())
            return m_refused ? denied : notDetermined;
        return root.isDir() && m_readable(m_root) ? fullAccess : denied;
    }

    bool requestAccess() override
    {
        if (status() != notDetermined)
            return status() == fullAccess;
        const QString calendar = m_root + QStringLiteral("/local/calendar");
        const bool made = Paths::ensureDir(m_root) && Paths::ensureDir(m_root + "/local") &&
                          Paths::ensureDir(calendar) &&
                          !SafeFile::write(calendar + QStringLiteral("/displayname"), "Calendar\n");
        if (!made) {
            Log::line(kTag, QStringLiteral("could not make %1").arg(m_root));
            m_refused = true;
        }
        return made && status() == fullAccess;
    }

    QList<Calendar> calendars() override
    {
        if (m_stop)
            return {};
        QList<Calendar> list;
        QStringList watched{m_root};
        if (status() == fullAccess)
            for (const QString& account : subfolders(m_root))
                watched << m_root + u'/' + account;
        for (const Folder& f : folders()) {
            watched << f.path;
            list.append(
                {.id = f.id,
                 .title = firstLine(f.path + QStringLiteral("/displayname")).value_or(f.calendar),
                 .source = f.account,
                 .color = firstLine(f.path + QStringLiteral("/color"))});
        }
        watch(watched);
        return list;
    }

    QList<Event> events(const QStringList& calendarIDs, const QDateTime& from, const QDateTime& to,
                        const QTimeZone& floating) override
    {
        if (m_stop)
            return {};
        const QSet<QString> wanted(calendarIDs.begin(), calendarIDs.end());
        QList<Event> out;
        const std::lock_guard lock(m_lock);
        QSet<QString> listed;  // the files of the folders read now
        QSet<QString> present; // every calendar's folder
        for (const Folder& f : folders()) {
            present.insert(f.path);
            if (!wanted.contains(f.id))
                continue;
            const QString title =
                firstLine(f.path + QStringLiteral("/displayname")).value_or(f.calendar);
            const std::optional<QString> color = firstLine(f.path + QStringLiteral("/color"));
            const ICalFile::Span span{
                .from = from, .to = to, .floating = floating, .user = f.account};
            for (const QString& name : icsFiles(f.path)) {
                if (m_stop)
                    return {};
                const QString path = f.path + u'/' + name;
                listed.insert(path);
                for (Event e : readFile(path, span)) {
                    e.calendarID = f.id;
                    e.calendarTitle = title;
                    e.calendarColor = color;
                    out.append(std::move(e));
                }
            }
        }
        // a file gone from a folder read now, or from any folder, leaves the cache
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            const QString folder = it.key().left(it.key().lastIndexOf(u'/'));
            const bool read = wanted.contains(folder.mid(m_root.size() + 1));
            if ((read && !listed.contains(it.key())) || !present.contains(folder))
                it = m_cache.erase(it);
            else
                ++it;
        }
        return out;
    }

    void stop() override
    {
        m_stop = true;
        if (QThread::currentThread() == thread())
            m_watch.reset();
    }

    bool save(const NewEvent& event, bool now) override
    {
        if (status() != fullAccess)
            return fail(QStringLiteral("the calendars cannot be written"));
        if (event.calendarID.isEmpty() || !location(event.calendarID))
            return fail(QStringLiteral("there is no calendar %1").arg(event.calendarID));
        if (!event.start.isValid())
            return fail(QStringLiteral("the event has no start"));
        m_staged.append(event);
        return !now || commit();
    }

    bool commit() override
    {
        const QDateTime stamp = QDateTime::currentDateTimeUtc();
        QStringList placed;
        for (const NewEvent& e : std::as_const(m_staged)) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString path = m_root + u'/' + e.calendarID + u'/' + uid + QStringLiteral(".ics");
            if (!m_writer(path, calendarFile(e, uid, stamp))) {
                // all of a batch or none of it
                for (const QString& p : std::as_const(placed))
                    QFile::remove(p);
                m_staged.clear();
                return fail(QStringLiteral("%1 could not be written").arg(path));
            }
            placed << path;
        }
        m_staged.clear();
        return true;
    }

    void reset() override { m_staged.clear(); }

    QString error() const override { return m_error; }

    std::optional<QUrl> location(const QString& calendarID) const override
    {
        // an id names a folder inside the store, never one outside it
        const QString path =
            calendarID.isEmpty() ? m_root : QDir::cleanPath(m_root + u'/' + calendarID);
        if (path != m_root && !path.startsWith(m_root + u'/'))
            return std::nullopt;
        if (!QFileInfo(path).isDir())
            return std::nullopt;
        return QUrl::fromLocalFile(path);
    }

private:
    bool fail(const QString& why)
    {
        m_error = why;
        Log::line(kTag, QStringLiteral("not saved: %1").arg(why));
        return false;
    }

    struct Folder
    {
        QString id; // "<calendar>" or "<account>/<calendar>"
        QString account;
        QString calendar;
        QString path;
    };

    // A file as it was last read: its status, and what it gave.
    struct Cached
    {
        SafeFile::Status status;
        std::shared_ptr<ICalFile::Parsed> parsed; // none: the file is left out
        QSet<QString> told;                       // the lines logged for this version
        // the last span read and its events: a reload of the same day reads none again
        std::optional<ICalFile::Span> span;
        QList<Event> events;
    };

    static QStringList icsFiles(const QString& path)
    {
        return QDir(path).entryList({QStringLiteral("*.ics")}, QDir::AllEntries | QDir::System,
                                    QDir::Name);
    }

    // A calendar is a folder of .ics files right under the root (its id is
    // its name) or a folder inside one of the root's account folders (as
    // "<account>/<calendar>"); a folder that gives neither is told once.
    QList<Folder> folders() const
    {
        QList<Folder> list;
        if (status() != fullAccess)
            return list;
        for (const QString& top : subfolders(m_root)) {
            const QString topPath = m_root + u'/' + top;
            if (!m_readable(topPath))
                continue;
            const QStringList inner = subfolders(topPath);
            const bool flat = !icsFiles(topPath).isEmpty() ||
                              QFileInfo::exists(topPath + QStringLiteral("/displayname"));
            if (flat)
                list.append({.id = top, .calendar = top, .path = topPath});
            for (const QString& calendar : inner)
                list.append({.id = top + u'/' + calendar,
                             .account = top,
                             .calendar = calendar,
                             .path = topPath + u'/' + calendar});
            if (!flat && inner.isEmpty()) {
                const std::lock_guard lock(m_toldLock);
                if (!m_toldEmpty.contains(topPath)) {
                    m_toldEmpty.insert(topPath);
                    Log::line(kTag, QStringLiteral("%1 holds no calendar: no .ics files and no "
                                                   "calendar folders")
                                        .arg(topPath));
                }
            }
        }
        return list;
    }

    // The file's events in the span, parsed again only when it changed.
    QList<Event> readFile(const QString& path, const ICalFile::Span& span)
    {
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            Log::line(kTag, QStringLiteral("left out %1: %2").arg(path, reason()));
            return {};
        }
        Cached& entry = m_cache[path];
        if (entry.status != SafeFile::statusOf(st)) {
            entry = {};
            const SafeFile::Read read = readRegular(path);
            // the opened file's own status, whatever replaced it since
            entry.status =
                read.kind == SafeFile::Read::Kind::read ? read.status : SafeFile::statusOf(st);
            if (read.kind != SafeFile::Read::Kind::read) {
                tell(entry, QStringLiteral("left out %1: %2").arg(path, read.error));
                return {};
            }
            ICalFile::File file = ICalFile::parse(read.bytes, QFileInfo(path).completeBaseName());
            if (!file.parsed) {
                tell(entry, QStringLiteral("left out %1: %2").arg(path, file.error));
                return {};
            }
            entry.parsed = std::move(file.parsed);
            for (const QString& fault : std::as_const(file.faults))
                tell(entry, path + QStringLiteral(": ") + fault);
        }
        if (!entry.parsed)
            return {};
        if (entry.span && entry.span->from == span.from && entry.span->to == span.to &&
            entry.span->floating == span.floating && entry.span->user == span.user)
            return entry.events;
        ICalFile::Read read = ICalFile::expand(*entry.parsed, span, {.stop = &m_stop});
        if (read.stopped)
            return {};
        for (const QString& fault : std::as_const(read.faults))
            tell(entry, path + QStringLiteral(": ") + fault);
        entry.span = span;
        entry.events = std::move(read.events);
        return entry.events;
    }

    // A line once for each version of a file.
    static void tell(Cached& entry, const QString& line)
    {
        if (entry.told.contains(line))
            return;
        entry.told.insert(line);
        Log::line(kTag, line);
    }

    // A watch does not reach into subfolders: the root, each account and each
    // calendar folder are watched, again after each listing, which sees new
    // ones. A read on another thread hands its folders to the store's.
    void watch(const QStringList& dirs)
    {
        if (QThread::currentThread() != thread()) {
            QMetaObject::invokeMethod(
                this, [this, dirs] { watch(dirs); }, Qt::QueuedConnection);
            return;
        }
        if (!m_watch)
            return;
        for (const QString& d : dirs)
            if (!m_watch->watching(d) && QFileInfo(d).isDir())
                m_watch->add(d);
    }

    QString m_root;
    std::function<bool(const QString&)> m_readable;
    std::atomic<bool> m_refused = false; // creating the store failed: access stays denied
    Writer m_writer;
    std::unique_ptr<FolderWatch> m_watch; // none once stopped
    std::atomic<bool> m_stop = false;
    QList<NewEvent> m_staged;
    QString m_error;
    std::mutex m_lock;              // one read of events at a time: the cache and libical's zones
    QHash<QString, Cached> m_cache; // by path
    mutable std::mutex m_toldLock;
    mutable QSet<QString> m_toldEmpty; // the folders told to hold no calendar
};

} // namespace

std::unique_ptr<CalendarStore> CalendarStore::createSystem()
{
    return openFolder(systemRoot());
}

QString CalendarStore::systemRoot()
{
    return Paths::dataDir() + QStringLiteral("/calendars");
}

std::unique_ptr<CalendarStore>
CalendarStore::openFolder(const QString& root, std::function<bool(const QString&)> readable,
                          Writer writer)
{
    return std::make_unique<FolderStore>(root, std::move(readable), std::move(writer));
}

bool CalendarStore::save(const NewEvent&, bool)
{
    return false;
}

bool CalendarStore::commit()
{
    return false;
}

#include "CalendarStore.moc"
