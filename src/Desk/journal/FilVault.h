#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Keychain;

// The journal's key: 32 random bytes in one keyring item, never anywhere else.
namespace FilVault {

inline const QString kService = QStringLiteral("com.pendrel.tamrish.fil");
inline const QString kAccount = QStringLiteral("fil");
inline const QString kLabel = QStringLiteral("Tamrish · Le Fil key");

// The key read from the keyring, or made and stored when the item is
// definitely missing. None when the keyring cannot be read, refuses the new
// item, or holds an item that is not 32 bytes (which is never replaced).
std::optional<QByteArray> key(Keychain& keychain);

} // namespace FilVault
