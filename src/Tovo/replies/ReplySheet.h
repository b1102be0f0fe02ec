#pragma once

#include "pills/ReplyDTO.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class FuseRingWidget;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class ReplyModel;
class TovoLive;
class VeilCenter;
class VeilGate;

// The content of the reply window: who wrote and for which unit, the buyer's
// file, the message behind the veil's gate, the free reply window, and the
// three actions. Nothing is sent from here.
class ReplySheet : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        TovoLive* live = nullptr;                   // the shared feed and its hub
        VeilCenter* veil = nullptr;                 // the shared veil
        std::function<bool(const QUrl&)> has;       // the desktop's scheme handlers
        std::function<void(const QUrl&)> open;      // the desktop's opener
        std::function<void()> close;                // closes the window the sheet is in
        std::function<void(const ReplyDTO&)> draft; // ReplyWindow::drafts()
        std::function<QDateTime()> now;             // the wall clock
    };

    static inline const QString sharingRefusal =
        QStringLiteral("Can't open WhatsApp while sharing");
    static inline const QString noNumber =
        QStringLiteral("The server has no WhatsApp number for this message");

    ReplySheet(ReplyModel& model, Services services, QWidget* parent = nullptr);

    // "Handled": marks the message done; the window closes on success.
    void handled();
    // "Open WhatsApp": asks the server for the conversation's link and opens it.
    void openWhatsApp();

    QLabel* nameLine() const { return m_name; }
    QLabel* unitLine() const { return m_unit; }
    QLabel* fileLine() const { return m_file; }
    VeilGate* messageGate() const { return m_gate; }
    QLabel* windowLine() const { return m_window; }
    FuseRingWidget* windowRing() const { return m_ring; }
    QLabel* errorLine() const { return m_error; }
    QPushButton* handledButton() const { return m_handled; }
    QPushButton* draftButton() const { return m_draft; }
    QPushButton* whatsAppButton() const { return m_whatsApp; }

private:
    void rebuildMessage();
    void update();
    void updateWindowLine();
    bool veiled() const;
    QDateTime now() const;

    ReplyModel& m_model;
    Services m_services;
    QPointer<TovoLive> m_live;
    QPointer<VeilCenter> m_veil;

    QWidget* m_body = nullptr; // everything; hidden without a reply
    QVBoxLayout* m_column = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_file = nullptr;
    VeilGate* m_gate = nullptr;
    FuseRingWidget* m_ring = nullptr;
    QLabel* m_window = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_handled = nullptr;
    QPushButton* m_draft = nullptr;
    QPushButton* m_whatsApp = nullptr;
    QTimer* m_clock = nullptr; // the window line, once a minute
};
