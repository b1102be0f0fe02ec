#pragma once

#include "Tovo/assist/PickOption.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class ProposalModel;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VeilCenter;

// One proposal inside the ask view's answer: what the assistant offers to
// write, its fields editable, and one action below that follows the writing.
// It never writes by itself.
class ProposalCardView : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        VeilCenter* veil = nullptr; // the shared veil
        // The web app's address of a path; TovoLive's when empty.
        std::function<std::optional<QUrl>(const QString&)> webURL;
        // Opens an address with the desktop's handler when empty.
        std::function<void(const QUrl&)> open;
    };

    explicit ProposalCardView(ProposalModel& model, QWidget* parent = nullptr);
    ProposalCardView(ProposalModel& model, Services services, QWidget* parent = nullptr);

    // "Will write:" and one row per shown key.
    QWidget* fieldsView();
    // The editor of one key.
    QWidget* field(const QString& key);
    // "—" first, then the options in the server's order.
    QComboBox* picker(const QString& key, const PickOptions& options);
    // The bottom row for the phase.
    QWidget* footer();

    // The code entry's action: the step-up, then the same write again.
    void confirm();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildBody(QVBoxLayout* layout);
    void rebuildFooter();
    void fieldsMoved();
    // Opens a page of the web app unless the screen is shared.
    void openPage(const QString& path);
    void fillPicker(QComboBox* box, const QString& key, const PickOptions& options);
    bool sharing() const;

    ProposalModel& m_model;
    Services m_services;
    QPointer<VeilCenter> m_veil;
    QVBoxLayout* m_footerHost = nullptr; // none for the link verbs
    QPointer<QWidget> m_footer;
    QPointer<QLabel> m_missing;      // "Missing: …" of the idle footer
    QPointer<QPushButton> m_write;   // the Write button, while shown
    QPointer<QComboBox> m_subPicker; // refilled when the cost code changes
    QList<QPointer<QComboBox>> m_pickers;
};
