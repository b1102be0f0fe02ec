#include "Tovo/connection/KeychainVault.h"

#include "platform/modules/Keychain.h"

const QString KeychainVault::label = QStringLiteral("Tamrish · TOVO session");

KeychainVault::KeychainVault(QString service, std::shared_ptr<Keychain> keychain)
    : m_service(std::move(service))
    , m_keychain(std::move(keychain))
{}

KeychainVault::~KeychainVault() = default;

std::optional<TovoSession> KeychainVault::load()
{
    if (m_memory)
        return m_memory;
    for (const KeychainItem& item : m_keychain->items(m_service)) {
        if (auto session = SessionJson::decode(item.secret)) {
            m_storage = m_keychain->storage();
            return session;
        }
    }
    return std::nullopt;
}

VaultSave KeychainVault::save(const TovoSession& session)
{
    const QByteArray bytes = SessionJson::encode(session);
    const Keychain::Status status = m_keychain->store(m_service, session.login, label, bytes);
    if (status.code == Keychain::unavailable) {
        // held for this process only: nothing secret goes to disk
        m_memory = session;
        m_storage = QStringLiteral("memory");
        return VaultSave::memoryOnly({status.code, status.message});
    }
    if (!status.isOk())
        return VaultSave::failed({status.code, status.message});
    m_memory.reset();
    m_keychain->remove(m_service, session.login);
    m_storage = m_keychain->storage();
    return VaultSave::kept();
}

void KeychainVault::clear()
{
    m_memory.reset();
    m_keychain->remove(m_service);
    m_storage = QStringLiteral("not stored");
}
