#include "Tovo/connection/TovoStatus.h"

#include "base/Defaults.h"

QString TovoStatus::sentence() const
{
    switch (kind) {
    case Kind::unreachable:
    case Kind::refused:
        return text;
    case Kind::notChecked:
        return QStringLiteral("Not checked yet");
    case Kind::checking:
        return QStringLiteral("Checking…");
    case Kind::signedOut:
        return QStringLiteral("Signed out — sign in");
    case Kind::signedIn:
        return QStringLiteral("Signed in");
    case Kind::revoked:
        return QStringLiteral("Session revoked by the server — sign in again");
    case Kind::expired:
        return QStringLiteral("Session expired after 30 days — sign in again");
    case Kind::olderServer:
        return QStringLiteral("Server not updated yet");
    }
    return {};
}

bool TovoSwitch::on()
{
    // a change of the key takes effect at the next launch
    static const bool value = read(Defaults::standard());
    return value;
}

bool TovoSwitch::read(const Defaults& settings)
{
    return settings.boolValue(QStringLiteral("tovo.on")) == true;
}
