#include "Desk/notion/NotionKey.h"

#include "base/Identity.h"
#include "platform/modules/Keychain.h"

#include <QStringDecoder>

namespace {

QString service()
{
    return QString::fromLatin1(Identity::bundleId) + QStringLiteral(".notion");
}

} // namespace

NotionKey::NotionKey(Keychain& keychain)
    : m_keychain(keychain)
{}

std::optional<QString> NotionKey::load()
{
    for (const KeychainItem& item : m_keychain.items(service())) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(item.secret);
        if (!utf8.hasError() && !text.isEmpty())
            return text;
    }
    return std::nullopt;
}

void NotionKey::clear()
{
    m_keychain.remove(service());
}

std::optional<QString> NotionKey::save(const QString& key)
{
    // write first, then drop any other item: a failed write keeps the old key
    const QString account = QStringLiteral("notion");
    const Keychain::Status status = m_keychain.store(
        service(), account, QStringLiteral("Tamrish · Notion integration key"), key.toUtf8());
    if (status.isOk()) {
        m_keychain.remove(service(), account);
        return std::nullopt;
    }
    return status.message.isEmpty() ? QStringLiteral("keyring error %1").arg(status.code)
                                    : status.message;
}

QString NotionKey::failure(const QString& description)
{
    return QStringLiteral("The key could not go to the keyring (") + description + u')';
}
