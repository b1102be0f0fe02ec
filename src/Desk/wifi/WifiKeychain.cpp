#include "Desk/wifi/WifiKeychain.h"

#include "base/Identity.h"
#include "base/Log.h"
#include "platform/modules/Keychain.h"

const QString WifiKeychain::service = QString::fromLatin1(Identity::bundleId) + ".wifi";
const QString WifiKeychain::label = QStringLiteral("Ombry · Wi-Fi");

WifiKeychain& WifiKeychain::shared()
{
    static WifiKeychain keychain(Keychain::createSystem());
    return keychain;
}

WifiKeychain::WifiKeychain(std::shared_ptr<Keychain> keychain)
    : m_keychain(std::move(keychain))
{}

QString WifiKeychain::read(const QString& ssid)
{
    const auto memo = m_memo.constFind(ssid);
    if (memo != m_memo.cend())
        return *memo;
    const Keychain::Lookup found = m_keychain->lookup(service, ssid);
    QString why = found.kind == Keychain::Lookup::Kind::missing ? QStringLiteral("missing")
                                                                : QStringLiteral("unreadable");
    if (found.kind == Keychain::Lookup::Kind::found) {
        const QString password = QString::fromUtf8(found.secret);
        // bytes that are not UTF-8 would come back changed
        if (password.toUtf8() == found.secret) {
            m_memo.insert(ssid, password);
            return password;
        }
        why = QStringLiteral("not text");
    }
    logLine("[wifi]",
            QStringLiteral("Ombry's keychain item: none for this network (") + why + u')');
    return {};
}

int WifiKeychain::write(const QString& password, const QString& ssid)
{
    if (password.isEmpty()) {
        m_memo.remove(ssid);
        return m_keychain->removeItem(service, ssid).code;
    }
    m_memo.insert(ssid, password);
    const Keychain::Status status = m_keychain->store(service, ssid, label, password.toUtf8());
    logLine("[wifi]", QStringLiteral("kept in Ombry's keychain item: ") +
                          (status.isOk() ? QStringLiteral("yes")
                                         : QStringLiteral("no (%1)").arg(status.code)));
    return status.code;
}
