#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The artwork lookup for a track whose player gives no cover: a search of
// the public music catalogue by title and artist, whose first matching hit
// names the cover.
namespace CoverLookup {

struct Hit
{
    std::optional<QString> trackName;
    std::optional<QString> artistName;
    std::optional<QString> artworkUrl100;
    bool operator==(const Hit&) const = default;
};

// Case, diacritics and width folded; (…) and […] dropped; only what stands
// before " - "; everything but letters and digits a blank; blanks collapsed.
QString fold(const QString& text);
// The hit is the song: folded titles and folded lead artists agree.
bool matches(const Hit& hit, const QString& title, const QString& artist);
// The large cover of the first matching hit; none when no hit matches.
std::optional<QUrl> choose(const QList<Hit>& hits, const QString& title, const QString& artist);

// The catalogue's search address: the setting "music.coverSearch", else the
// public one.
QUrl searchBase();
// The catalogue of the user's country: the locale's territory, else the US one.
QString country();
// The search address under `base` ("https://…/search") for a term and a
// two-letter country. Only unreserved characters stay as they are, so an "&"
// or a "+" inside the term reaches the service as part of it.
QUrl searchUrl(const QUrl& base, const QString& term, const QString& country);
// The hits of a search answer; none for an answer that is not one.
QList<Hit> decode(const QByteArray& json);

} // namespace CoverLookup
