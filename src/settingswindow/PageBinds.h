#pragma once

#include "settings/ModeRules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;
class SRow;
class SSwitch;

// What the feature pages share: switches on settings, following their keys
// and the mode, and the Full-only rule of a row.
namespace PageBinds {

inline const QString kFullOnly = QStringLiteral("Full only — switch Ombry to Full to turn this on");

// Whether a Full-only control may be used now: while it is on, in Full, or
// when the extra runs in every mode.
bool allows(ModeRules::Extra extra, bool on);

// A switch on a Bool key (`fallback` while unset): a click writes the key,
// then calls `after` with the new value.
SSwitch* keySwitch(const QString& key, bool fallback, std::function<void(bool)> after = {});
// Shows the key's value again (a change made elsewhere).
void show(SSwitch* s, bool on);

// Calls `redraw` whenever one of the keys changes in the standard domain,
// for as long as `context` lives.
void follow(QObject* context, const QStringList& keys, std::function<void()> redraw);
// And whenever the mode changes.
void followMode(QObject* context, std::function<void()> redraw);

// Sets a row's sub (made with a placeholder sub); none hides it.
void setSub(SRow* row, const std::optional<QString>& sub);

} // namespace PageBinds
