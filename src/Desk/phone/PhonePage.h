#pragma once

#include "ui/SettingsKit.h"

#include <QPointer>
#include <QWidget>

class PhoneLink;
class QVBoxLayout;

// The settings page "phone": whether a phone is paired, a test push, the
// Always switch, Forget, and a pairing with its QR code and typed code. It
// only reads the link's state and calls its operations.
class PhonePage : public QWidget
{
    Q_OBJECT
public:
    // `face`: the header and closing note the settings window gives the page.
    PhonePage(PhoneLink& link, const PageFace& face, QWidget* parent = nullptr);

    bool sending() const { return m_sending; }

private:
    void rebuild();
    QWidget* phoneCard();
    QWidget* pairingCard();
    void sendTest();

    QPointer<PhoneLink> m_link;
    QWidget* m_cards = nullptr; // the page's content, rebuilt from the link
    QVBoxLayout* m_stack = nullptr;
    bool m_sending = false; // a test push is on its way
};
