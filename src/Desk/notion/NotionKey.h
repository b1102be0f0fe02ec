#pragma once

#include <QString>

#include <optional>

class Keychain;

// The Notion integration key: one item of the desktop keyring, never a file.
class NotionKey
{
public:
    explicit NotionKey(Keychain& keychain);

    // The stored key; none when there is no item, or it is empty or not UTF-8.
    std::optional<QString> load();
    // Removes every item of the service; failures are ignored.
    void clear();
    // Replaces the stored key; the keyring's description of a failure, or none.
    // A failed write leaves the key stored before.
    std::optional<QString> save(const QString& key);

    // "The key could not go to the keyring (<description>)".
    static QString failure(const QString& description);

private:
    Keychain& m_keychain;
};
