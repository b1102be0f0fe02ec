#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class Shelf;

// What the rename window shows: the file, the name typed so far, the note
// under the field and the last rename while it can be undone. Equal writes
// are silent.
class RenameModel : public QObject
{
    Q_OBJECT
public:
    // The last rename, from the old place to the new one.
    struct Undo
    {
        QUrl from;
        QUrl to;
        bool operator==(const Undo&) const = default;
    };

    explicit RenameModel(QObject* parent = nullptr);

    std::optional<QUrl> url() const { return m_url; }
    void setUrl(const std::optional<QUrl>& url);
    QString name() const { return m_name; }
    void setName(const QString& name);
    std::optional<QString> note() const { return m_note; }
    void setNote(const std::optional<QString>& note);
    std::optional<Undo> undo() const { return m_undo; }
    void setUndo(const std::optional<Undo>& undo);
    std::optional<QDateTime> undoUntil() const { return m_undoUntil; }
    void setUndoUntil(const std::optional<QDateTime>& until);
    // Held weakly: a shelf that is gone updates nothing.
    Shelf* shelf() const;
    void setShelf(Shelf* shelf);

signals:
    void urlChanged();
    void nameChanged();
    void noteChanged();
    void undoChanged();
    void undoUntilChanged();
    void shelfChanged();
    void changed();

private:
    std::optional<QUrl> m_url;
    QString m_name;
    std::optional<QString> m_note;
    std::optional<Undo> m_undo;
    std::optional<QDateTime> m_undoUntil;
    QPointer<Shelf> m_shelf;
};
