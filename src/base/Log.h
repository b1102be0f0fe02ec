#pragma once

#include <QString>

// Diagnostic lines on standard output.
namespace Log {
// BRISEL_LOG equal to "1", read once.
bool on();
// "<tag> <text>", only while the log switch is on; tag is like "[hover]".
void line(const char* tag, const QString& text);
// One line on standard output whatever the switch.
void print(const QString& line);
// One line on standard error.
void warn(const QString& line);
} // namespace Log

inline void logLine(const char* tag, const QString& text)
{
    Log::line(tag, text);
}
