#pragma once

#include <QString>
#include <QUrl>

#include <vector>

class Shelf;

// The shelf tile's file actions. Each returns at once; its work runs on the
// thread pool and ends, back on the GUI thread, in exactly one result pill
// (the AirDrop stand-in too). A file it makes goes into today's output folder
// and onto the end of `shelf`.
namespace ShelfVerbs {

void compress(const std::vector<QUrl>& urls, Shelf* shelf);
void compressPDF(const QUrl& url, Shelf* shelf);
void mergePDFs(const std::vector<QUrl>& urls, Shelf* shelf);
void whatsappImage(const QUrl& url, Shelf* shelf);
void copyText(const QUrl& url);
// No AirDrop here: says so.
void airDrop(const std::vector<QUrl>& urls);

// Whether the files of these shelf entries are there, looked for afresh. When
// one is not, nothing may act on them: a pill says which cannot be found.
bool found(const std::vector<QUrl>& urls, Shelf* shelf);

// Offers the result pill: the power kind, 6 s, the queue's usual rule.
void notice(const QString& title, const QString& line, const QString& symbol);

} // namespace ShelfVerbs
