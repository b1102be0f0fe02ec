#include "shelf/Shelf.h"

#include "base/Defaults.h"
#include "history/WeekLog.h"
#include "platform/files/FolderWatch.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>

namespace {

const QString kKey = QStringLiteral("shelf");

bool drawable(const QIcon& icon)
{
    return !icon.isNull() && !icon.availableSizes().isEmpty();
}

QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

// The entry's path as a folder watch names what changes: no trailing slash.
QString cleanPathOf(const QUrl& url)
{
    return QDir::cleanPath(pathOf(url));
}

QString folderOf(const QUrl& url)
{
    return QFileInfo(cleanPathOf(url)).path();
}

bool contains(const std::vector<QUrl>& items, const QUrl& url)
{
    return std::find(items.begin(), items.end(), url) != items.end();
}

} // namespace

Shelf::Shelf(std::optional<std::vector<QUrl>> demo, QObject* parent)
    : Shelf(std::move(demo), Backing{}, parent)
{}

Shelf::Shelf(std::optional<std::vector<QUrl>> demo, Backing backing, QObject* parent)
    : QObject(parent)
    , m_persists(!demo.has_value())
    , m_backing(std::move(backing))
{
    if (demo) {
        m_items = std::move(*demo);
        return;
    }
    const Defaults& d = m_backing.defaults ? *m_backing.defaults : Defaults::standard();
    // a missing value, or one that is not a list of strings, counts as empty
    if (const std::optional<QVariantList> list = d.array(kKey)) {
        const bool strings = std::all_of(list->begin(), list->end(), [](const QVariant& v) {
            return v.typeId() == QMetaType::QString;
        });
        if (strings) {
            for (const QVariant& v : *list) {
                const QUrl url = QUrl::fromLocalFile(v.toString());
                if (!v.toString().isEmpty() && !contains(m_items, url))
                    m_items.push_back(url);
            }
        }
    }
    // nothing is stored here: a file on a drive that is not mounted yet must
    // not leave the list for good
    recheck();
    connect(this, &Shelf::itemsChanged, this, &Shelf::watchFolders);
}

void Shelf::setItems(const std::vector<QUrl>& items)
{
    const bool changed = items != m_items;
    m_items = items;
    store();
    if (changed)
        emit itemsChanged();
    QSet<QUrl> missing;
    for (const QUrl& url : m_missing)
        if (contains(m_items, url))
            missing.insert(url);
    setMissing(missing);
}

void Shelf::recheck()
{
    watchFolders();
    recheck(m_items);
}

void Shelf::watchFolders()
{
    if (!m_persists)
        return;
    QSet<QString> folders;
    for (const QUrl& url : m_items)
        folders.insert(folderOf(url));
    if (folders.isEmpty() && !m_watch)
        return;
    if (!m_watch) {
        m_watch = new FolderWatch(this);
        connect(m_watch, &FolderWatch::changed, this, &Shelf::folderChanged);
    }
    for (const QString& folder : std::as_const(m_folders))
        if (!folders.contains(folder))
            m_watch->remove(folder);
    // a folder that is not there (a drive not mounted) or went is watched
    // again once it is found, the next time the shelf is shown or changes
    for (const QString& folder : std::as_const(folders))
        if (!m_watch->watching(folder))
            m_watch->add(folder);
    m_folders = folders;
}

void Shelf::folderChanged(const QStringList& paths)
{
    const QSet<QString> touched(paths.begin(), paths.end());
    std::vector<QUrl> urls;
    for (const QUrl& url : m_items)
        if (touched.contains(cleanPathOf(url)) || touched.contains(folderOf(url)))
            urls.push_back(url);
    if (!urls.empty())
        recheck(urls);
}

void Shelf::refuse(const QString& title, const QString& line)
{
    emit refused(title, line);
}

std::vector<QUrl> Shelf::recheck(const std::vector<QUrl>& urls)
{
    if (!m_persists)
        return {};
    std::vector<QUrl> gone;
    QSet<QUrl> missing = m_missing;
    for (const QUrl& url : urls) {
        const bool there = QFileInfo::exists(pathOf(url));
        if (!there)
            gone.push_back(url);
        if (!contains(m_items, url))
            continue;
        if (there)
            missing.remove(url);
        else
            missing.insert(url);
    }
    setMissing(missing);
    return gone;
}

