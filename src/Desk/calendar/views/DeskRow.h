#pragma once

#include "Desk/DeskEvent.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// One line of the agenda: the calendar's colour, the time, the title and
// the Notion and buyer marks; a click opens the item, and a meeting with a
// join link has its own small Join button. Tinted while the pointer is over it.
class DeskRow : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString when;               // "all day", "in 4 min", "09:00"…
        bool buyer = false;         // the platform matched a buyer or candidates
        std::function<void()> open; // the item
        std::function<void()> join; // the meeting's link
    };

    DeskRow(const DeskEvent& event, bool veiled, Options options, QWidget* parent = nullptr);

    // A calendar's colour at full opacity; grey for none.
    static QColor colorOf(const std::optional<DeskRGB>& rgb);

    const DeskEvent& event() const { return m_event; }
    // The width the time needs, at least the time column's.
    int timeWidth() const;
    // Widens the time column, so that the titles of several rows start in one
    // column whatever their times say.
    void setTimeWidth(int width);
    bool hover() const { return m_hover; }
    QPushButton* joinButton() const { return m_join; } // none without a link

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DeskEvent m_event;
    Options m;
    bool m_hover = false;
    bool m_pressed = false;
    QLabel* m_when = nullptr;
    QPushButton* m_join = nullptr;
};
