#pragma once

#include "settingswindow/PermissionRow.h"

#include <QList>
#include <QWidget>

#include <optional>

class PermissionProbe;
class QVBoxLayout;
struct PageFace;

// Every permission Ombry may need, with what this computer allows now: the
// ones not yet allowed, the allowed ones, and those Linux asks nothing for.
class PrivacyPage : public QWidget
{
    Q_OBJECT
public:
    // The cards in order, each in the order of the rows.
    struct Split
    {
        QList<PermissionRow> notYet;  // not asked or refused
        QList<PermissionRow> allowed; // granted
        QList<PermissionRow> nothing; // not needed or not available
        bool operator==(const Split&) const = default;
    };
    static Split split(const QList<PermissionRow>& rows);

    explicit PrivacyPage(const PageFace& face, PermissionProbe* probe = nullptr,
                         QWidget* parent = nullptr);

    // The cards shown now, by caption.
    QStringList captions() const;
    const QList<PermissionRow>& rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void redraw();

    PermissionProbe* m_probe;
    QList<PermissionRow> m_rows;
    QVBoxLayout* m_layout = nullptr;
    QStringList m_captions;
    std::optional<Split> m_shown; // what the cards show now
};
