#include "Desk/widgets/DeskShortcuts.h"

#include "Desk/widgets/ShortcutRules.h"
#include "base/Defaults.h"
#include "pills/TovoPills.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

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

NotePill failedPill(const QString& name)
{
    return NotePill{.id = QStringLiteral("shortcut:") + name,
                    .title = QStringLiteral("“") + name + QStringLiteral("” failed"),
                    .line = QStringLiteral("Shortcuts said no"),
                    .symbol = QStringLiteral("square.stack.3d.up.fill"),
                    .tint = NotePill::Tint::amber,
                    .action = NotePill::Action::of(NotePill::Action::Kind::none),
                    .rank = 1,
                    .keepText = true};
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

Defaults& DeskShortcuts::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

void DeskShortcuts::list()
{
    if (m_all)
        return;
    m_all = QStringList();
    emit allChanged();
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
    TovoPills& pills = m_services.pills ? *m_services.pills : TovoPills::shared();
    pills.offer(PillContent(failedPill(name)), kPillSeconds);
}
