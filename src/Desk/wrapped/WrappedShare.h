#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

struct WeekStats;

// Shares the week's card as a picture. There is no share picker here: the
// file is shown in the file manager. Every failure is silent.
namespace WrappedShare {

inline const QString kFileName = QStringLiteral("My week with Ombry.png");
inline constexpr double kMargin = 20; // pt of black around the card
inline constexpr double kScale = 2;   // pixels per point

// The card with its black margin, two pixels a point.
QImage render(const WeekStats& stats);
// The folder "share" of the application's cache folder (mode 0700); never a
// shared temporary folder, where another user could plant a link.
QString folder();
// Writes the picture as a PNG in place of the last share, readable by the
// user alone; the file's path, or none when nothing could be written.
std::optional<QString> write(const QImage& image);
// Renders, writes and shows the file with `reveal`; empty: the pill taps'
// reveal, which opens the folder when no file manager answers.
void share(const WeekStats& stats, const std::function<void(const QString&)>& reveal = {});

} // namespace WrappedShare
