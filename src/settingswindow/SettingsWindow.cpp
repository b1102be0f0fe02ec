#include "settingswindow/SettingsWindow.h"

#include "base/Log.h"
#include "pills/PillActions.h"
#include "settingswindow/AppIcon.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsView.h"
#include "shell/Displays.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize kSize(940, 660);
constexpr QSize kMinimum(820, 560);

// Sees the key presses of every window of the process before they do.
class ShortcutFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        if (!SettingsWindow::isShortcut(*static_cast<QKeyEvent*>(event)))
            return false;
        SettingsWindow::shared().show();
        return true;
    }
};

} // namespace

SettingsWindow& SettingsWindow::shared()
{
    static SettingsWindow instance;
    return instance;
}

SettingsView* SettingsWindow::view() const
{
    return m_view;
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

void SettingsWindow::show(const QString& rawId)
{
    if (const std::optional<SettingsPage> page = SettingsPages::fromRaw(rawId)) {
        show(*page);
        return;
    }
    logLine("[settings]", QStringLiteral("no page \"%1\": Essentials instead").arg(rawId));
    show(SettingsPage::essentials);
}

void SettingsWindow::aboutBadgeChanged()
{
    if (m_view)
        m_view->badgeChanged();
}

void SettingsWindow::fillPillActions(PillActions& actions)
{
    actions.openSettings = [] { shared().show(); };
    actions.settingsPage = [](const QString& id) { shared().show(id); };
}

void SettingsWindow::create()
{
    if (m_window)
        return;
    // kept for the whole run: closing only hides it, and never quits
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    m_window->setWindowTitle(QStringLiteral("Ombry Settings"));
    m_window->setWindowIcon(AppIcon::icon());
    m_window->setMinimumSize(kMinimum);
    m_window->resize(kSize);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView([] {
        const auto& badge = shared().aboutBadge;
        return badge ? badge() : std::nullopt;
    });
    layout->addWidget(m_view);
    QScreen* screen = Displays::notchScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // the window itself centred, its title bar above it
        QRect client(QPoint(), kSize);
        client.moveCenter(screen->availableGeometry().center());
        m_window->setGeometry(client);
    }
}

void SettingsWindow::installShortcut()
{
    static QPointer<ShortcutFilter> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new ShortcutFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool SettingsWindow::isShortcut(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event.key() == Qt::Key_Comma && mods == Qt::ControlModifier;
}
