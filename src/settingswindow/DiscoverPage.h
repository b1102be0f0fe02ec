#pragma once

#include "settingswindow/DiscoverRules.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLayout;
struct PageFace;

// The wall of feature cards: five to start with, the whole catalogue by
// moment of the day, and the card of the one-time tips and the welcome. A
// click on a card only sets the window's page.
class DiscoverPage : public QWidget
{
    Q_OBJECT
public:
    explicit DiscoverPage(const PageFace& face, QWidget* parent = nullptr);

    DiscoverRules::Moment moment() const { return m_moment; }
    // Refilters the catalogue at once.
    void setMoment(DiscoverRules::Moment moment);

    // The cards as they stand, for the window's tests: the headline's, then
    // the catalogue's.
    const std::vector<QAbstractButton*>& headlineCards() const { return m_headline; }
    const std::vector<QAbstractButton*>& catalogueCards() const { return m_catalogue; }

private:
    QWidget* headlineBlock();
    QWidget* chips();
    QWidget* tipsCard();
    void fill();

    DiscoverRules::Moment m_moment = DiscoverRules::Moment::all;
    QWidget* m_grid = nullptr; // the catalogue's grid
    QLayout* m_gridLayout = nullptr;
    std::vector<QAbstractButton*> m_headline;
    std::vector<QAbstractButton*> m_catalogue;
    std::vector<QAbstractButton*> m_chips; // in moment order
};
