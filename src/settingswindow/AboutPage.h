#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class InstallCopy;
class QProcess;
class QTimer;
class QVBoxLayout;
class Updater;
struct PageFace;

// The last page of the settings: which copy runs and whether a newer one
// exists, its version and signature, the updates, and the whole self-test
// run headless in a child of the same executable.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        Updater* updater = nullptr;     // none: the shared one
        InstallCopy* install = nullptr; // none: the shared one
        QString executable;             // the child; empty: the cached running executable
        int watchdogMs = 120'000;       // the child is killed this long after its start
    };
    AboutPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    ~AboutPage() override;

    // The "Run" button: one child at a time.
    void run();
    bool running() const { return m_running; }
    const std::optional<QString>& selfTest() const { return m_selfTest; }

signals:
    void selfTestChanged();

private:
    void render();
    QWidget* banner(const QString& title, const QString& line, const QString& button, bool enabled,
                    std::function<void()> action);
    QWidget* status(const QString& text, bool red);
    QWidget* thisCopyCard();
    QWidget* updatesCard();
    QWidget* selfTestCard();
    void finish(const QString& text);

    Updater& m_updater;
    InstallCopy& m_install;
    Services m_services;
    QVBoxLayout* m_cards = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QProcess> m_child;
    QByteArray m_output;
    bool m_running = false;
    std::optional<QString> m_selfTest;
};

// The word beside the About row of the sidebar: "Update" while an update is
// available, "Test copy" for a copy outside Applications, else none.
namespace AboutBadge {
std::optional<QString> text(const Updater& updater);
// Fills the settings window's badge and redraws its row whenever an update
// appears or the advice changes.
void wire(Updater& updater, InstallCopy& install);
} // namespace AboutBadge
