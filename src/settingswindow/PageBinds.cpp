#include "settingswindow/PageBinds.h"

#include "base/Defaults.h"
#include "base/DefaultsChanges.h"
#include "settings/ModeModel.h"
#include "ui/SettingsKit.h"

#include <QLabel>
#include <QSignalBlocker>

namespace PageBinds {

bool allows(ModeRules::Extra extra, bool on)
{
    return on || ModeModel::shared().mode() == OmbryMode::full ||
           !ModeRules::fullOnly().contains(extra);
}

SSwitch* keySwitch(const QString& key, bool fallback, std::function<void(bool)> after)
{
    auto* s = new SSwitch(Defaults::standard().boolOr(key, fallback));
    QObject::connect(s, &QAbstractButton::clicked, s, [key, after = std::move(after)](bool on) {
        Defaults::standard().set(key, on);
        if (after)
            after(on);
    });
    return s;
}

void show(SSwitch* s, bool on)
{
    if (s->isChecked() == on)
        return;
    const QSignalBlocker quiet(s);
    s->setChecked(on);
}

void follow(QObject* context, const QStringList& keys, std::function<void()> redraw)
{
    QObject::connect(&DefaultsChanges::shared(), &DefaultsChanges::changed, context,
                     [keys, redraw = std::move(redraw)](const QString& key) {
                         if (keys.contains(key))
                             redraw();
                     });
}

void followMode(QObject* context, std::function<void()> redraw)
{
    QObject::connect(&ModeModel::shared(), &ModeModel::modeChanged, context, std::move(redraw));
}

void setSub(SRow* row, const std::optional<QString>& sub)
{
    if (!row->subLabel())
        return;
    row->subLabel()->setText(sub.value_or(QString()));
    row->subLabel()->setVisible(sub.has_value());
}

} // namespace PageBinds
