#include "platform/files/InstallRoot.h"

#include "base/Json.h"

#include <QFile>
#include <QFileInfo>

namespace InstallRoot {
namespace {

constexpr qint64 kMaxBundleBytes = 64 * 1024;

bool plainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

bool decimal(const QString& text)
{
    const QStringView digits =
        text.startsWith(u'+') || text.startsWith(u'-') ? QStringView(text).mid(1) : text;
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<Bundle> parse(const QByteArray& json)
{
    const nlohmann::json doc =
        nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (!doc.is_object())
        return std::nullopt;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string())
            return std::nullopt;
    }
    const auto text = [&doc](const char* key) -> std::optional<QString> {
        const auto it = doc.find(key);
        if (it == doc.end())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const auto id = text("CFBundleIdentifier");
    const auto exe = text("CFBundleExecutable");
    const auto shortVersion = text("CFBundleShortVersionString");
    const auto version = text("CFBundleVersion");
    if (!id || !exe || !shortVersion || !version || !plainName(*exe) || !decimal(*version))
        return std::nullopt;
    return Bundle{*id, *exe, *shortVersion, *version};
}

std::optional<Bundle> read(const QString& root)
{
    QFile file(root + QStringLiteral("/bundle.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxBundleBytes + 1);
    if (bytes.size() > kMaxBundleBytes)
        return std::nullopt;
    return parse(bytes);
}

const Running& running()
{
    static const Running answer = [] {
        Running r;
        r.executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        const QFileInfo exe(r.executable);
        const QString folder = exe.absolutePath();
        const auto bundle = read(folder);
        if (bundle && bundle->executable == exe.fileName())
            r.root = folder;
        return r;
    }();
    return answer;
}

} // namespace InstallRoot
