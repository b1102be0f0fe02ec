#pragma once

#include "pills/LeadDTO.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class TovoHub;

// The web enquiries as the platform last sent them. The live loop has it read
// them once per good cycle; a new, uncontacted enquiry is announced through
// onLead. From the card, it reaches the buyer through the link the server
// hands out and marks an enquiry contacted. Nothing of it is kept on disk.
class LeadWatch : public QObject
{
    Q_OBJECT
public:
    static LeadWatch& shared(); // over TovoHub::shared()
    explicit LeadWatch(TovoHub& hub, QObject* parent = nullptr);

    // The last list the server sent, in its order.
    const QList<LeadDTO>& rows() const { return m_rows; }
    // Every id ever received; none before the first good read.
    const std::optional<QSet<qint64>>& seen() const { return m_seen; }
    TovoHub& hub() const { return m_hub; }

    std::function<QDateTime()> now;             // the wall clock in UTC
    std::function<void(const LeadDTO&)> onLead; // each enquiry to announce
    std::function<bool()> sharing;              // the veil's: someone else may see the screen
    std::function<void(const QUrl&)> open;      // the desktop's opener

    // One read of the enquiries; a failed or unreadable answer changes nothing.
    QFuture<void> poll(const QString& token);
    // The first row with that id.
    std::optional<LeadDTO> lead(qint64 id) const;
    // Opens WhatsApp or an e-mail draft for the enquiry through the server's
    // link; none once it opened, else the sentence to show.
    QFuture<std::optional<QString>> reach(const LeadDTO& lead, bool whatsapp);
    // Marks the enquiry contacted on the server; none on success, else the sentence.
    QFuture<std::optional<QString>> contacted(const LeadDTO& lead);

    // The server's WhatsApp link when it is an https or "whatsapp" address:
    // the link is outside input, and a local scheme handed to the desktop's
    // opener could start a program.
    static std::optional<QUrl> whatsAppURL(const std::optional<QString>& link);
    // "mailto:" and the address percent-encoded as a path.
    static std::optional<QUrl> mailURL(const std::optional<QString>& email);

    void setRows(const QList<LeadDTO>& rows);

signals:
    void rowsChanged();

private:
    void take(const QList<LeadDTO>& rows);

    TovoHub& m_hub;
    QList<LeadDTO> m_rows;
    std::optional<QSet<qint64>> m_seen;
};
