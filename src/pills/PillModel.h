#pragma once

#include <QObject>

// The band model the notice band draws from. The pills' contents arrive with
// the pill queue; until then the band only tells whether it still holds the
// pill shown last, which keeps the peek band's text away while a pill plays
// its exit.
class PillModel : public QObject
{
    Q_OBJECT
public:
    explicit PillModel(QObject* parent = nullptr);

    bool hasLast() const { return m_hasLast; }
    void setHasLast(bool has);

signals:
    void lastChanged();

private:
    bool m_hasLast = false;
};
