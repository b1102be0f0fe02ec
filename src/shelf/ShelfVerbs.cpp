#include "shelf/ShelfVerbs.h"

#include "Desk/nearby/Nearby.h"
#include "history/ClipboardModel.h"
#include "pills/TovoPills.h"
#include "platform/modules/TextRecognition.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfText.h"
#include "shelf/ShelfWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <functional>

namespace ShelfVerbs {
namespace {

constexpr double kPillSeconds = 6;
const QString kFailed = QStringLiteral("exclamationmark.triangle");

QStringList pathsOf(const std::vector<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    return paths;
}

void finish(const ShelfOutcome& outcome, const QPointer<Shelf>& shelf, const QString& title,
            const QString& symbol)
{
    if (const auto* error = std::get_if<ShelfError>(&outcome)) {
        notice(title, QStringLiteral("Failed: ") + error->description(), kFailed);
        return;
    }
    const QString& path = std::get<QString>(outcome);
    if (shelf)
        shelf->insert(QUrl::fromLocalFile(path), int(shelf->items().size()));
    notice(title, QFileInfo(path).fileName() + QStringLiteral(" · on the shelf"), symbol);
}

// The common frame: the work off the GUI thread, its outcome back on it.
void run(std::function<ShelfOutcome()> work, Shelf* shelf, const QString& title,
         const QString& symbol)
{
    QPointer<Shelf> target(shelf);
    QtConcurrent::run(std::move(work))
        .then(QCoreApplication::instance(), [target, title, symbol](const ShelfOutcome& outcome) {
            finish(outcome, target, title, symbol);
        });
}

// Characters as the user counts them: grapheme clusters.
qsizetype characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

void compress(const std::vector<QUrl>& urls, Shelf* shelf)
{
    run([paths = pathsOf(urls)] { return ShelfWork::compress(paths); }, shelf,
        QStringLiteral("Compressed"), QStringLiteral("doc.zipper"));
}

void compressPDF(const QUrl& url, Shelf* shelf)
{
    run([path = url.toLocalFile()] { return ShelfWork::compressPDF(path); }, shelf,
        QStringLiteral("Smaller PDF"), QStringLiteral("doc.richtext"));
}

void mergePDFs(const std::vector<QUrl>& urls, Shelf* shelf)
{
    run([paths = pathsOf(urls)] { return ShelfWork::mergePDFs(paths); }, shelf,
        QStringLiteral("Merged %1 PDFs").arg(urls.size()), QStringLiteral("doc.on.doc"));
}

void whatsappImage(const QUrl& url, Shelf* shelf)
{
    run([path = url.toLocalFile()] { return ShelfWork::whatsappImage(path); }, shelf,
        QStringLiteral("WhatsApp-size, no location"), QStringLiteral("photo"));
}

void copyText(const QUrl& url)
{
    QtConcurrent::run([path = url.toLocalFile()] {
        return ShelfText::read(path, TextRecognition());
    }).then(QCoreApplication::instance(), [](const ShelfText::Reading& reading) {
        const QString symbol = QStringLiteral("text.viewfinder");
        if (reading.text && !reading.text->isEmpty()) {
            ClipboardModel::shared().copy(*reading.text);
            QString line =
                QString::number(characters(*reading.text)) + QStringLiteral(" characters");
            if (reading.note)
                line += QStringLiteral(" · ") + *reading.note;
            notice(QStringLiteral("Text copied"), line, symbol);
            return;
        }
        notice(QStringLiteral("Copy text"), reading.note.value_or(QStringLiteral("No text found")),
               symbol);
    });
}

void sendNearby(const std::vector<QUrl>& urls)
{
    sendNearby(urls, Nearby::shared());
}

void sendNearby(const std::vector<QUrl>& urls, Nearby& nearby)
{
    // a stopped feature sees no computer, so it has none online either
    const QList<Nearby::DropTarget> targets = nearby.pairedOnline();
    if (targets.isEmpty())
        return notice(QStringLiteral("Send to a Nearby Computer"),
                      QStringLiteral("Not available on this computer right now"), kFailed);
    const QStringList paths = pathsOf(urls);
    if (targets.size() == 1)
        return nearby.send(paths, targets.front().id);
    auto* chooser = new QMenu;
    chooser->setObjectName(QStringLiteral("nearbyChooser"));
    // gone however it closes: a choice, Escape or a click elsewhere
    QObject::connect(chooser, &QMenu::aboutToHide, chooser, &QObject::deleteLater);
    chooser->addSection(QStringLiteral("Send to"));
    for (const Nearby::DropTarget& target : targets)
        QObject::connect(chooser->addAction(target.name), &QAction::triggered, chooser,
                         [paths, id = target.id, to = QPointer(&nearby)] {
                             if (to)
                                 to->send(paths, id);
                         });
    chooser->popup(QCursor::pos());
}

bool found(const std::vector<QUrl>& urls, Shelf* shelf)
{
    if (!shelf)
        return true;
    const std::vector<QUrl> gone = shelf->recheck(urls);
    if (gone.empty())
        return true;
    const bool one = gone.size() == 1;
    const QString title = one ? QFileInfo(gone.front().toLocalFile()).fileName()
                              : QStringLiteral("%1 files").arg(gone.size());
    const QString line = one ? QStringLiteral("The file cannot be found.")
                             : QStringLiteral("The files cannot be found.");
    // a pill waits for the open notch to close; the user looks at the tiles
    // now, so the shelf's page says it there
    const TovoPills& pills = TovoPills::shared();
    if (pills.notchOpen && pills.notchOpen())
        shelf->refuse(title, line);
    else
        notice(title, line, kFailed);
    return false;
}

void notice(const QString& title, const QString& line, const QString& symbol)
{
    TovoPills::shared().offer(PowerPill{title, line, symbol}, kPillSeconds);
}

} // namespace ShelfVerbs
