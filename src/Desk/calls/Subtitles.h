#pragma once

#include "base/WorkQueue.h"
#include "pills/NotePill.h"

#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class Defaults;
class Translator;

// The other side's words under the camera during a call, translated on this
// computer when the language pair is installed, else shown as they were heard.
class Subtitles : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults* settings = nullptr;     // none: the standard settings
        Translator* translator = nullptr; // none: the system's
        WorkQueue* queue = nullptr;       // none: the main queue
        std::function<double()> clock;    // seconds; empty: the media clock
        std::function<void(const NotePill&, double seconds)> offer;
        std::function<void()> show; // empty: the subtitles panel's
        std::function<void()> hide;
    };

    static constexpr double hideAfter = 6;
    static constexpr double every = 0.9; // s between two starts for partial texts
    static constexpr int translatedWords = 30;
    static constexpr int shownWords = 22;

    static Subtitles& shared();
    explicit Subtitles(Services services, QObject* parent = nullptr);
    ~Subtitles() override;

    // What the band shows now.
    const QString& line() const { return m_line; }
    const QString& from() const { return m_from; }
    const QString& to() const { return m_to; }
    // Whether texts are translated in this call.
    bool translating() const { return m_session; }
    bool busy() const { return m_busy; }

    // At the start of a call, with the other side's language.
    void begin(const QString& from);
    // Every transcript result of the other side.
    void heard(const QString& text, bool final);
    // At the end of every call.
    void end();

signals:
    void lineChanged();

private:
    void setLine(const QString& line);
    void pump(bool force);
    double now() const;
    WorkQueue& queue() const;
    void show() const;
    void hide() const;

    Services m_services;
    std::unique_ptr<Translator> m_own;
    QString m_line;
    bool m_session = false; // the pair is installed: texts are translated
    QString m_from;
    QString m_to;
    std::optional<QString> m_pending;
    bool m_busy = false;
    double m_lastAt = -std::numeric_limits<double>::infinity();
    WorkItem m_hideWork;
    WorkItem m_retry;
    quint64 m_call = 0; // a status answer of an earlier call is void
};
