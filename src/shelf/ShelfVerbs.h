#pragma once

#include <QString>
#include <QUrl>

#include <vector>

class Nearby;
class Shelf;

// The shelf tile's file actions. Each returns at once; its work runs on the
// thread pool and ends, back on the GUI thread, in exactly one result pill;
// sending to a nearby computer raises one only when it cannot start, and the
// nearby feature tells the rest. A file it makes goes into today's output
// folder and onto the end of `shelf`.
namespace ShelfVerbs {

void compress(const std::vector<QUrl>& urls, Shelf* shelf);
void compressPDF(const QUrl& url, Shelf* shelf);
void mergePDFs(const std::vector<QUrl>& urls, Shelf* shelf);
void whatsappImage(const QUrl& url, Shelf* shelf);
void copyText(const QUrl& url);
// Sends the files to a paired nearby computer that is on the network now:
// to the one straight away, with several after a small chooser at the
// pointer. With the feature off or no such computer, a pill says it cannot.
void sendNearby(const std::vector<QUrl>& urls);
// The same through a nearby model of the caller's choosing.
void sendNearby(const std::vector<QUrl>& urls, Nearby& nearby);

// Whether the files of these shelf entries are there, looked for afresh. When
// one is not, nothing may act on them: the shelf's page in the open notch, or
// a pill while it is closed, says which cannot be found.
bool found(const std::vector<QUrl>& urls, Shelf* shelf);

// Offers the result pill: the power kind, 6 s, the queue's usual rule.
void notice(const QString& title, const QString& line, const QString& symbol);

} // namespace ShelfVerbs
