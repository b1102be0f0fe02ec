#pragma once

#include "Tovo/connection/SessionStore.h"

#include <memory>

class Keychain;

// The session kept in the desktop keyring under one service, one item at most.
// Without a keyring the session lives in this object only: never in a file.
class KeychainVault final : public SessionStore
{
public:
    KeychainVault(QString service, std::shared_ptr<Keychain> keychain);
    ~KeychainVault() override;

    const QString& service() const { return m_service; }

    std::optional<TovoSession> load() override;
    // Writes the new item first and only then removes the others, so a failed
    // write leaves the session already kept.
    VaultSave save(const TovoSession& session) override;
    void clear() override;
    QString storage() const override { return m_storage; }

    static const QString label; // "Tamrish · TOVO session"

private:
    QString m_service;
    std::shared_ptr<Keychain> m_keychain;
    std::optional<TovoSession> m_memory; // only while no keyring answers
    QString m_storage = QStringLiteral("not stored");
};