void Shelf::unmark(const QUrl& url)
{
    if (!isMissing(url))
        return;
    QSet<QUrl> missing = m_missing;
    missing.remove(url);
    setMissing(missing);
}

void Shelf::setMissing(const QSet<QUrl>& missing)
{
    if (missing == m_missing)
        return;
    m_missing = missing;
    emit missingChanged();
}

void Shelf::store()
{
    if (!m_persists)
        return;
    QStringList paths;
    for (const QUrl& url : m_items)
        paths << pathOf(url);
    Defaults& d = m_backing.defaults ? *m_backing.defaults : Defaults::standard();
    d.set(kKey, paths);
}

bool Shelf::insert(const QUrl& url, int index)
{
    if (contains(m_items, url)) {
        // dropped again, so it may be back
        if (isMissing(url))
            recheck({url});
        return false;
    }
    icon(url);
    const int k = std::clamp(index, 0, int(m_items.size()));
    m_items.insert(m_items.begin() + k, url);
    emit itemsChanged();
    store();
    if (m_persists) {
        if (m_backing.countFile)
            m_backing.countFile();
        else
            WeekLog::shared().shelfFile();
    }
    return true;
}

void Shelf::remove(const QUrl& url)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), url), m_items.end());
    store();
    emit itemsChanged();
    m_icons.remove(url);
    if (m_selection.contains(url)) {
        QSet<QUrl> s = m_selection;
        s.remove(url);
        setSelection(s);
    }
    unmark(url);
}

void Shelf::replace(const QUrl& old, const QUrl& replacement)
{
    const auto at = std::find(m_items.begin(), m_items.end(), old);
    if (at == m_items.end())
        return;
    if (contains(m_items, replacement))
        return;
    *at = replacement;
    store();
    emit itemsChanged();
    m_icons.remove(old);
    if (m_selection.contains(old)) {
        QSet<QUrl> s = m_selection;
        s.remove(old);
        s.insert(replacement);
        setSelection(s);
    }
    if (m_anchor == old)
        m_anchor = replacement;
    unmark(old); // the replacement was just renamed, so it is there
}

void Shelf::select(const QUrl& url, bool command, bool shift)
{
    const ShelfRules::Selection next =
        ShelfRules::select(m_items, {m_selection, m_anchor}, {url, command, shift});
    setSelection(next.selected);
    m_anchor = next.anchor;
}

void Shelf::setSelection(const QSet<QUrl>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

std::vector<QUrl> Shelf::targets(const QUrl& url) const
{
    if (!m_selection.contains(url) || m_selection.size() < 2)
        return {url};
    std::vector<QUrl> out;
    for (const QUrl& item : m_items)
        if (m_selection.contains(item))
            out.push_back(item);
    return out;
}

QIcon Shelf::icon(const QUrl& url)
{
    if (const auto it = m_icons.constFind(url); it != m_icons.constEnd())
        return *it;
    Symbols::useTheme();
    // by name, and by content when the file is there; a vanished path is
    // looked up the same way
    const QMimeType type = QMimeDatabase().mimeTypeForFile(pathOf(url));
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (!drawable(icon))
        icon = QIcon::fromTheme(type.genericIconName());
    if (!drawable(icon))
        icon = QIcon();
    m_icons.insert(url, icon);
    return icon;
}

QIcon Shelf::genericIcon()
{
    static const QIcon generic = [] {
        Symbols::useTheme();
        const QIcon icon = QIcon::fromTheme(QStringLiteral("application-octet-stream"));
        return drawable(icon) ? icon : QIcon();
    }();
    return generic;
}

void Shelf::paintIcon(QPainter* painter, const QIcon& icon, const QRectF& rect, bool folder)
{
    if (drawable(icon)) {
        const double scale = std::max(painter->deviceTransform().m11(), 1.0);
        const int px = int(std::ceil(std::min(rect.width(), rect.height()) * scale));
        const QPixmap pm = icon.pixmap(QSize(px, px));
        if (!pm.isNull()) {
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(rect, pm, pm.rect());
            painter->restore();
            return;
        }
    }
    QColor ink = Color::onShell();
    ink.setAlphaF(0.85f);
    Symbols::paint(painter, folder ? QStringLiteral("folder") : QStringLiteral("doc"), rect, ink);
}
