#pragma once

#include "cards/Essentials.h"
#include "privacy/MicUser.h"
#include "settingswindow/PermissionRow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CalendarModel;
class QAbstractButton;
class QLabel;
class SRow;
class SSegments;
class SSwitch;
struct PageFace;

// What the page's switches reach; empty members use the running services.
struct EssentialsServices
{
    std::function<QList<MicUser>()> micUsers;           // CaptureSensors' users
    std::function<void(const QList<MicUser>&)> callBar; // CallBar::update
    CalendarModel* calendar = nullptr;                  // the shared calendar
};

// The first page: how much of Ombry runs, the five essential features with
// their switches and permissions, and the way to Settings from the notch.
// It asks for nothing itself; the mode, the switches' settings, the
// calendar and the veil are followed, so a change made elsewhere shows here.
class EssentialsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EssentialsPage(const PageFace& face, EssentialsServices services = {},
                            QWidget* parent = nullptr);

    // One hero's row as the tests and the pictures read it.
    struct HeroRow
    {
        QString id;
        SSwitch* toggle = nullptr;
        QLabel* toggleText = nullptr;
        QAbstractButton* permission = nullptr; // none when the hero has no line
        QLabel* permissionText = nullptr;
    };
    const std::vector<HeroRow>& heroRows() const { return m_heroes; }
    SSegments* segments() const { return m_segments; }
    QLabel* modeLine() const;
    QLabel* settingsPath() const;
    bool catchFiles() const { return m_catchFiles; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* modeCard();
    QWidget* heroCard();
    QWidget* pathCard();
    QWidget* heroRow(const Essentials::Hero& hero, HeroRow& row);
    void redrawMode();
    void redrawSwitches();
    void redrawPermissions();
    void refreshRows();
    bool reads(const QString& heroId) const;
    void flip(const QString& heroId, bool on);

    EssentialsServices m_s;
    bool m_catchFiles = true;
    QList<PermissionRow> m_rows;
    SSegments* m_segments = nullptr;
    SRow* m_modeRow = nullptr;
    SRow* m_pathRow = nullptr;
    std::vector<HeroRow> m_heroes;
};
