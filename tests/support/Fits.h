#pragma once

#include <QStringList>

class QWidget;

// What a person would see drawn wrong in `root` as it stands now, one line a
// fault, empty when it all fits: a widget that runs past the side of the
// widget holding it (past the bottom too, unless a scrolling view holds it),
// a widget given less room than its minimumSizeHint (less height than its
// heightForWidth when it wraps), a one-line label or a button narrower than
// its text, a scrolling view whose content runs past it without a scroll bar,
// and text drawn cut short with an ellipsis that no widget of `root` holds
// as it is drawn: text elided by hand while painting. A widget whose text is
// its shortened form (a folder shortened in its middle on purpose) holds it.
QStringList unfit(QWidget& root);
