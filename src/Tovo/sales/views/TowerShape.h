#pragma once

#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <vector>

// The tower of one construction project: one rectangle per floor, bottom
// first, 1.5 pt apart. Without floors it stands for twelve, filled from the
// project's progress. The outline draws every floor whole; the fill grows
// each floor from the left edge by its value times `reveal`.
struct TowerShape
{
    static constexpr int plainFloors = 12; // without floor data
    static constexpr double gap = 1.5;     // pt between two floors

    std::optional<std::vector<double>> floors;
    std::optional<double> fill;
    double reveal = 1;
    bool outline = false;

    // The floors' values, bottom first: `floors`, else twelve from the fill
    // (0.42 gives five full floors, one at 0.04 and six empty ones).
    std::vector<double> values() const;
    QPainterPath path(const QRectF& rect) const;
};
