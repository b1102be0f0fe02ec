#pragma once

#include "Tovo/connection/TovoStatus.h"

#include <QString>

#include <vector>

// What every model that loads on demand words the same: the hub's states in
// which no request may go out, and the server's refusals.

struct RefusalCase
{
    const char* name;
    TovoStatus status;
    bool session = true; // a session is held
    bool feature = true; // the hello lists the model's feature
    QString note;
};

inline std::vector<RefusalCase> refusalCases()
{
    // clang-format off
    return {
        {.name = "unreachable", .status = TovoStatus::unreachable("Tunnel down"), .note = "Tunnel down"},
        {.name = "refused", .status = TovoStatus::refused("No."), .note = "No."},
        {.name = "not_checked", .status = TovoStatus::notChecked(), .note = "Not checked yet"},
        {.name = "checking", .status = TovoStatus::checking(), .note = "Checking…"},
        {.name = "signed_out", .status = TovoStatus::signedOut(), .session = false, .note = "Signed out — sign in"},
        {.name = "signed_in_without_session", .status = TovoStatus::signedIn(), .session = false, .note = "Signed in"},
        {.name = "revoked", .status = TovoStatus::revoked(), .note = "Session revoked by the server — sign in again"},
        {.name = "expired", .status = TovoStatus::expired(), .note = "Session expired after 30 days — sign in again"},
        {.name = "older_server", .status = TovoStatus::olderServer(), .note = "Server not updated yet"},
        {.name = "signed_in_without_feature", .status = TovoStatus::signedIn(), .feature = false, .note = "Server not updated yet"},
    };
    // clang-format on
}

struct AnswerCase
{
    const char* name;
    int status;
    const char* body;
    QString note;
};

// Answers that fail a load, with the note each leaves.
inline std::vector<AnswerCase> failedAnswers()
{
    // clang-format off
    return {
        {"signed_out", 401, R"({"error":"Not authorised"})", "Signed out — sign in"},
        {"refused", 500, R"({"error":"Rebuilding the figures"})", "Rebuilding the figures"},
        {"older_server", 404, R"({"error":"Not found"})", "Server not updated yet"},
        {"step_up", 401, R"({"stepup":true})", "Needs your six-digit code — open TOVO… to confirm"},
    };
    // clang-format on
}
