#include "Desk/widgets/DeskShortcuts.h"

#include "Desk/widgets/ShortcutRules.h"
#include "Desk/widgets/WidgetShell.h"
#include "base/Defaults.h"
#include "pills/TovoPills.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// The tools wait here, apart from the shared pool, since a run may block for
// two minutes. Never destroyed: quitting does not wait for a running tool.
QThreadPool& toolPool()
{
    static QThreadPool* pool = new QThreadPool;
    return *pool;
}

QStringList favoritesOf(const Defaults& settings)
{
    const std::optional<QVariantList> stored =
        settings.array(QString::fromLatin1(DeskShortcuts::kKey));
    if (!stored)
        return {};
    QStringList out;
    for (const QVariant& v : *stored) {
        if (v.typeId() != QMetaType::QString)
            return {};
        out << v.toString();
    }
    return out;
}

NotePill pillOf(const QString& name, const std::optional<WidgetShell::Result>& result)
{
    NotePill pill{.id = QStringLiteral("shortcut:") + name,
                  .title = QStringLiteral("“") + name + QStringLiteral("” failed"),
                  .line = QStringLiteral("It didn't finish in 2 min"),
                  .symbol = QStringLiteral("square.stack.3d.up.fill"),
                  .tint = NotePill::Tint::amber,
                  .action = NotePill::Action::of(NotePill::Action::Kind::none),
                  .rank = 1,
                  .keepText = true};
    if (result && result->status == 0) {
        pill.title = QStringLiteral("Ran “") + name + QStringLiteral("”");
        pill.line = QStringLiteral("Shortcuts");
        pill.tint = NotePill::Tint::plain;
    } else if (result) {
        pill.line = QStringLiteral("Shortcuts said no");
    }
    return pill;
}

} // namespace

DeskShortcuts& DeskShortcuts::shared()
{
    static QPointer<DeskShortcuts> instance;
    if (!instance)
        instance = new DeskShortcuts({}, QCoreApplication::instance());
    return *instance;
}

DeskShortcuts::DeskShortcuts(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_favorites(favoritesOf(settings()))
{}

QString DeskShortcuts::tool() const
{
    return m_services.tool.isEmpty() ? QString::fromLatin1(kTool) : m_services.tool;
}

Defaults& DeskShortcuts::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

void DeskShortcuts::setAll(const QStringList& all)
{
    if (m_all == all)
        return;
    m_all = all;
    emit allChanged();
}

void DeskShortcuts::setBusy(const std::optional<QString>& busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void DeskShortcuts::list()
{
    const QString path = tool();
    const double limit = m_services.listLimit;
    QtConcurrent::run(&toolPool(), [path, limit] {
        const std::optional<WidgetShell::Result> result =
            WidgetShell::run(path, {QStringLiteral("list")}, limit);
        return ShortcutRules::parse(result ? result->out : QString());
    }).then(this, [this](const QStringList& names) { setAll(names); });
}

void DeskShortcuts::toggleFavorite(const QString& name)
{
    const QStringList next = ShortcutRules::toggle(name, m_favorites);
    settings().set(QString::fromLatin1(kKey), next);
    if (next == m_favorites)
        return;
    m_favorites = next;
    emit favoritesChanged();
}

void DeskShortcuts::run(const QString& name)
{
    if (m_busy)
        return;
    setBusy(name);
    const QString path = tool();
    const double limit = m_services.runLimit;
    QtConcurrent::run(&toolPool(), [path, name, limit] {
        return WidgetShell::run(path, {QStringLiteral("run"), name}, limit);
    }).then(this, [this, name](const std::optional<WidgetShell::Result>& result) {
        setBusy(std::nullopt);
        TovoPills& pills = m_services.pills ? *m_services.pills : TovoPills::shared();
        pills.offer(PillContent(pillOf(name, result)), kPillSeconds);
    });
}
