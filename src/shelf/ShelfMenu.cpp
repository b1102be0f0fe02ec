#include "shelf/ShelfMenu.h"

#include "Desk/calendar/PhotoEventsWindow.h"
#include "Tovo/sales/SlipWindow.h"
#include "platform/dbus/FileManager.h"
#include "platform/modules/TextRecognition.h"
#include "shelf/RenameWindow.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfKinds.h"
#include "shelf/ShelfQuickLook.h"
#include "shelf/ShelfSendWindow.h"
#include "shelf/ShelfVerbs.h"

#include <QDesktopServices>
#include <QMenu>
#include <QPointer>

namespace ShelfMenu {

namespace {

QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

bool isPDF(const QUrl& url)
{
    return ShelfKinds::isPDF(pathOf(url));
}

bool isImage(const QUrl& url)
{
    return ShelfKinds::isImage(pathOf(url));
}

std::vector<QUrl> only(const std::vector<QUrl>& targets, bool (*kind)(const QUrl&))
{
    std::vector<QUrl> out;
    for (const QUrl& url : targets)
        if (kind(url))
            out.push_back(url);
    return out;
}

} // namespace

std::vector<Entry> entries(const std::vector<QUrl>& targets, bool tovoOn)
{
    const size_t n = targets.size();
    const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1 Files)").arg(n);
    const std::vector<QUrl> pdfs = only(targets, isPDF);
    const std::vector<QUrl> images = only(targets, isImage);
    const bool one = n == 1;
    const bool readable = one && (isPDF(targets.front()) || isImage(targets.front()));

    std::vector<Entry> out;
    const auto add = [&out](Action action, const QString& title) {
        out.push_back({action, title});
    };
    const auto divider = [&out] { out.push_back({}); };
    add(Action::open, QStringLiteral("Open") + suffix);
    add(Action::quickLook, QStringLiteral("Quick Look") + suffix);
    add(Action::showInFiles, QStringLiteral("Show in Files"));
    if (one)
        add(Action::rename, QStringLiteral("Rename…"));
    divider();
    add(Action::sendNearby, QStringLiteral("Send to a Nearby Computer") + suffix);
    add(Action::compress, QStringLiteral("Compress") + suffix);
    if (readable)
        add(Action::copyText, QStringLiteral("Copy Text"));
    if (!images.empty())
        add(Action::whatsappImage, QStringLiteral("WhatsApp Size, No Location"));
    if (!pdfs.empty())
        add(Action::smallerPDF, QStringLiteral("Smaller PDF"));
    if (pdfs.size() >= 2)
        add(Action::mergePDFs, QStringLiteral("Merge %1 PDFs").arg(pdfs.size()));
    if (one) {
        divider();
        if (tovoOn)
            add(Action::fileIntoTovo, QStringLiteral("File into Tovo…"));
        if (readable && tovoOn) {
            add(Action::readContract, QStringLiteral("Have Tovo Read This Contract…"));
            add(Action::readSlip, QStringLiteral("Read as a Transfer Slip…"));
        }
        if (readable)
            add(Action::addDates, QStringLiteral("Add Its Dates to My Calendar…"));
    }
    divider();
    add(Action::remove, QStringLiteral("Remove from Shelf") + suffix);
    return out;
}

void perform(Action action, const std::vector<QUrl>& targets, Shelf* shelf)
{
    if (targets.empty())
        return;
    // a file that is not there can only be taken off the shelf
    if (action != Action::remove && action != Action::divider && !ShelfVerbs::found(targets, shelf))
        return;
    const QUrl& first = targets.front();
    switch (action) {
    case Action::open:
        for (const QUrl& url : targets)
            QDesktopServices::openUrl(url);
        return;
    case Action::quickLook:
        ShelfQuickLook::shared().show(targets);
        return;
    case Action::showInFiles:
        for (const QUrl& url : targets)
            FileManager::reveal(pathOf(url));
        return;
    case Action::rename:
        RenameWindow::shared().show(first, shelf);
        return;
    case Action::sendNearby:
        ShelfVerbs::sendNearby(targets);
        return;
    case Action::compress:
        ShelfVerbs::compress(targets, shelf);
        return;
    case Action::copyText:
        ShelfVerbs::copyText(first);
        return;
    case Action::whatsappImage:
        for (const QUrl& url : only(targets, isImage))
            ShelfVerbs::whatsappImage(url, shelf);
        return;
    case Action::smallerPDF:
        for (const QUrl& url : only(targets, isPDF))
            ShelfVerbs::compressPDF(url, shelf);
        return;
    case Action::mergePDFs:
        ShelfVerbs::mergePDFs(only(targets, isPDF), shelf);
        return;
    case Action::fileIntoTovo:
        ShelfSendWindow::shared().show(first, ShelfSendModel::Mode::file);
        return;
    case Action::readContract:
        ShelfSendWindow::shared().show(first, ShelfSendModel::Mode::contract);
        return;
    case Action::readSlip:
        SlipWindow::show(first);
        return;
    case Action::addDates:
        PhotoEventsWindow::show(first.toLocalFile());
        return;
    case Action::remove:
        // the tiles dissolve as they leave
        if (shelf)
            for (const QUrl& url : targets)
                shelf->remove(url);
        return;
    case Action::divider:
        return;
    }
}

QMenu* build(const QUrl& url, Shelf* shelf, bool tovoOn, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!shelf)
        return menu;
    const std::vector<QUrl> targets = shelf->targets(url);
    shelf->recheck(targets); // a file that came back shows so at once
    for (const Entry& entry : entries(targets, tovoOn)) {
        if (entry.action == Action::divider) {
            menu->addSeparator();
            continue;
        }
        // the slip window shows a PDF's first page on the GUI thread: its
        // reader loads while the menu is open
        if (entry.action == Action::readSlip && isPDF(targets.front()))
            TextRecognition::preparePdf();
        QAction* item = menu->addAction(entry.title);
        QObject::connect(item, &QAction::triggered, menu,
                         [action = entry.action, targets, guard = QPointer<Shelf>(shelf)] {
                             perform(action, targets, guard.data());
                         });
    }
    return menu;
}

} // namespace ShelfMenu
