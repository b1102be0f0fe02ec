#include "shelf/RenameModel.h"

#include "shelf/Shelf.h"

RenameModel::RenameModel(QObject* parent)
    : QObject(parent)
{}

void RenameModel::setUrl(const std::optional<QUrl>& url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    emit changed();
}

void RenameModel::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    emit changed();
}

void RenameModel::setNote(const std::optional<QString>& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
    emit changed();
}

void RenameModel::setUndo(const std::optional<Undo>& undo)
{
    if (m_undo == undo)
        return;
    m_undo = undo;
    emit undoChanged();
    emit changed();
}

void RenameModel::setUndoUntil(const std::optional<QDateTime>& until)
{
    if (m_undoUntil == until)
        return;
    m_undoUntil = until;
    emit undoUntilChanged();
    emit changed();
}

Shelf* RenameModel::shelf() const
{
    return m_shelf.data();
}

void RenameModel::setShelf(Shelf* shelf)
{
    if (m_shelf == shelf)
        return;
    m_shelf = shelf;
    emit shelfChanged();
    emit changed();
}
