#pragma once

#include <QPointer>
#include <QWidget>

class DeployBeads;
class DeployWatch;
class HealthModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class VeilCenter;

// The content of the Connection window: the chain with its verdict, the
// server's jobs and, once a deploy record was read, the deploy beads.
class HealthSheet : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        HealthModel* model = nullptr; // the shared model
        DeployWatch* watch = nullptr; // the shared deploy watch
        VeilCenter* veil = nullptr;   // the shared veil
    };

    explicit HealthSheet(Services services, QWidget* parent = nullptr);

    QLabel* verdict() const { return m_verdict; }
    QPushButton* checkButton() const { return m_check; }
    DeployBeads* beads() const { return m_beads; }

private:
    void showLinks();
    void showServer();
    QWidget* job(int index);

    Services m_services;
    QPointer<HealthModel> m_model;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_check = nullptr;
    QLabel* m_verdict = nullptr;
    QList<QLabel*> m_icons;
    QLabel* m_note = nullptr;
    QVBoxLayout* m_jobs = nullptr;
    QWidget* m_deployLine = nullptr;
    DeployBeads* m_beads = nullptr;
};
