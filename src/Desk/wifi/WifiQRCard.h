#pragma once

#include "Desk/wifi/WifiCard.h"
#include "ui/FloatingCard.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The small dark card under the notch: the network's name, then its QR code,
// the way to its password, or why there is no code.
class WifiQRCard : public DarkCard
{
    Q_OBJECT
public:
    static constexpr QSize cardSize{380, 460};

    struct Actions
    {
        std::function<void()> close; // hides the panel
        // asks the system for the password; `then` hears whether one came
        std::function<void(const QString& ssid, std::function<void(bool)> then)> read;
    };

    WifiQRCard(const WifiCard& card, Actions actions, QWidget* parent = nullptr);

    const WifiCard& card() const { return m_card; }
    bool reading() const { return m_reading; }
    bool failed() const { return m_failed; }

private:
    void readPassword();
    void follow();

    WifiCard m_card;
    Actions m_actions;
    bool m_reading = false;
    bool m_failed = false;
    QPushButton* m_get = nullptr; // needPassword only
    QLabel* m_notRead = nullptr;  // needPassword only
};
