#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <set>

// Who signed the running copy and how it was built, for the About page and
// the self-test; reported, never enforced (the module loader refuses a
// module that does not match on its own). An install root is signed when its
// bundle.json.sig verifies bundle.json with the build's update key, every
// file bundle.json lists matches its hash, the running executable's among
// them, and every module in the root is listed: a swapped module leaves the
// copy as unsigned as a swapped executable.
struct SigningFacts
{
    std::optional<QString> team;    // the update key's id; none when not signed by it
    bool hardened = false;          // PIE, full RELRO and a stack that cannot run code
    std::set<QString> entitlements; // what a verified bundle.json declares
    // The root's files that bundle.json does not vouch for, signed or not: a
    // listed one missing or changed, the executable or a module unlisted.
    QStringList unmatched;

    bool operator==(const SigningFacts&) const = default;

    // The running copy: the cached root and executable, the build's key;
    // read once, as the files do not change under the running program.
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

    // The hex SHA-256 of a file, lower-case as bundle.json lists it; none
    // when it cannot be read.
    static std::optional<QByteArray> fileHash(const QString& path);
    // Whether the ELF file is position-independent, fully RELRO and has a
    // stack without execute rights; false for anything unreadable.
    static bool hardenedElf(const QString& path);
    // The key of bundle.json that lists the entitlements, apart by ",".
    static constexpr char entitlementsKey[] = "OmbryEntitlements";
};
