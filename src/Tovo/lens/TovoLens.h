#pragma once

#include "Tovo/connection/WhoDTO.h"
#include "Tovo/lens/LensQuery.h"
#include "Tovo/lens/LensSource.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class TovoHub;
template <class T> class QPromise;

// The lens: reads the selected text, recognises what it names and asks the
// server whom it belongs to. Holds the last look-up's phase until the next.
class TovoLens : public QObject
{
    Q_OBJECT
public:
    struct Looking
    {
        LensQuery query;
        bool operator==(const Looking&) const = default;
    };
    struct Answer
    {
        LensQuery query;
        WhoDTO dto;
        bool operator==(const Answer&) const = default;
    };
    struct Note
    {
        QString text;
        bool operator==(const Note&) const = default;
    };
    struct Idle
    {
        bool operator==(const Idle&) const = default;
    };
    using Phase = std::variant<Looking, Answer, Note, Idle>;

    static TovoLens& shared(); // over TovoHub::shared() and the desktop's selection
    TovoLens(TovoHub& hub, std::unique_ptr<LensSource> source, QObject* parent = nullptr);
    ~TovoLens() override;

    const Phase& phase() const { return m_phase; }
    void setPhase(const Phase& phase);
    TovoHub& hub() const { return m_hub; }

    // Told once a look-up or a failed read has something to show.
    std::function<void()> onPeek;

    // The hot key's action: reads the source, then looks up later.
    void trigger();
    // One whole look-up of a text; finishes once the phase is final.
    QFuture<void> look(const QString& text);
    std::optional<QString> peekLine(bool veiled) const;

signals:
    void phaseChanged();

private:
    void ask(const LensQuery& query, const std::shared_ptr<QPromise<void>>& run);
    void conclude(const Phase& phase, const std::shared_ptr<QPromise<void>>& run);

    TovoHub& m_hub;
    std::unique_ptr<LensSource> m_source;
    Phase m_phase = Idle{};
};
