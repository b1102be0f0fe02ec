#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class OnDemandModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class VeilCenter;

// What the sales windows share: the desktop's font at pixel sizes, the
// neutral grey of secondary text and lines, and the small controls of their
// header rows.
namespace SalesKit {

inline constexpr int headlineSize = 13;
inline constexpr int calloutSize = 12;
inline constexpr int captionSize = 10;
inline const QString secondaryInk = QStringLiteral("palette(mid)"); // a style sheet colour

QFont sized(int px, bool bold = false);
// The system's neutral grey at `opacity`.
QColor secondary(double opacity = 1);
// A plain-text label in `font`, in `color` (a style sheet colour) when given.
QLabel* label(const QFont& font, const QString& color = {});
QLabel* label(int px, bool bold = false, const QString& color = {});
// The small indeterminate bar shown while a load is out.
QProgressBar* spinner();
// A button of the small control size.
QPushButton* smallButton(const QString& title);

// "Refresh" loads `model` again, and each change of the model or the veil
// calls `update`, while `view` lives; either source may be none.
void follow(QWidget* view, QPushButton* refresh, OnDemandModel* model, VeilCenter* veil,
            const std::function<void()>& update);

// The links a sales view opens in the web app.
struct Links
{
    std::function<std::optional<QUrl>(const QString&)> webURL; // the live feed's rule
    std::function<void(const QUrl&)> open;                     // the desktop's opener
    std::function<void()> beep;
};
// The application's own in place of every empty one.
void fill(Links& links);

} // namespace SalesKit
