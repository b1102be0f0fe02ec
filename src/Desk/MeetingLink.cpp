#include "Desk/MeetingLink.h"

#include <QRegularExpression>

namespace {

enum class Match { exact, orSubHost };

struct HostRow
{
    const char* service;
    const char* host;
    Match match;
};

// First match wins. Each service's published join-link hosts.
// clang-format off
constexpr HostRow kHosts[] = {
    {"Zoom",        "zoom.us",             Match::orSubHost},
    {"Zoom",        "zoomgov.com",         Match::orSubHost},
    {"Google Meet", "meet.google.com",     Match::exact},
    {"Teams",       "teams.microsoft.com", Match::orSubHost},
    {"Teams",       "teams.live.com",      Match::orSubHost},
    {"FaceTime",    "facetime.apple.com",  Match::exact},
    {"Webex",       "webex.com",           Match::orSubHost},
    {"Whereby",     "whereby.com",         Match::orSubHost},
    {"Jitsi",       "meet.jit.si",         Match::exact},
    {"Chime",       "chime.aws",           Match::orSubHost},
    {"GoTo",        "meet.goto.com",       Match::exact},
    {"GoTo",        "gotomeeting.com",     Match::orSubHost},
};
// clang-format on

bool matches(const QString& host, const HostRow& row)
{
    const QString domain = QString::fromLatin1(row.host);
    if (host == domain)
        return true;
    return row.match == Match::orSubHost && host.endsWith(QLatin1Char('.') + domain);
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'' || c == u'\u201C' || c == u'\u201D' || c == u'\u2018' ||
           c == u'\u2019' || c == u'\u00AB' || c == u'\u00BB';
}

// A link may begin at the start of the text, after white space, or right
// after an opening bracket or a quote.
bool mayStartAfter(QChar c)
{
    return c.isSpace() || c == u'<' || c == u'(' || isQuote(c);
}

bool endsLink(QChar c)
{
    return c.isSpace() || c == u'<' || c == u'>' || isQuote(c);
}

// Sentence punctuation and closing brackets after a link belong to the text.
bool trailing(QChar c)
{
    return QStringLiteral(".,;:!?)]}").contains(c);
}

std::optional<QUrl> linkOf(const QString& token)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*://[^/?#]"));
    static const QRegularExpression bare(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}/"));
    if (scheme.match(token).hasMatch()) {
        const QUrl url(token);
        if (url.isValid() && !url.host().isEmpty())
            return url;
        return std::nullopt;
    }
    if (bare.match(token).hasMatch()) {
        const QUrl url(QStringLiteral("http://") + token);
        if (url.isValid())
            return url;
    }
    return std::nullopt;
}

} // namespace

std::optional<MeetingLink> MeetingLink::find(const std::optional<QUrl>& url,
                                             const QString& location, const QString& notes)
{
    if (url)
        if (const std::optional<QString> name = serviceOf(*url))
            return MeetingLink{*url, *name};
    for (const QString* text : {&location, &notes}) {
        if (text->isEmpty())
            continue;
        for (const QUrl& link : links(*text))
            if (const std::optional<QString> name = serviceOf(link))
                return MeetingLink{link, *name};
    }
    return std::nullopt;
}

QList<QUrl> MeetingLink::links(const QString& text)
{
    QList<QUrl> found;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (i > 0 && !mayStartAfter(text.at(i - 1))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !endsLink(text.at(end)))
            ++end;
        qsizetype last = end;
        while (last > i && trailing(text.at(last - 1)))
            --last;
        if (last > i)
            if (const std::optional<QUrl> url = linkOf(text.mid(i, last - i))) {
                found.append(*url);
                i = end;
                continue;
            }
        ++i;
    }
    return found;
}

std::optional<QString> MeetingLink::serviceOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (url.path().size() <= 1)
        return std::nullopt;
    for (const HostRow& row : kHosts)
        if (matches(host, row))
            return QString::fromLatin1(row.service);
    return std::nullopt;
}

QString MeetingLink::text(const std::optional<MeetingLink>& link)
{
    if (!link)
        return QStringLiteral("nil");
    return QStringLiteral("MeetingLink(url: %1, service: \"%2\")")
        .arg(link->url.toString(), link->service);
}
