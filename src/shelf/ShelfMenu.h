#pragma once

#include <QString>
#include <QUrl>

#include <vector>

class QMenu;
class QWidget;
class Shelf;

// The shelf tile's context menu: which entries fit the files it acts on, and
// what each one does. The entries are a pure function of the targets, their
// kinds and the Tovo switch; the menu that shows them is built at opening.
namespace ShelfMenu {

enum class Action {
    open,
    quickLook,
    showInFiles,
    rename,
    sendNearby,
    compress,
    copyText,
    whatsappImage,
    smallerPDF,
    mergePDFs,
    fileIntoTovo,
    readContract,
    readSlip,
    addDates,
    remove,
    divider,
};

struct Entry
{
    Action action = Action::divider;
    QString title; // empty for a divider
    bool operator==(const Entry&) const = default;
};

// The entries for these targets (the tile's file, or the selection it is one of), in order.
std::vector<Entry> entries(const std::vector<QUrl>& targets, bool tovoOn);

// Runs one entry over the targets; actions that make files report for
// themselves. Only "Remove from Shelf" runs while a target's file is missing.
void perform(Action action, const std::vector<QUrl>& targets, Shelf* shelf);

// A menu of the entries for the tile of `url`, deleted when it closes.
QMenu* build(const QUrl& url, Shelf* shelf, bool tovoOn, QWidget* parent = nullptr);

} // namespace ShelfMenu
