#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class TovoPills;
class Translator;
struct ClipVeil;
class WeekLog;

// Answers a copied text with a pill: an amount in pounds or dollars in the
// other currency at the user's rate, or an Arabic text translated on this
// computer. Nothing is looked at, and no lens pill stays, while the veil is up.
class CopyLens : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults* settings = nullptr;     // none: the standard domain
        TovoPills* pills = nullptr;       // none: the shared queue
        const ClipVeil* veil = nullptr;   // none: the shared one
        Translator* translator = nullptr; // none: the system's
        WeekLog* week = nullptr;          // none: the shared log
        // The dominant language of a text; empty: the French, English and Arabic guess.
        std::function<std::optional<QString>(const QString&)> language;
        std::function<QDateTime()> now; // empty: the wall clock
    };

    static CopyLens& shared();
    explicit CopyLens(Services services, QObject* parent = nullptr);
    ~CopyLens() override;

    // Whether either switch is on: the money conversion or a translation target.
    bool on() const;
    // A text the clipboard poll kept.
    void saw(const QString& text);

    int generation() const { return m_generation; }
    bool watching() const { return m_watching; }
    const QDateTime& lensUntil() const { return m_lensUntil; }

private:
    bool money(const QString& text);
    void translate(const QString& text, const QString& target);
    void watchVeil();
    void observe();
    void check();
    bool veiled() const;
    double rate() const;
    void offer(const QString& title, const QString& line, const QString& symbol, bool amber,
               const std::optional<QString>& copy, double seconds);

    Defaults& settings() const;
    TovoPills& pills() const;
    const ClipVeil& veil() const;
    QDateTime now() const;

    Services m_services;
    std::unique_ptr<Translator> m_ownTranslator;
    int m_generation = 0;
    bool m_watching = false;
    QDateTime m_lensUntil; // the distant past at creation
    QMetaObject::Connection m_veilChange;
    QMetaObject::Connection m_bandChange;
};
