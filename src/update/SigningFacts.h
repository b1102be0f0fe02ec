#pragma once

#include <QString>

#include <optional>
#include <set>

// Who signed the running copy and how it was built, for the About page and
// the self-test; reported, never enforced. An install root is signed when
// its bundle.json.sig verifies bundle.json with the build's update key and
// bundle.json's hash of the executable matches the running one.
struct SigningFacts
{
    std::optional<QString> team;    // the update key's id; none when not signed by it
    bool hardened = false;          // PIE, full RELRO and a stack that cannot run code
    std::set<QString> entitlements; // what a verified bundle.json declares

    bool operator==(const SigningFacts&) const = default;

    // The running copy: the cached root and executable, the build's key.
    static SigningFacts current();
    static const std::set<QString>& expected();

    // The facts of `root` run as `executable` under the base64 `publicKey`;
    // `executableHash` (hex SHA-256) saves hashing the executable again.
    struct Copy
    {
        QString root; // empty: a build folder
        QString executable;
        QString publicKey;
        std::optional<QByteArray> executableHash;
    };
    static SigningFacts read(const Copy& copy);

    // Whether the ELF file is position-independent, fully RELRO and has a
    // stack without execute rights; false for anything unreadable.
    static bool hardenedElf(const QString& path);
    // The key of bundle.json that lists the entitlements, apart by ",".
    static constexpr char entitlementsKey[] = "OmbryEntitlements";
};
