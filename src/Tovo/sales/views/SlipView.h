#pragma once

#include <QImage>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SlipModel;
class VeilCenter;
class VeilGate;
struct SlipRead;

// The transfer slip window's content: the slip's picture on the left; on the
// right what was read (editable where the hold needs it), the sales the
// platform proposes, and the button that holds the payment. The picture and
// the read fields stay behind the veil's gates.
class SlipView : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        VeilCenter* veil = nullptr; // the shared veil
    };

    explicit SlipView(SlipModel& model, QWidget* parent = nullptr);
    SlipView(SlipModel& model, Services services, QWidget* parent = nullptr);
    ~SlipView() override;

    // "USD 12,500.5" in `locale`, or "— (no currency read)".
    static QString amountLine(const SlipRead& slip, const QLocale& locale = QLocale());

    // The slip's picture, decoded once per slip; null when it could not be drawn.
    const QImage& preview() const { return m_preview; }
    VeilGate* previewGate() const; // none without a picture
    QWidget* readingRow() const { return m_reading; }
    VeilGate* fieldsGate() const { return m_fieldsGate; }
    // The read fields; none while the veil is up.
    QLabel* amountValue() const;
    QLabel* poundsNote() const;
    QLineEdit* dateField() const;
    QLabel* dateHint() const;
    QLineEdit* referenceField() const;
    QLabel* payerValue() const;
    QList<QAbstractButton*> candidateButtons() const;
    QLabel* noteLine() const { return m_note; }
    QCheckBox* fileCheck() const { return m_fileIt; }
    QLabel* outcomeLine() const { return m_outcome; }
    QPushButton* holdButton() const { return m_hold; }

private:
    QWidget* buildFields();
    void loadPreview();
    void rebuildCandidates();
    void sync();
    void syncFields();

    SlipModel& m_model;
    QPointer<VeilCenter> m_veil;
    QImage m_preview;

    QVBoxLayout* m_previewBox = nullptr; // holds the gate or the grey stand-in
    QPointer<VeilGate> m_previewGate;
    QWidget* m_reading = nullptr;
    VeilGate* m_fieldsGate = nullptr;
    QPointer<QLabel> m_amount;
    QPointer<QLabel> m_pounds;
    QPointer<QLineEdit> m_date;
    QPointer<QLabel> m_dateHint;
    QPointer<QLineEdit> m_reference;
    QPointer<QWidget> m_payerRow;
    QPointer<QLabel> m_payer;
    QVBoxLayout* m_candidates = nullptr;
    QLabel* m_note = nullptr;
    QCheckBox* m_fileIt = nullptr;
    QWidget* m_outcomeRow = nullptr;
    QLabel* m_outcomeIcon = nullptr;
    QLabel* m_outcome = nullptr;
    QPushButton* m_hold = nullptr;
};
