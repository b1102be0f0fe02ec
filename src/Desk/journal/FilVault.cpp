#include "Desk/journal/FilVault.h"

#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

namespace FilVault {

std::optional<QByteArray> key(Keychain& keychain)
{
    constexpr int kKeyBytes = 32;
    const Keychain::Lookup found = keychain.lookup(kService, kAccount);
    switch (found.kind) {
    case Keychain::Lookup::Kind::found:
        if (found.secret.size() == kKeyBytes)
            return found.secret;
        return std::nullopt;
    case Keychain::Lookup::Kind::unreadable:
        // a keyring that may hold the key must never get a second one
        return std::nullopt;
    case Keychain::Lookup::Kind::missing:
        break;
    }
    const std::optional<QByteArray> fresh = Crypto::random(kKeyBytes);
    if (!fresh || !keychain.store(kService, kAccount, kLabel, *fresh).isOk())
        return std::nullopt;
    return fresh;
}

} // namespace FilVault
