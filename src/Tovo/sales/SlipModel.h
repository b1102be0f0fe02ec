#pragma once

#include "Tovo/assist/TovoPost.h"
#include "Tovo/sales/SlipRules.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class TovoHub;

// One sale the server proposes for a slip.
struct SlipCandidate
{
    QString id;                     // the sale's
    QString client;                 // "—" when the answer has none
    QString unit;                   // "—" when the answer has none
    std::optional<QString> project; // the project's name
    QString line;                   // what is overdue and due next; may be empty
    QStringList warnings;           // the server's, in order
    bool operator==(const SlipCandidate&) const = default;
};

// The slip window's model: reads a transfer slip on this computer, asks the
// platform which sales it could pay, and holds the payment against the one
// the user picks, after filing the slip when asked. It never records a
// payment and never picks a sale: the amount is typed in the platform's form.
class SlipModel : public QObject
{
    Q_OBJECT
public:
    struct Phase
    {
        enum class Kind { held, failed, reading, read, holding };
        Kind kind = Kind::reading;
        QString text; // held and failed: the sentence for the user

        static Phase held(const QString& text) { return {Kind::held, text}; }
        static Phase failed(const QString& text) { return {Kind::failed, text}; }
        static Phase reading() { return {}; }
        static Phase read() { return {Kind::read}; }
        static Phase holding() { return {Kind::holding}; }
        bool operator==(const Phase&) const = default;
    };

    // Every empty field takes the application's own.
    struct Services
    {
        TovoHub* hub = nullptr;                                    // the shared hub
        std::function<QFuture<QStringList>(const QString&)> lines; // the slip reader's
        std::function<bool()> sharing;                             // the veil: others may see
        std::function<void(const QUrl&)> open;                     // the desktop's opener
        std::function<std::optional<QUrl>(const QString&)> webURL; // the live feed's rule
    };

    // clang-format off
    static inline const QString kNoText = QStringLiteral("No text could be read on this slip");
    static inline const QString kNoFeature = QStringLiteral("Slips aren't available to this account on the server");
    static inline const QString kPounds = QStringLiteral("In Lebanese pounds: TOVO converts nothing (rule 1) — choose the sale in TOVO");
    static inline const QString kNoDollars = QStringLiteral("No dollar amount read — choose the sale in TOVO");
    static inline const QString kNoCandidate = QStringLiteral("No sale has this amount due — choose it in TOVO");
    static inline const QString kTypeDate = QStringLiteral("Type the date (YYYY-MM-DD)");
    static inline const QString kNoLink = QStringLiteral("The server set it aside but gave no link");
    static inline const QString kHeldSharing = QStringLiteral("Set aside — open TOVO when nobody is looking");
    static inline const QString kHeldOpen = QStringLiteral("Set aside — TOVO's payment form is open: type the amount there");
    // clang-format on

    static SlipModel& shared(); // the slip window's, for the whole run
    explicit SlipModel(QObject* parent = nullptr);
    explicit SlipModel(Services services, QObject* parent = nullptr);

    const Phase& phase() const { return m_phase; }
    const std::optional<QUrl>& url() const { return m_url; }
    const SlipRead& slip() const { return m_slip; }
    const QString& date() const { return m_date; }
    const QString& reference() const { return m_reference; }
    const QList<SlipCandidate>& candidates() const { return m_candidates; }
    const std::optional<QString>& candidatesNote() const { return m_candidatesNote; }
    const std::optional<QString>& picked() const { return m_picked; }
    bool fileIt() const { return m_fileIt; }

    // The view edits these in place.
    void setDate(const QString& date);
    void setReference(const QString& reference);
    void setPicked(const std::optional<QString>& id);
    void setFileIt(bool fileIt);

    // Reads the slip, then asks for its candidates. Nothing of the previous
    // slip stays but fileIt; a load that ends after a newer one began writes nothing.
    QFuture<void> load(const QUrl& url);
    // Files the slip when asked and holds the payment; every outcome lands in the phase.
    QFuture<void> hold();

    // The one date form the hold sends: "YYYY-MM-DD".
    static bool fullDate(const QString& text);
    // The candidates request of a slip read in dollars.
    static TovoPost::Json candidatesBody(const SlipRead& slip, const QString& date,
                                         const QString& reference);
    // One object of the answer's "candidates"; none without a "saleId".
    static std::optional<SlipCandidate> candidate(const TovoPost::Json& object);
    // The upload's "X-Notch-Meta": the file's name as a receipt; none when the
    // name cannot be written as JSON.
    static std::optional<QByteArray> fileMeta(const QString& name);

signals:
    void started(); // a new slip: every load
    void phaseChanged();
    void urlChanged();
    void slipChanged();
    void dateChanged();
    void referenceChanged();
    void candidatesChanged();
    void candidatesNoteChanged();
    void pickedChanged();
    void fileItChanged();
    void changed();

private:
    TovoHub& hub() const;
    bool current(quint64 generation) const { return generation == m_generation; }
    QFuture<void> candidatesFor(quint64 generation);
    void takeCandidates(const TovoPost::Out& out);
    // The filed document's link; none for any failure.
    QFuture<std::optional<QString>> file(const QUrl& url);
    void held(const TovoPost::Out& out, quint64 generation);

    void setPhase(const Phase& phase);
    void setUrl(const std::optional<QUrl>& url);
    void setSlip(const SlipRead& slip);
    void setCandidates(const QList<SlipCandidate>& candidates);
    void setCandidatesNote(const std::optional<QString>& note);
    template <class T> void store(T& field, const T& value, void (SlipModel::*signal)());

    Services m_services;
    Phase m_phase;
    std::optional<QUrl> m_url;
    SlipRead m_slip;
    QString m_date;
    QString m_reference;
    QList<SlipCandidate> m_candidates;
    std::optional<QString> m_candidatesNote;
    std::optional<QString> m_picked;
    bool m_fileIt = true;
    quint64 m_generation = 0; // the latest load; answers of older ones are dropped
};
