#include "shelf/RenameWindow.h"

#include "platform/files/FileOps.h"
#include "shelf/RenameSheet.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfNames.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cerrno>

namespace {

QString describe(int error)
{
    return qt_error_string(error);
}

// Anything at the path, a dangling link too.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The tool window: Escape closes it, as it closes a dialog.
class RenameFrame : public QWidget
{
public:
    explicit RenameFrame(std::function<void()> escape)
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint)
        , m_escape(std::move(escape))
    {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            m_escape();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_escape;
};

} // namespace

RenameWindow& RenameWindow::shared()
{
    static auto* window = new RenameWindow(
        WorkQueue::main(), [] { return QDateTime::currentDateTimeUtc(); },
        QCoreApplication::instance());
    return *window;
}

RenameWindow::RenameWindow(WorkQueue& queue, WallClock clock, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_clock(std::move(clock))
{}

RenameWindow::~RenameWindow()
{
    delete m_window.data();
}

void RenameWindow::show(const QUrl& url, Shelf* shelf)
{
    m_model.setUrl(url);
    m_model.setName(QFileInfo(url.toLocalFile()).fileName());
    m_model.setNote(std::nullopt);
    m_model.setShelf(shelf);
    m_model.setUndo(std::nullopt);
    m_model.setUndoUntil(std::nullopt);
    makeWindow();
    OmbryFront::bring(m_window);
}

void RenameWindow::makeWindow()
{
    if (m_window)
        return;
    auto* window = new RenameFrame([this] { closeWindow(); });
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(QStringLiteral("Rename"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the sheet's own height
    layout->addWidget(new RenameSheet(
        m_model, {.rename = [this] { rename(); }, .undo = [this] { undoRename(); }}, window));
    window->adjustSize();
    // centred once; later shows keep where the user put it
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_window = window;
}

void RenameWindow::closeWindow()
{
    if (!m_window)
        return;
    m_window->close();
    OmbryFront::settle();
}

void RenameWindow::rename()
{
    const std::optional<QUrl> url = m_model.url();
    if (!url)
        return;
    const QString name = ShelfNames::trimmed(m_model.name());
    if (!ShelfNames::valid(name)) {
        m_model.setNote(QStringLiteral("Not a valid file name"));
        return;
    }
    const QString from = url->toLocalFile();
    const QFileInfo info(from);
    if (name == info.fileName()) {
        closeWindow();
        return;
    }
    const QString to = info.dir().filePath(name);
    const QString there = QStringLiteral("A file with that name is already there");
    if (taken(to)) {
        m_model.setNote(there);
        return;
    }
    // the check above can lose a race; the move itself never replaces
    if (const int error = FileOps::moveNoReplace(from, to)) {
        m_model.setNote(error == EEXIST ? there
                                        : QStringLiteral("The system refused: ") + describe(error));
        return;
    }
    const QUrl moved = QUrl::fromLocalFile(to);
    if (Shelf* shelf = m_model.shelf())
        shelf->replace(*url, moved);
    m_model.setUrl(moved);
    m_model.setUndo(RenameModel::Undo{.from = *url, .to = moved});
    m_model.setUndoUntil(m_clock().addMSecs(qint64(offer * 1000)));
    m_model.setNote(std::nullopt);
    std::erase_if(m_checks, [](const WorkItem& item) { return !item.pending(); });
    m_checks.push_back(m_queue.after(recheck, this, [this] { expire(); }));
}

void RenameWindow::expire()
{
    const std::optional<QDateTime> until = m_model.undoUntil();
    if (until && *until <= m_clock())
        m_model.setUndo(std::nullopt);
}

void RenameWindow::undoRename()
{
    const std::optional<RenameModel::Undo> undo = m_model.undo();
    const std::optional<QDateTime> until = m_model.undoUntil();
    if (!undo || !until || *until <= m_clock())
        return;
    if (const int error =
            FileOps::moveNoReplace(undo->to.toLocalFile(), undo->from.toLocalFile())) {
        m_model.setNote(QStringLiteral("Could not undo: ") + describe(error));
        return;
    }
    if (Shelf* shelf = m_model.shelf())
        shelf->replace(undo->to, undo->from);
    m_model.setUrl(undo->from);
    m_model.setName(QFileInfo(undo->from.toLocalFile()).fileName());
    m_model.setUndo(std::nullopt);
}
