#include "platform/modules/KeychainApi.h"
#include "platform/modules/ModuleEntry.h"

// glib names a struct member "signals", which Qt defines as a keyword
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <algorithm>

namespace {

// The generic schema, so the items can be looked at with secret-tool.
const SecretSchema* schema()
{
    static const SecretSchema s = {"org.freedesktop.Secret.Generic",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

QString takeMessage(GError* error)
{
    if (!error)
        return QStringLiteral("?");
    const QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

// Attribute tables hold borrowed strings: the byte arrays outlive the call.
GHashTable* attributes(const QByteArray& service, const QByteArray* account)
{
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("service"),
                        const_cast<char*>(service.constData()));
    if (account)
        g_hash_table_insert(table, const_cast<char*>("account"),
                            const_cast<char*>(account->constData()));
    return table;
}

class SecretServiceKeychain final : public Keychain
{
public:
    ~SecretServiceKeychain() override
    {
        if (m_service)
            g_object_unref(m_service);
    }

    bool available() override { return service() != nullptr; }

    QList<KeychainItem> items(const QString& name) override
    {
        QList<KeychainItem> found;
        forEachItem(name, true, [&](SecretItem* item, const QString& account) {
            SecretValue* value = secret_item_get_secret(item);
            if (!value)
                return; // locked: not readable without a prompt
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            found.append({account, QByteArray(bytes, qsizetype(length)),
                          qint64(secret_item_get_modified(item))});
            secret_value_unref(value);
        });
        std::stable_sort(
            found.begin(), found.end(),
            [](const KeychainItem& a, const KeychainItem& b) { return a.modified > b.modified; });
        return found;
    }

    Lookup lookup(const QString& name, const QString& account) override
    {
        SecretService* s = service();
        if (!s)
            return {};
        bool searched = false;
        bool seen = false;
        QByteArray secret;
        forEachItem(
            name, true,
            [&](SecretItem* item, const QString&) {
                seen = true;
                SecretValue* value = secret_item_get_secret(item);
                if (!value)
                    return; // locked
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                if (secret.isEmpty())
                    secret = QByteArray(bytes, qsizetype(length));
                secret_value_unref(value);
            },
            &account, &searched);
        if (!searched)
            return {};
        if (!secret.isEmpty())
            return {Lookup::Kind::found, secret};
        // an item that would not open, or a keyring that could hide one
        if (seen || !defaultCollectionOpen(s).isOk())
            return {};
        return {Lookup::Kind::missing, {}};
    }

    Status removeItem(const QString& name, const QString& account) override
    {
        if (!service())
            return {unavailable, m_unavailable};
        Status result;
        bool searched = false;
        forEachItem(
            name, false,
            [&](SecretItem* item, const QString&) {
                if (secret_item_get_locked(item)) {
                    result = {locked, QStringLiteral("the item is locked")};
                    return;
                }
                GError* error = nullptr;
                if (!secret_item_delete_sync(item, nullptr, &error))
                    result = {failed, takeMessage(error)};
            },
            &account, &searched);
        if (!searched)
            return {failed, QStringLiteral("the keyring could not be searched")};
        return result;
    }

    Status store(const QString& name, const QString& account, const QString& label,
                 const QByteArray& secret) override
    {
        SecretService* s = service();
        if (!s)
            return {unavailable, m_unavailable};
        if (const Status open = defaultCollectionOpen(s); !open.isOk())
            return open;
        const QByteArray serviceBytes = name.toUtf8();
        const QByteArray accountBytes = account.toUtf8();
        GHashTable* table = attributes(serviceBytes, &accountBytes);
        SecretValue* value = secret_value_new(secret.constData(), secret.size(), "text/plain");
        GError* error = nullptr;
        const gboolean stored =
            secret_service_store_sync(s, schema(), table, SECRET_COLLECTION_DEFAULT,
                                      label.toUtf8().constData(), value, nullptr, &error);
        secret_value_unref(value);
        g_hash_table_unref(table);
        if (!stored)
            return {failed, takeMessage(error)};
        return {};
    }

    void remove(const QString& name, const std::optional<QString>& keepAccount) override
    {
        forEachItem(name, false, [&](SecretItem* item, const QString& account) {
            // a locked item would need the user's password: it stays
            if ((keepAccount && account == *keepAccount) || secret_item_get_locked(item))
                return;
            GError* error = nullptr;
            if (!secret_item_delete_sync(item, nullptr, &error))
                takeMessage(error);
        });
    }

    QString storage() const override { return QStringLiteral("Secret Service (this user)"); }

private:
    SecretService* service()
    {
        if (m_service)
            return m_service;
        GError* error = nullptr;
        m_service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (!m_service)
            m_unavailable = QStringLiteral("Secret Service unavailable: ") + takeMessage(error);
        return m_service;
    }

    // The default keyring must exist and be open: opening it would prompt.
    static Status defaultCollectionOpen(SecretService* s)
    {
        GError* error = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(
            s, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
        if (!collection)
            return {failed, error ? takeMessage(error) : QStringLiteral("no default keyring")};
        const bool locked = secret_collection_get_locked(collection);
        g_object_unref(collection);
        if (locked)
            return {Keychain::locked, QStringLiteral("the default keyring is locked")};
        return {};
    }

    // The items of service (and account, when given); `searched` tells a
    // search that failed from one that found nothing.
    template <class Visit>
    void forEachItem(const QString& name, bool loadSecrets, Visit&& visit,
                     const QString* account = nullptr, bool* searched = nullptr)
    {
        SecretService* s = service();
        if (!s)
            return;
        const QByteArray serviceBytes = name.toUtf8();
        const QByteArray accountBytes = account ? account->toUtf8() : QByteArray();
        GHashTable* table = attributes(serviceBytes, account ? &accountBytes : nullptr);
        const auto flags = SecretSearchFlags(
            SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
        GError* error = nullptr;
        GList* list = secret_service_search_sync(s, schema(), table, flags, nullptr, &error);
        g_hash_table_unref(table);
        if (error) {
            takeMessage(error);
            g_list_free_full(list, g_object_unref);
            return;
        }
        if (searched)
            *searched = true;
        for (GList* at = list; at; at = at->next) {
            auto* item = static_cast<SecretItem*>(at->data);
            GHashTable* attrs = secret_item_get_attributes(item);
            const auto* account = static_cast<const char*>(g_hash_table_lookup(attrs, "account"));
            visit(item, QString::fromUtf8(account ? account : ""));
            g_hash_table_unref(attrs);
        }
        g_list_free_full(list, g_object_unref);
    }

    SecretService* m_service = nullptr; // the process's connection, once reached
    QString m_unavailable;              // why it could not be reached
};

class SecretServiceModule final : public KeychainApi
{
public:
    std::unique_ptr<Keychain> create() override
    {
        return std::make_unique<SecretServiceKeychain>();
    }
};

SecretServiceModule g_module;

} // namespace

OMBRY_MODULE_ENTRY(keychain, KeychainApi, g_module)
