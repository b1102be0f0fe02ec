#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/TovoWhy.h"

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
