#pragma once

#include "Desk/nearby/Nearby.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// Where the side-drop panel and its rows go, in screen coordinates growing
// downwards. Pure: the caller reads the screens and the side.
namespace SideDropLayout {

inline constexpr double width = 230;
inline constexpr double rowHeight = 60;
inline constexpr double rowPitch = 64;

struct Row
{
    QString peerID;
    QString label;
    QRectF frame; // in the panel
    bool operator==(const Row&) const = default;
};

struct Layout
{
    QRectF panel; // on the screens
    QList<Row> rows;
    bool operator==(const Layout&) const = default;
};

struct Input
{
    QList<Nearby::DropTarget> targets;
    QPointF point;
    QString side;               // "left", anything else the right edge
    QList<QRectF> screens;      // every screen's frame
    std::optional<QRectF> main; // taken when no screen holds the point
};

double height(int rows);
QString label(const QString& name, const QString& side);
// Nothing without a screen.
std::optional<Layout> layout(const Input& in);

} // namespace SideDropLayout
