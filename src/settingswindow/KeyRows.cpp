#include "settingswindow/KeyRows.h"

#include "platform/x11/GlobalKeys.h"
#include "privacy/VeilHotkey.h"
#include "ui/SettingsKit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString command(const VeilHotkey::Action& action)
{
    return QStringLiteral("Bind \"ombry --action %1\" in your desktop's keyboard settings.")
        .arg(QString::fromLatin1(action.name));
}

} // namespace

KeyRows::Line KeyRows::line(const VeilHotkey::Action& action, const GlobalKeys& keys)
{
    const QString name = VeilHotkey::keyName(action);
    const bool held = keys.holds(action.id);
    switch (keys.path()) {
    case GlobalKeys::Path::grab:
        if (held)
            return {name, QStringLiteral("Works whichever window is in front.")};
        return {{}, QStringLiteral("Another program holds %1. ").arg(name) + command(action)};
    case GlobalKeys::Path::portal:
        if (held) {
            const QString trigger = keys.trigger(action.id);
            return {trigger.isEmpty() ? name : trigger,
                    QStringLiteral("Bound by your desktop's shortcuts portal.")};
        }
        return {{}, QStringLiteral("Your desktop left it unbound. ") + command(action)};
    case GlobalKeys::Path::command:
    case GlobalKeys::Path::none:
        return {{}, QStringLiteral("Your desktop binds no keys for Ombry. ") + command(action)};
    }
    return {};
}

KeyRows::KeyRows(GlobalKeys& keys, bool tovoOn, QWidget* parent)
    : QWidget(parent)
    , m_keys(&keys)
{
    auto* card = new SCard(QStringLiteral("Keys"));
    bool first = true;
    for (const VeilHotkey::Action& action : VeilHotkey::actions()) {
        if (action.id != 1 && !tovoOn)
            continue;
        if (!first)
            card->add(new SDivider);
        first = false;
        QLabel* shown = SettingsInk::label(QString(), 13, nullptr, true);
        auto* row = new SRow(QString::fromUtf8(action.description), QString(), shown);
        m_rows.append({action.id, shown, row->subLabel()});
        card->add(row);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    connect(&keys, &GlobalKeys::pathChanged, this, &KeyRows::refresh);
    refresh();
}

void KeyRows::refresh()
{
    if (!m_keys)
        return;
    for (const Row& row : m_rows) {
        for (const VeilHotkey::Action& action : VeilHotkey::actions()) {
            if (action.id != row.id)
                continue;
            const Line l = line(action, *m_keys);
            row.keys->setText(l.keys);
            row.keys->setVisible(!l.keys.isEmpty());
            row.sub->setText(l.sub);
        }
    }
}
