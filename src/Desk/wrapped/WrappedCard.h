#pragma once

#include "Desk/wrapped/WrappedRules.h"

#include <QSizeF>
#include <QWidget>

#include <vector>

class QPainter;

// The card that sums the week up: a title, one row per slide (the quiet one
// included) and the vendor's address, 380 pt wide on a dark rounded ground.
// The film ends on it and the share renders it.
class WrappedCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kWidth = 380;

    explicit WrappedCard(const WeekStats& stats, QWidget* parent = nullptr);

    // The card's size in points for these slides.
    static QSizeF size(const std::vector<WrappedRules::Slide>& slides);
    // Draws the card with its top-left corner at `at`.
    static void paint(QPainter* painter, const std::vector<WrappedRules::Slide>& slides,
                      const QPointF& at);
    // The address shown in the footer: the vendor's site without its scheme.
    static QString footer();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WrappedRules::Slide> m_slides;
};
