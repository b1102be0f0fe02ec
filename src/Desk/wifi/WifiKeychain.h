#pragma once

#include <QHash>
#include <QString>

#include <memory>

class Keychain;

// The guest Wi-Fi passwords this app keeps, one keyring item per network
// (service "com.pendrel.tamrish.wifi", account the SSID as it stands), and
// remembered in memory for the run.
class WifiKeychain
{
public:
    static const QString service;
    static const QString label;

    static WifiKeychain& shared();
    explicit WifiKeychain(std::shared_ptr<Keychain> keychain);

    // The stored password of `ssid`; the empty string when there is none.
    QString read(const QString& ssid);
    // Stores `password` for `ssid`, or removes it when empty; the keyring's
    // status code, 0 when it succeeded.
    int write(const QString& password, const QString& ssid);

private:
    std::shared_ptr<Keychain> m_keychain;
    QHash<QString, QString> m_memo; // SSID to password, for the run
};
