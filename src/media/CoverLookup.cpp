#include "media/CoverLookup.h"

#include "base/Defaults.h"
#include "base/TextFold.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace CoverLookup {

namespace {

QString dropSpans(QString s, QChar open, QChar close)
{
    for (;;) {
        const qsizetype a = s.indexOf(open);
        if (a < 0)
            return s;
        const qsizetype b = s.indexOf(close, a + 1);
        if (b < 0)
            return s;
        s.remove(a, b - a + 1);
    }
}

// "Ana & Ben", "Ana, Ben", "Ana feat. Ben": the lead artist is Ana.
QString leadArtist(const QString& artist)
{
    QString lead = artist;
    for (const QString& cut :
         {QStringLiteral(","), QStringLiteral(" & "), QStringLiteral(" feat. "),
          QStringLiteral(" feat "), QStringLiteral(" ft. "), QStringLiteral(" featuring ")}) {
        const qsizetype at = lead.indexOf(cut, 0, Qt::CaseInsensitive);
        if (at > 0)
            lead.truncate(at);
    }
    return fold(lead);
}

std::optional<QString> text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

QString fold(const QString& text)
{
    // the compatibility form folds full-width letters and ligatures too
    QString s = TextFold::fold(text, TextFold::Form::compatibility);
    s = dropSpans(s, QLatin1Char('('), QLatin1Char(')'));
    s = dropSpans(s, QLatin1Char('['), QLatin1Char(']'));
    const qsizetype dash = s.indexOf(QLatin1String(" - "));
    if (dash >= 0)
        s.truncate(dash);
    for (QChar& c : s)
        if (!c.isLetterOrNumber())
            c = QLatin1Char(' ');
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

bool matches(const Hit& hit, const QString& title, const QString& artist)
{
    if (!hit.trackName || !hit.artistName)
        return false;
    return fold(*hit.trackName) == fold(title) && leadArtist(*hit.artistName) == leadArtist(artist);
}

std::optional<QUrl> choose(const QList<Hit>& hits, const QString& title, const QString& artist)
{
    for (const Hit& h : hits) {
        if (!matches(h, title, artist) || !h.artworkUrl100)
            continue;
        QString url = *h.artworkUrl100;
        url.replace(QLatin1String("100x100bb"), QLatin1String("600x600bb"));
        const QUrl u(url);
        if (u.isValid())
            return u;
    }
    return std::nullopt;
}

QUrl searchBase()
{
    return QUrl(Defaults::standard()
                    .string(QStringLiteral("music.coverSearch"))
                    .value_or(QStringLiteral("https://itunes.apple.com/search")));
}

QString country()
{
    const QString code = QLocale::territoryToCode(QLocale::system().territory());
    return code.size() == 2 ? code : QStringLiteral("US");
}

QUrl searchUrl(const QUrl& base, const QString& term, const QString& country)
{
    // a query of its own: QUrlQuery leaves "+" alone, which the service reads as a blank
    const QByteArray query =
        "term=" + QUrl::toPercentEncoding(term) +
        "&media=music&entity=song&limit=10&country=" + QUrl::toPercentEncoding(country);
    QUrl url = base;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QList<Hit> decode(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    QList<Hit> hits;
    for (const QJsonValue& v : doc.object().value(QLatin1String("results")).toArray()) {
        const QJsonObject o = v.toObject();
        hits.append({.trackName = text(o, "trackName"),
                     .artistName = text(o, "artistName"),
                     .artworkUrl100 = text(o, "artworkUrl100")});
    }
    return hits;
}

} // namespace CoverLookup
