#pragma once

#include "Tovo/sales/SitesDTO.h"

#include <QWidget>

class QLabel;

// One project's tower of 46 × 132 pt, with its name and percent below. The
// fill grows in once, on a spring, the first time the glyph comes on screen;
// a new project value redraws it at once, without growing again.
class TowerGlyph : public QWidget
{
    Q_OBJECT
public:
    static constexpr double towerWidth = 46;
    static constexpr double towerHeight = 132;
    static constexpr const char* noPlanHelp = "No construction plan entered in TOVO";

    explicit TowerGlyph(const SiteProjectDTO& project, QWidget* parent = nullptr);

    const SiteProjectDTO& project() const { return m_project; }
    void setProject(const SiteProjectDTO& project);
    double reveal() const { return m_reveal; } // 0 until shown, then grows to 1
    // With floors or a fill to draw; without, a dashed outline of twelve floors.
    bool hasPlanData() const;
    // Where the tower sits, in the glyph's coordinates.
    QRectF towerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setReveal(double reveal);
    void showProject();

    SiteProjectDTO m_project;
    double m_reveal = 0;
    bool m_grown = false;       // the reveal ran once: it never replays
    QWidget* m_tower = nullptr; // holds the tower's place in the layout
    QLabel* m_name = nullptr;
    QLabel* m_percent = nullptr;
};
