#include "settingswindow/SettingsWindow.h"

#include "settingswindow/SettingsView.h"
#include "ui/OmbryFront.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize kSize(940, 660);
constexpr QSize kMinimum(820, 560);

} // namespace

SettingsWindow& SettingsWindow::shared()
{
    static SettingsWindow instance;
    return instance;
}

void SettingsWindow::show()
{
    if (!m_window || !m_window->isVisible())
        SettingsNav::shared().setPage(SettingsPage::essentials);
    create();
    OmbryFront::bring(m_window);
}

void SettingsWindow::show(SettingsPage page)
{
    SettingsNav::shared().setPage(page);
    create();
    OmbryFront::bring(m_window);
}

void SettingsWindow::create()
{
    if (m_window)
        return;
    // kept for the whole run: closing only hides it
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(QStringLiteral("Ombry Settings"));
    m_window->setMinimumSize(kMinimum);
    m_window->resize(kSize);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(m_window));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}
