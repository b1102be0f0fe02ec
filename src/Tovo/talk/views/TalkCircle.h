#pragma once

#include "Tovo/talk/Talk.h"

#include <QAbstractButton>

class QVariantAnimation;

// The talk circle: coral while listening, brighter while speaking, a spinner
// while thinking; the symbol's opacity pulses while listening or speaking.
class TalkCircle : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TalkCircle(QWidget* parent = nullptr);
    ~TalkCircle() override;

    const Talk::Phase& phase() const { return m_phase; }
    void setPhase(const Talk::Phase& phase);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Talk::Phase m_phase;
    QVariantAnimation* m_pulse; // the symbol's opacity; a spinner's angle while thinking
};
