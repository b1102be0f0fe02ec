#include "shelf/ShelfQuickLook.h"

#include "platform/dbus/FilePreviewer.h"
#include "shelf/ShelfPreview.h"
#include "shelf/views/ShelfPreviewView.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QWidget>
#include <QtConcurrent>

namespace {

constexpr QSize kSize(720, 560);

} // namespace

ShelfQuickLook& ShelfQuickLook::shared()
{
    static QPointer<ShelfQuickLook> instance;
    if (!instance)
        instance = new ShelfQuickLook(
            {
                .previewer = [](const QUrl& url,
                                std::function<void(bool)> done) { FilePreviewer::show(url, done); },
                // the file goes as a URL argument to the desktop's opener, never through a shell
                .open = [](const QUrl& url) { QDesktopServices::openUrl(url); },
            },
            QCoreApplication::instance());
    return *instance;
}

ShelfQuickLook::ShelfQuickLook(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

ShelfQuickLook::~ShelfQuickLook() = default;

std::optional<QUrl> ShelfQuickLook::item(qsizetype index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    return m_urls[size_t(index)];
}

QUrl ShelfQuickLook::showing() const
{
    return m_window && m_window->isVisible() ? m_showing : QUrl();
}

void ShelfQuickLook::show(const std::vector<QUrl>& urls)
{
    m_urls = urls;
    const int turn = ++m_turn;
    const std::optional<QUrl> first = item(0);
    if (!first)
        return;
    if (!m_services.previewer)
        return showOwn(*first, turn);
    m_services.previewer(*first, [self = QPointer(this), url = *first, turn](bool shown) {
        if (self && !shown)
            self->showOwn(url, turn);
    });
}

void ShelfQuickLook::showOwn(const QUrl& url, int turn)
{
    if (turn != m_turn)
        return;
    const QString path = url.toLocalFile();
    const auto open = [this, url] {
        if (m_services.open)
            m_services.open(url);
    };
    if (ShelfPreview::kindOf(path) == ShelfPreview::Kind::other)
        return open();
    // a PDF's pages or a large photo take a moment: read off the GUI thread
    QtConcurrent::run([path] {
        return ShelfPreview::load(path);
    }).then(this, [this, url, turn, open](const ShelfPreview::Content& content) {
        if (turn != m_turn)
            return;
        if (content.kind == ShelfPreview::Kind::other)
            return open();
        makeWindow();
        m_view->setContent(content);
        m_window->setWindowTitle(QFileInfo(url.toLocalFile()).fileName());
        m_showing = url;
        OmbryFront::bring(m_window.get());
        m_view->setFocus();
    });
}

void ShelfQuickLook::makeWindow()
{
    if (m_window)
        return;
    m_window.reset(
        KeptWindow::make({.title = QStringLiteral("Quick Look"), .size = kSize, .resizable = true},
                         [this](QWidget* window) {
                             auto* view = new ShelfPreviewView(window);
                             view->onClose = [window] { window->close(); };
                             m_view = view;
                             return view;
                         }));
}
