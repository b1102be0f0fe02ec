#include "Desk/phone/PhoneKeychain.h"

#include "base/Identity.h"

const QString PhoneKeychain::service = QString::fromLatin1(Identity::bundleId) + ".phone";
const QString PhoneKeychain::label = QStringLiteral("Ombry · your phone");

Keychain::Lookup PhoneKeychain::lookup(const QString& account) const
{
    return m_keychain.lookup(service, account);
}

int PhoneKeychain::write(const QByteArray& data, const QString& account) const
{
    if (data.isEmpty())
        return m_keychain.removeItem(service, account).code;
    return m_keychain.store(service, account, label, data).code;
}
