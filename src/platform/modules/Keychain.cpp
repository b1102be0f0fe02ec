#include "platform/modules/Keychain.h"

#include "base/Log.h"
#include "platform/modules/KeychainApi.h"
#include "platform/modules/ModuleLoader.h"

#include <mutex>

namespace {

// The keyring through its module, loaded on the first call that needs it.
// Without the module every call answers as a keyring that cannot be reached.
class ModuleKeychain final : public Keychain
{
public:
    bool available() override
    {
        Keychain* k = backend();
        return k && k->available();
    }

    QList<KeychainItem> items(const QString& service) override
    {
        Keychain* k = backend();
        return k ? k->items(service) : QList<KeychainItem>();
    }

    Lookup lookup(const QString& service, const QString& account) override
    {
        Keychain* k = backend();
        return k ? k->lookup(service, account) : Lookup{};
    }

    Status store(const QString& service, const QString& account, const QString& label,
                 const QByteArray& secret) override
    {
        Keychain* k = backend();
        return k ? k->store(service, account, label, secret) : Status{unavailable, m_problem};
    }

    void remove(const QString& service, const std::optional<QString>& keepAccount) override
    {
        if (Keychain* k = backend())
            k->remove(service, keepAccount);
    }

    Status removeItem(const QString& service, const QString& account) override
    {
        Keychain* k = backend();
        return k ? k->removeItem(service, account) : Status{unavailable, m_problem};
    }

    QString storage() const override { return QStringLiteral("Secret Service (this user)"); }

private:
    Keychain* backend()
    {
        std::call_once(m_once, [this] {
            // the loader logs why a module does not load
            if (KeychainApi* api = loadModule<KeychainApi>("keychain")) {
                m_backend = api->create();
                return;
            }
            m_problem = QStringLiteral("Secret Service unavailable: its module is missing.");
        });
        return m_backend.get();
    }

    std::once_flag m_once;
    std::unique_ptr<Keychain> m_backend;
    QString m_problem; // why there is no backend
};

} // namespace

std::unique_ptr<Keychain> Keychain::createSystem()
{
    return std::make_unique<ModuleKeychain>();
}
