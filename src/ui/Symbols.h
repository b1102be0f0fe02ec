#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QPixmap;

// The notch's symbols keep their names ("play.fill"); one table maps them to
// names of the freedesktop icon theme, and a few simple shapes are drawn by
// hand where the theme lacks one.
namespace Symbols {

// The icon theme the symbols come from.
QString themeName();
// Makes that theme the application's, looked up in every data folder of the
// desktop; the file icons of the shelf come from it too.
void useTheme();
// The theme icon for a symbol; empty for a name the table does not know.
QString iconName(const QString& symbol);
// Whether the theme on this machine has the symbol's icon.
bool inTheme(const QString& symbol);
// Whether a drawn stand-in exists for the symbol.
bool hasFallback(const QString& symbol);

// Draws the symbol tinted with `color`, fitted and centred in `rect`: the
// theme's icon when there is one, else the drawn stand-in, else a dot.
void paint(QPainter* painter, const QString& symbol, const QRectF& rect, const QColor& color);
// The symbol alone on a transparent square of `side` pt, drawn at scale 2,
// for a label or a button.
QPixmap pixmap(const QString& symbol, double side, const QColor& color);
// The drawn stand-in alone.
void paintFallback(QPainter* painter, const QString& symbol, const QRectF& rect,
                   const QColor& color);

} // namespace Symbols
