#pragma once

#include "shelf/DropFX.h"
#include "shelf/ShelfRules.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class Defaults;
class FolderWatch;
class QPainter;

// The files and folders kept on the shelf, in shelf order, and which of them
// are selected. A persisting shelf keeps its paths under "shelf" and counts
// new files in the week's summary; a demo shelf holds its files and never
// stores, counts or looks for anything.
//
// An entry whose file is not there (a drive not mounted yet, a file moved
// away) stays on the shelf and in "shelf", marked missing, until its file is
// found again or the user removes it. Files are looked for at start, when the
// shelf is shown, when an entry is used and when something changes in the
// folder of an entry: the folders that hold the entries are watched, one watch
// a folder, while the shelf persists.
class Shelf : public QObject
{
    Q_OBJECT
public:
    // Where a persisting shelf keeps and counts its files.
    struct Backing
    {
        Defaults* defaults = nullptr;    // "shelf"; the standard domain when null
        std::function<void()> countFile; // one more file this week; the week log when empty
    };

    // With a list, a demo shelf of exactly those files; without one, the
    // persisting shelf restored from "shelf". Restoring never writes.
    explicit Shelf(std::optional<std::vector<QUrl>> demo = std::nullopt, QObject* parent = nullptr);
    Shelf(std::optional<std::vector<QUrl>> demo, Backing backing, QObject* parent = nullptr);

    const std::vector<QUrl>& items() const { return m_items; }
    // Every assignment is stored, an equal one too; only a change notifies.
    void setItems(const std::vector<QUrl>& items);
    const QSet<QUrl>& selection() const { return m_selection; }
    std::optional<QUrl> anchor() const { return m_anchor; }
    bool persists() const { return m_persists; }
    bool isDemo() const { return !m_persists; }

    // The entries whose file was not found when last looked for.
    const QSet<QUrl>& missing() const { return m_missing; }
    bool isMissing(const QUrl& url) const { return m_missing.contains(url); }
    // Looks for every entry's file again, and watches again the folders
    // that went and came back.
    void recheck();
    // Looks for these files again; answers those not found, in the order
    // given. Nothing on a demo shelf.
    std::vector<QUrl> recheck(const std::vector<QUrl>& urls);

    // False, and nothing changes, when the file is already on the shelf.
    bool insert(const QUrl& url, int index);
    void remove(const QUrl& url);
    // The same file under a new name, in place.
    void replace(const QUrl& old, const QUrl& replacement);
    // Says why an action on the shelf's files was refused, to the page that
    // shows them in the open notch.
    void refuse(const QString& title, const QString& line);
    void select(const QUrl& url, bool command, bool shift);
    // What an action on the tile of `url` acts on: the selection in shelf
    // order when `url` is one of several selected, else `url` alone.
    std::vector<QUrl> targets(const QUrl& url) const;

    // The file's icon by its type, cached; null when the icon theme has
    // none, and then the tiles draw the symbol instead.
    QIcon icon(const QUrl& url);
    // The icon of a file not yet known.
    static QIcon genericIcon();
    // Draws an icon fitted into `rect`, or the document or folder symbol when
    // it is null, so that a tile is never blank.
    static void paintIcon(QPainter* painter, const QIcon& icon, const QRectF& rect, bool folder);

signals:
    void itemsChanged();
    void selectionChanged();
    void missingChanged();
    void refused(const QString& title, const QString& line);

private:
    void store();
    void setSelection(const QSet<QUrl>& selection);
    void setMissing(const QSet<QUrl>& missing);
    void unmark(const QUrl& url);
    void watchFolders();
    void folderChanged(const QStringList& paths);

    std::vector<QUrl> m_items;
    QHash<QUrl, QIcon> m_icons;
    bool m_persists = true;
    QSet<QUrl> m_selection;
    std::optional<QUrl> m_anchor; // where a shift-click range is measured from
    QSet<QUrl> m_missing;         // entries only, never on a demo shelf
    Backing m_backing;
    FolderWatch* m_watch = nullptr; // made once there is a folder to watch
    QSet<QString> m_folders;        // the entries' folders, as last asked for
};
