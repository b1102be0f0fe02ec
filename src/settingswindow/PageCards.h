#pragma once

class QVBoxLayout;
class QWidget;
struct PageFace;

// The skeleton of a settings page made of cards.
namespace PageCards {

// Lays `page` out as its face over a column of cards 22 pt apart, which
// scrolls with the face; the page's cards go in the column returned.
QVBoxLayout* column(QWidget* page, const PageFace& face);

} // namespace PageCards
