#pragma once

#include <QString>

#include <optional>

// A signed-in notch session; the password is never part of it.
struct TovoSession
{
    QString token; // the bearer token of every request
    QString login;
    QString name;
    QString expiresAt; // ISO 8601 as the server wrote it, or empty
    std::optional<QString> sessionId;
    QString base; // TovoBase::label() of its server

    bool operator==(const TovoSession&) const = default;
};
