#pragma once

#include "pills/PillContent.h"

#include <QObject>

#include <optional>

// What the alert band draws: the pill that shows now, and the pill shown last,
// kept after the band goes in so that its exit can still draw it (and the
// peek band keeps its text away meanwhile).
class PillModel : public QObject
{
    Q_OBJECT
public:
    explicit PillModel(QObject* parent = nullptr);

    const std::optional<PillContent>& content() const { return m_content; }
    void setContent(const std::optional<PillContent>& content);
    const std::optional<PillContent>& last() const { return m_last; }
    void setLast(const std::optional<PillContent>& last);

    bool hasLast() const { return m_last.has_value(); }
    // For callers that only know whether the band holds a pill: false clears
    // last; true without a last stands a lens pill in.
    void setHasLast(bool has);

signals:
    void contentChanged();
    void lastChanged();
    void changed();

private:
    std::optional<PillContent> m_content;
    std::optional<PillContent> m_last;
};
