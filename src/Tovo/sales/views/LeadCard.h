#pragma once

#include "Tovo/sales/views/SalesKit.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class LeadCardModel;
class LeadWatch;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VeilCenter;
class VeilGate;

// One web enquiry: who and where it came from, the message behind the veil's
// gate, the outcome of the last action, and the buttons to write to the
// buyer, mark the enquiry contacted or open the prospects page.
class LeadCard : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services : SalesKit::Links
    {
        LeadWatch* watch = nullptr;     // the shared watch
        VeilCenter* veil = nullptr;     // the shared veil
        std::function<QDateTime()> now; // the wall clock
    };

    LeadCard(LeadCardModel& model, Services services, QWidget* parent = nullptr);

    // The buttons' actions; each finished call overwrites the note.
    void whatsApp();
    void email();
    void markContacted();
    void openInTovo();

    QLabel* emptyLine() const { return m_empty; }
    QLabel* nameLine() const { return m_name; }
    QLabel* metaLine() const { return m_meta; }
    VeilGate* messageGate() const { return m_gate; }
    QLabel* noteLine() const { return m_note; }
    QPushButton* whatsAppButton() const { return m_whatsApp; }
    QPushButton* emailButton() const { return m_email; }
    QPushButton* contactedButton() const { return m_contacted; }
    QPushButton* openButton() const { return m_open; }

private:
    void rebuildMessage();
    void update();
    void reach(bool whatsapp);
    bool veiled() const;

    LeadCardModel& m_model;
    Services m_services;
    QPointer<LeadWatch> m_watch;
    QPointer<VeilCenter> m_veil;

    QLabel* m_empty = nullptr;
    QWidget* m_body = nullptr; // everything but m_empty; hidden without a lead
    QVBoxLayout* m_column = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_meta = nullptr;
    VeilGate* m_gate = nullptr; // none without a message
    QLabel* m_note = nullptr;
    QPushButton* m_whatsApp = nullptr;
    QPushButton* m_email = nullptr;
    QPushButton* m_contacted = nullptr;
    QPushButton* m_open = nullptr;
};
