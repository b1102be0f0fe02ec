#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/TovoWhy.h"
#include "Tovo/live/PulsePresenter.h"

#include <ostream>

// Readable failures: gtest finds these by argument lookup, also inside variants.
inline void PrintTo(const HTTPResponse& response, std::ostream* os)
{
    *os << "HTTPResponse " << response.status << " with " << response.headers.size()
        << " headers, body ";
    if (response.body.size() <= 200)
        *os << '"' << response.body.toStdString() << '"';
    else
        *os << response.body.size() << " B";
}

inline void PrintTo(const HTTPError& error, std::ostream* os)
{
    *os << error.written().toStdString();
}

inline void PrintTo(const TovoWhy& why, std::ostream* os)
{
    *os << "TovoWhy \"" << why.sentence().toStdString() << '"';
}

inline void PrintTo(const PulseMessage& m, std::ostream* os)
{
    *os << "message(\"" << m.text.toStdString() << "\")";
}

inline void PrintTo(const PulseRows& rows, std::ostream* os)
{
    *os << "rows(";
    for (const PulseLine& line : rows.lines)
        *os << '[' << line.label.toStdString() << " | " << line.value.toStdString() << " | "
            << line.detail.value_or(QStringLiteral("-")).toStdString() << "] ";
    *os << "note " << rows.note.value_or(QStringLiteral("-")).toStdString() << ')';
}

inline void PrintTo(const PulseHidden&, std::ostream* os)
{
    *os << "hidden";
}
