#include "Desk/widgets/DeskTodos.h"

#include "Desk/widgets/TodoRules.h"
#include "Desk/widgets/WidgetFiles.h"
#include "Desk/widgets/WidgetJson.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <algorithm>

DeskTodos& DeskTodos::shared()
{
    static QPointer<DeskTodos> instance;
    if (!instance)
        instance = new DeskTodos({}, QCoreApplication::instance());
    return *instance;
}

DeskTodos::DeskTodos(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

QDateTime DeskTodos::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QString DeskTodos::path() const
{
    const QString folder = m_services.folder.isEmpty() ? WidgetFiles::support() : m_services.folder;
    return folder + u'/' + QString::fromLatin1(WidgetFiles::kTodos);
}

int DeskTodos::open() const
{
    return int(
        std::count_if(m_items.begin(), m_items.end(), [](const DeskTodo& t) { return !t.done; }));
}

void DeskTodos::setItems(const QList<DeskTodo>& items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
}

void DeskTodos::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const Defaults::FileRead file =
        m_services.read ? m_services.read(path()) : Defaults::readFromDisk(path());
    if (file.kind == Defaults::FileRead::Kind::absent)
        return;
    const std::optional<QList<DeskTodo>> read =
        file.kind == Defaults::FileRead::Kind::read ? WidgetJson::todos(file.bytes) : std::nullopt;
    if (!read) {
        // an unreadable file is left alone as an undecodable one is: it may hold the list
        Log::line("[desk]",
                  QStringLiteral("to-dos: the file does not read — left untouched") +
                      (file.error.isEmpty() ? QString() : QStringLiteral(": ") + file.error));
        m_readOnly = true;
        emit readOnlyChanged();
        return;
    }
    setItems(TodoRules::sorted(TodoRules::prune(*read, now())));
}

void DeskTodos::add(const QString& text)
{
    load();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_readOnly)
        return;
    const DeskTodo todo{
        .id = m_services.makeId ? m_services.makeId()
                                : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
        .text = trimmed,
        .done = false,
        .at = now(),
    };
    setItems(TodoRules::sorted(m_items + QList<DeskTodo>{todo}));
    save();
}

void DeskTodos::toggle(const QString& id)
{
    if (m_readOnly)
        return;
    QList<DeskTodo> next = m_items;
    const auto it =
        std::find_if(next.begin(), next.end(), [&](const DeskTodo& t) { return t.id == id; });
    if (it == next.end())
        return;
    it->done = !it->done;
    it->doneAt = it->done ? std::optional(now()) : std::nullopt;
    setItems(TodoRules::sorted(next));
    save();
}

void DeskTodos::remove(const QString& id)
{
    if (m_readOnly)
        return;
    QList<DeskTodo> next = m_items;
    next.removeIf([&](const DeskTodo& t) { return t.id == id; });
    setItems(next);
    save();
}

void DeskTodos::save()
{
    // a list that did not read is never written over
    if (m_readOnly)
        return;
    const QString file = path();
    WidgetFiles::ensureDir(file.left(file.lastIndexOf(u'/')));
    if (const std::optional<QString> error = WidgetFiles::write(file, WidgetJson::encode(m_items)))
        Log::line("[desk]", QStringLiteral("to-dos: not saved: ") + *error);
}
