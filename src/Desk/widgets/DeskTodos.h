#pragma once

#include "Desk/widgets/DeskTodo.h"
#include "base/Defaults.h"

#include <QList>
#include <QObject>

#include <functional>

// The Desk's short to-do list, kept in "todo.json" of the data folder. A file
// that is there but cannot be read or decoded makes the list read-only for
// the run, so nothing overwrites what may still be the user's list.
class DeskTodos : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        QString folder;                  // empty: the application's data folder
        Defaults::FileReader read;       // empty: the file system
        std::function<QDateTime()> now;  // empty: the wall clock, UTC
        std::function<QString()> makeId; // empty: a fresh UUID
    };

    static DeskTodos& shared();
    explicit DeskTodos(Services services, QObject* parent = nullptr);

    // Always in display order.
    const QList<DeskTodo>& items() const { return m_items; }
    bool readOnly() const { return m_readOnly; }
    // How many are not done.
    int open() const;
    QString path() const;

    // Reads the file the first time; later calls do nothing.
    void load();
    // Adds the text trimmed of white space at both ends; nothing when empty.
    void add(const QString& text);
    // Ticks a to-do done, or open again.
    void toggle(const QString& id);
    void remove(const QString& id);

signals:
    void itemsChanged();
    void readOnlyChanged();

private:
    void setItems(const QList<DeskTodo>& items);
    void save();
    QDateTime now() const;

    Services m_services;
    QList<DeskTodo> m_items;
    bool m_readOnly = false;
    bool m_loaded = false;
};
