#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

// Translation on this computer between two languages named by their codes
// ("ar", "fr"). Both steps answer later, on the GUI thread, and only while
// `context` lives.
class Translator
{
public:
    // No translator ships for this system: every pair is not installed.
    static std::unique_ptr<Translator> createSystem();
    virtual ~Translator() = default;

    // Whether the pair's language files are installed.
    virtual void installed(const QString& from, const QString& to, QObject* context,
                           std::function<void(bool)> done) = 0;
    // The translated text; none on an error.
    virtual void translate(const QString& text, const QString& from, const QString& to,
                           QObject* context,
                           std::function<void(const std::optional<QString>&)> done) = 0;

protected:
    Translator() = default;
};
