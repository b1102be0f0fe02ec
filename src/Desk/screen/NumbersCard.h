#pragma once

#include "ui/FloatingCard.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

// The dark card of the numbers found on the screen: each written the
// international way, with a WhatsApp chat and a copy button.
class NumbersCard : public DarkCard
{
    Q_OBJECT
public:
    static constexpr int width = 360;
    // 44 pt a row, and the header with the insets.
    static int height(int rows) { return 44 * rows + 78; }

    struct Actions
    {
        std::function<void()> close;
        std::function<void(const QString& number)> whatsapp;
        std::function<void(const QString& text)> copy; // "+" and the number
    };

    NumbersCard(const QStringList& numbers, Actions actions, QWidget* parent = nullptr);

    const QStringList& numbers() const { return m_numbers; }
    QPushButton* closeButton() const { return m_close; }

private:
    QStringList m_numbers;
    QPushButton* m_close = nullptr;
};
