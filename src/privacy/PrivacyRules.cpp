#include "privacy/PrivacyRules.h"

#include "base/Identity.h"

namespace PrivacyRules {

namespace {

const QString kAnApp = QStringLiteral("An app");

bool horizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString Verdict::describe() const
{
    switch (kind) {
    case Kind::live:
        return QStringLiteral("live(") + name + u')';
    case Kind::cantMute:
        return QStringLiteral("cantMute(") + name + u')';
    case Kind::none:
        return QStringLiteral("none");
    case Kind::muted:
        return QStringLiteral("muted");
    }
    return {};
}

const QStringList& ignored()
{
    static const QStringList list{
        QStringLiteral("com.apple.corespeech"),
        QStringLiteral("com.apple.CoreSpeech"),
        QStringLiteral("com.apple.assistantd"),
        QStringLiteral("com.apple.siri"),
        QStringLiteral("com.apple.Siri"),
        QStringLiteral("com.apple.accessibility.heard"), // Sound Recognition
        QStringLiteral("com.apple.SpeechRecognitionCore"),
        QStringLiteral("com.apple.speech"),
        QStringLiteral("com.apple.dictation"),
        QStringLiteral("com.apple.DictationIM"),
        QStringLiteral("com.apple.ContinuityCaptureAgent"),
        QStringLiteral("com.apple.audio."),
        QStringLiteral("com.apple.coreaudio"),
        QString::fromLatin1(Identity::bundleId),
    };
    return list;
}

// clang-format off
const QHash<QString, QString>& known()
{
    // the web engine's GPU process and the conferencing daemon are what hold
    // the microphone for the browser and for the calls
    static const QHash<QString, QString> table{
        {"us.zoom.xos",                    "Zoom"},
        {"com.microsoft.teams2",           "Teams"},
        {"com.microsoft.teams",            "Teams"},
        {"net.whatsapp.WhatsApp",          "WhatsApp"},
        {"desktop.WhatsApp",               "WhatsApp"},
        {"com.google.Chrome",              "Chrome"},
        {"com.apple.Safari",               "Safari"},
        {"com.apple.WebKit.GPU",           "Safari"},
        {"com.apple.avconferenced",        "FaceTime"},
        {"com.apple.FaceTime",             "FaceTime"},
        {"com.tinyspeck.slackmacgap",      "Slack"},
        {"com.hnc.Discord",                "Discord"},
        {"com.apple.VoiceMemos",           "Voice Memos"},
        {"com.apple.QuickTimePlayerX",     "QuickTime"},
        {"org.mozilla.firefox",            "Firefox"},
        {"com.microsoft.edgemac",          "Edge"},
        {"company.thebrowser.Browser",     "Arc"},
        {"com.anthropic.claudefordesktop", "Claude"},
        {"com.openai.chat",                "ChatGPT"},
        {"com.cisco.webexmeetingsapp",     "Webex"},
        {"com.loom.desktop",               "Loom"},
        {"com.obsproject.obs-studio",      "OBS"},
        {"ru.keepcoder.Telegram",          "Telegram"},
        {"com.skype.skype",                "Skype"},
    };
    return table;
}
// clang-format on

QString trimHorizontal(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && horizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && horizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> appName(const QString& bundleID, const std::optional<QString>& localizedName)
{
    std::optional<QString> cleaned;
    if (localizedName) {
        // "Recorder Helper (Plugin)" is the Recorder's
        const qsizetype helper = localizedName->indexOf(QStringLiteral(" Helper"));
        const QString name =
            trimHorizontal(helper < 0 ? *localizedName : localizedName->left(helper));
        if (!name.isEmpty())
            cleaned = name;
    }
    if (bundleID.isEmpty())
        return cleaned.value_or(kAnApp);
    for (const QString& prefix : ignored())
        if (bundleID.startsWith(prefix))
            return std::nullopt;

    const qsizetype helper = bundleID.indexOf(QStringLiteral(".helper"), 0, Qt::CaseInsensitive);
    const QString base = helper < 0 ? bundleID : bundleID.left(helper);
    if (const auto it = known().constFind(bundleID); it != known().constEnd())
        return *it;
    if (const auto it = known().constFind(base); it != known().constEnd())
        return *it;
    if (base.startsWith(QStringLiteral("us.zoom.")))
        return QStringLiteral("Zoom");
    if (cleaned)
        return cleaned;
    const QStringList pieces = base.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return kAnApp;
    const QString last = pieces.last();
    // a surrogate pair is one character
    const qsizetype first = last.at(0).isHighSurrogate() && last.size() > 1 ? 2 : 1;
    return last.left(first).toUpper() + last.mid(first);
}

QString wing(const QStringList& apps, const QString& device)
{
    QStringList names;
    for (const QString& app : apps)
        if (!names.contains(app))
            names << app;
    QString line = names.mid(0, 2).join(QStringLiteral(" + "));
    if (names.size() > 2)
        line += QStringLiteral(" +") + QString::number(names.size() - 2);
    if (line.isEmpty())
        line = kAnApp;
    return line + QStringLiteral(" · ") + device;
}

Verdict verdict(const std::vector<Input>& inputs)
{
    if (inputs.empty())
        return Verdict::none();
    for (const Input& input : inputs)
        if (input.muted == false)
            return Verdict::live(input.name);
    for (const Input& input : inputs)
        if (!input.muted)
            return Verdict::cantMute(input.name);
    return Verdict::muted();
}

QString cameraLine(const QStringList& micApps, const std::optional<QString>& frontmost)
{
    const QString likely = QStringLiteral("Camera on · likely ");
    if (!micApps.isEmpty())
        return likely + micApps.first();
    if (frontmost && !frontmost->isEmpty())
        return likely + *frontmost;
    return QStringLiteral("Camera on");
}

QString device(const QString& name, quint32 transport)
{
    if (transport == builtIn)
        return QStringLiteral("Built-in mic");
    const QString trimmed = trimHorizontal(name);
    return trimmed.isEmpty() ? QStringLiteral("Mic") : trimmed;
}

bool lowQuality(quint32 transport, double rate)
{
    return (transport == bluetooth || transport == bluetoothLE) && rate > 0 && rate <= 24000;
}

bool releaseDue(bool capturing, const std::optional<QDateTime>& lastCapture, const QDateTime& now)
{
    if (capturing)
        return false;
    return !lastCapture || lastCapture->msecsTo(now) >= 10 * 1000;
}

} // namespace PrivacyRules
