#include "privacy/HangUpRules.h"

#include <QChar>

namespace HangUpRules {

const QStringList& words()
{
    static const QStringList list{
        QStringLiteral("end call"),
        QStringLiteral("hang up"),
        QStringLiteral("leave call"),
        QStringLiteral("leave meeting"),
        QStringLiteral("leave"),
        QStringLiteral("end"),
        QStringLiteral("disconnect"),
        QStringLiteral("raccrocher"),
        QStringLiteral("terminer l'appel"),
        QStringLiteral("mettre fin à l'appel"),
        QStringLiteral("quitter l'appel"),
        QStringLiteral("quitter la réunion"),
        QStringLiteral("quitter"),
        QStringLiteral("إنهاء المكالمة"),
        QStringLiteral("إنهاء"),
        QStringLiteral("مغادرة"),
    };
    return list;
}

const QStringList& confirm()
{
    static const QStringList list{
        QStringLiteral("leave meeting"),
        QStringLiteral("just leave the call"),
        QStringLiteral("leave the call"),
        QStringLiteral("quitter la réunion"),
        QStringLiteral("quitter simplement l'appel"),
    };
    return list;
}

const QStringList& neverPhrases()
{
    static const QStringList list{
        QStringLiteral("for all"),     QStringLiteral("for everyone"),
        QStringLiteral("pour tous"),   QStringLiteral("pour tout le monde"),
        QStringLiteral("end meeting"), QStringLiteral("terminer la réunion"),
        QStringLiteral("للجميع"),
    };
    return list;
}

const QStringList& neverIdentifierWords()
{
    static const QStringList list{QStringLiteral("forall"), QStringLiteral("everyone"),
                                  QStringLiteral("endmeeting")};
    return list;
}

const QStringList& identifierWords()
{
    static const QStringList list{QStringLiteral("endcall"),    QStringLiteral("callend"),
                                  QStringLiteral("hangup"),     QStringLiteral("leavecall"),
                                  QStringLiteral("endthecall"), QStringLiteral("callhangup")};
    return list;
}

const QSet<QString>& closeAsks()
{
    static const QSet<QString> set{QStringLiteral("us.zoom.xos")};
    return set;
}

const QStringList& callWindowWords()
{
    static const QStringList list{
        QStringLiteral("call"),    QStringLiteral("appel"),   QStringLiteral("مكالمة"),
        QStringLiteral("meeting"), QStringLiteral("réunion"), QStringLiteral("facetime"),
        QStringLiteral("zoom"),
    };
    return list;
}

const QStringList& meetingWindowWords()
{
    static const QStringList list{QStringLiteral("meeting"), QStringLiteral("réunion"),
                                  QStringLiteral("webinar"), QStringLiteral("webinaire"),
                                  QStringLiteral("اجتماع")};
    return list;
}

const QSet<QString>& callApps()
{
    static const QSet<QString> set{
        QStringLiteral("net.whatsapp.WhatsApp"),
        QStringLiteral("desktop.WhatsApp"),
        QStringLiteral("us.zoom.xos"),
        QStringLiteral("com.apple.FaceTime"),
        QStringLiteral("com.microsoft.teams2"),
        QStringLiteral("com.microsoft.teams"),
        QStringLiteral("com.tinyspeck.slackmacgap"),
        QStringLiteral("com.hnc.Discord"),
        QStringLiteral("com.cisco.webexmeetingsapp"),
        QStringLiteral("com.skype.skype"),
        QStringLiteral("ru.keepcoder.Telegram"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("com.apple.Safari"),
        QStringLiteral("company.thebrowser.Browser"),
        QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("org.mozilla.firefox"),
    };
    return set;
}

namespace {

// Marks, icon glyphs and emoji must never hide a label.
bool dropped(char32_t ucs)
{
    switch (QChar::category(ucs)) {
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Symbol_Other:
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

bool trimmed(char32_t ucs)
{
    return QChar::isSpace(ucs) || QChar::isPunct(ucs);
}

bool containsAny(const QString& text, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

} // namespace

QString normalize(const QString& label)
{
    const QList<uint> all = label.toUcs4();
    std::u32string kept;
    for (const uint ucs : all) {
        if (!dropped(ucs))
            kept.push_back(ucs);
    }
    QString text = QString::fromUcs4(kept.data(), qsizetype(kept.size())).toLower();
    text.replace(QChar(0x2019), QChar(u'\''));
    // "Leave (⌘⇧H)": the shortcut goes.
    const qsizetype paren = text.indexOf(QChar(u'('));
    if (paren >= 0)
        text.truncate(paren);
    const std::u32string rest = text.toStdU32String();
    size_t begin = 0;
    size_t end = rest.size();
    while (begin < end && trimmed(rest[begin]))
        ++begin;
    while (end > begin && trimmed(rest[end - 1]))
        --end;
    text = QString::fromStdU32String(rest.substr(begin, end - begin));
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

// Lower-case letters only: "End_Meeting-4all" reads "endmeetingall".
static QString letters(const QString& identifier)
{
    QString kept;
    for (const QChar c : identifier.toLower()) {
        if (c.isLower())
            kept.append(c);
    }
    return kept;
}

bool never(const QString& label)
{
    return containsAny(normalize(label), neverPhrases());
}

bool never(const Identifier& identifier)
{
    return containsAny(letters(identifier.text), neverIdentifierWords());
}

std::optional<int> rank(const QString& label, bool confirmOnly)
{
    const QString clean = normalize(label);
    if (clean.isEmpty() || containsAny(clean, neverPhrases()))
        return std::nullopt;
    const qsizetype at = (confirmOnly ? confirm() : words()).indexOf(clean);
    if (at < 0)
        return std::nullopt;
    return int(at);
}

std::optional<int> rank(const Identifier& identifier)
{
    const QString kept = letters(identifier.text);
    if (kept.isEmpty() || containsAny(kept, neverIdentifierWords()))
        return std::nullopt;
    if (containsAny(kept, identifierWords()))
        return identifierRank;
    return std::nullopt;
}

std::vector<int> callWindowFirst(const QStringList& titles)
{
    std::vector<int> calls;
    std::vector<int> others;
    for (int i = 0; i < titles.size(); ++i)
        (containsAny(titles[i].toLower(), callWindowWords()) ? calls : others).push_back(i);
    calls.insert(calls.end(), others.begin(), others.end());
    return calls;
}

std::vector<int> meetingWindows(const QStringList& titles)
{
    std::vector<int> found;
    for (int i = 0; i < titles.size(); ++i) {
        const QString lower = titles[i].toLower();
        if (lower.contains(QStringLiteral("zoom")) && containsAny(lower, meetingWindowWords()))
            found.push_back(i);
    }
    return found;
}

std::optional<PillWords> pill(Outcome outcome, const QString& app, bool front)
{
    switch (outcome) {
    case Outcome::pressed:
        return std::nullopt;
    case Outcome::asks:
        return PillWords{app + QStringLiteral(" is asking how to leave"),
                         QStringLiteral("Answer there — Ombry never ends a meeting for everyone")};
    case Outcome::noMeeting:
        return PillWords{QStringLiteral("No meeting open in ") + app,
                         QStringLiteral("It's only holding the microphone — nothing to hang up")};
    case Outcome::notFound:
        return PillWords{QStringLiteral("No hang-up button found in ") + app,
                         front
                             ? QStringLiteral("It's in front — end the call there")
                             : QStringLiteral("Open ") + app + QStringLiteral(" to end the call")};
    }
    return std::nullopt;
}

QString appBundle(const QString& forMic)
{
    if (forMic == QLatin1String("com.apple.avconferenced"))
        return QStringLiteral("com.apple.FaceTime");
    if (forMic.startsWith(QLatin1String("com.apple.WebKit")))
        return QStringLiteral("com.apple.Safari");
    const qsizetype helper = forMic.indexOf(QLatin1String(".helper"), 0, Qt::CaseInsensitive);
    if (helper >= 0)
        return forMic.left(helper);
    if (forMic.startsWith(QLatin1String("us.zoom.")))
        return QStringLiteral("us.zoom.xos");
    return forMic;
}

} // namespace HangUpRules
