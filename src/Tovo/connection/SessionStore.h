#pragma once

#include "Tovo/connection/TovoSession.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The JSON form of a session: token, login, name, expiresAt, sessionId (left
// out when absent), base. Every key but sessionId is required to decode.
namespace SessionJson {
QByteArray encode(const TovoSession& session);
std::optional<TovoSession> decode(const QByteArray& data);
} // namespace SessionJson

// Why a session could not be kept.
struct VaultError
{
    qint32 status = 0;
    QString message; // the keyring's own words; empty when it gave none

    // "Keychain error 1 (Secret Service unavailable: …)"
    QString description() const;
    bool operator==(const VaultError&) const = default;
};

// How a save went: kept where storage() says, held by this process only
// because no keyring answers, or not kept at all.
struct VaultSave
{
    enum class Kind { kept, memoryOnly, failed };

    Kind kind = Kind::kept;
    VaultError error; // memoryOnly and failed

    static VaultSave kept() { return {}; }
    static VaultSave memoryOnly(const VaultError& error) { return {Kind::memoryOnly, error}; }
    static VaultSave failed(const VaultError& error) { return {Kind::failed, error}; }
    bool operator==(const VaultSave&) const = default;
};

// Where the one current session is kept.
class SessionStore
{
public:
    virtual ~SessionStore() = default;

    virtual std::optional<TovoSession> load() = 0;
    virtual VaultSave save(const TovoSession& session) = 0;
    virtual void clear() = 0; // never fails
    // Where the session is kept, shown after "Kept in the ".
    virtual QString storage() const = 0;

protected:
    SessionStore() = default;
};

// A session held in memory: the self-tests and snapshots.
class MemoryVault final : public SessionStore
{
public:
    explicit MemoryVault(std::optional<TovoSession> session = std::nullopt)
        : s(std::move(session))
    {}

    std::optional<TovoSession> load() override { return s; }
    VaultSave save(const TovoSession& session) override
    {
        s = session;
        return VaultSave::kept();
    }
    void clear() override { s.reset(); }
    QString storage() const override { return QStringLiteral("memory"); }

    std::optional<TovoSession> s;
};
