#pragma once

#include <QString>

#include <optional>

struct ServerMoney;

// The one place where a client's name or an amount becomes what may be shown:
// while veiled a name shows as its initials and an amount as "$•••"; a missing
// value shows as "—" either way, so an empty value stays apart from a hidden one.
namespace Sensitive {

// "Nadia Kerr-Lund" gives "N.K.L."; no word that begins with a letter gives "•".
QString initials(const QString& name);
QString name(const std::optional<QString>& name, bool veiled);
QString money(const std::optional<ServerMoney>& amount, bool veiled);

} // namespace Sensitive
