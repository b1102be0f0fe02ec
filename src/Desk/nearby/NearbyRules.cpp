#include "Desk/nearby/NearbyRules.h"

#include "base/JsonParse.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace NearbyRules {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kServiceNameBytes = 64; // the instance name stays under this
constexpr int kNameGraphemes = 120;
// Linux allows 255 bytes in a name; this leaves room for the counter (" 2").
constexpr int kNameBytes = 200;
constexpr int kExtensionBytes = 20; // a longer "extension" is part of the name

int utf8Size(const QString& text)
{
    return int(text.toUtf8().size());
}

// The text without its last grapheme.
QString dropLastGrapheme(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(start, 0));
}

// The longest run of whole graphemes from the start that fits the limit:
// graphemes when `bytes` is false, UTF-8 bytes when it is true.
QString firstGraphemes(const QString& text, int limit, bool bytes)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    int used = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        used += bytes ? utf8Size(text.mid(end, next - end)) : 1;
        if (used > limit)
            break;
        end = next;
    }
    return text.left(end);
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::optional<QString> stringAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Integers only: a number with a fraction, or one past 64 signed bits, is refused.
std::optional<qint64> integerAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<double> numberAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// NSString's last path component: trailing slashes do not count, and a name
// of slashes only stays one slash.
QString lastPathComponent(const QString& name)
{
    QString trimmed = name;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

bool trimmable(QChar c)
{
    return c.isSpace() || c == u'.';
}

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmable(text.at(start)))
        ++start;
    while (end > start && trimmable(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A cut to the byte budget keeps a short extension.
QString fitBytes(const QString& name)
{
    if (utf8Size(name) <= kNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.size() < 2 || utf8Size(extension) > kExtensionBytes)
        return firstGraphemes(name, kNameBytes, true);
    const QString stem = name.left(dot);
    return firstGraphemes(stem, kNameBytes - utf8Size(extension), true) + extension;
}

} // namespace

std::optional<QByteArray> frame(const Header& header)
{
    if (!std::isfinite(header.seconds))
        return std::nullopt;
    const Json json{
        {"v", header.v},
        {"kind", utf8(header.kind)},
        {"from", utf8(header.from)},
        {"name", utf8(header.name)},
        {"token", utf8(header.token)},
        {"file", utf8(header.file)},
        {"size", header.size},
        {"seconds", header.seconds},
    };
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > std::size_t(maxHeader))
        return std::nullopt;
    const auto n = quint32(text.size());
    QByteArray out;
    out.reserve(4 + int(n));
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out.append(text.data(), qsizetype(text.size()));
    return out;
}

std::optional<int> length(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const auto b = [&](int i) { return quint32(quint8(bytes.at(i))); };
    const quint32 n = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    if (n < 1 || n > quint32(maxHeader))
        return std::nullopt;
    return int(n);
}

std::optional<Header> decode(const QByteArray& json)
{
    const std::optional<Json> doc = JsonParse::parse(json);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const auto v = integerAt(*doc, "v");
    const auto kind = stringAt(*doc, "kind");
    const auto from = stringAt(*doc, "from");
    const auto name = stringAt(*doc, "name");
    const auto token = stringAt(*doc, "token");
    const auto file = stringAt(*doc, "file");
    const auto size = integerAt(*doc, "size");
    const auto seconds = numberAt(*doc, "seconds");
    if (!v || !kind || !from || !name || !token || !file || !size || !seconds)
        return std::nullopt;
    return Header{.v = *v,
                  .kind = *kind,
                  .from = *from,
                  // stored in the pair table and shown in pills
                  .name = withoutDirection(*name),
                  .token = *token,
                  .file = *file,
                  .size = *size,
                  .seconds = *seconds};
}

QString serviceName(const QString& id, const QString& name)
{
    const QString head = QStringLiteral("OM1|") + id + u'|';
    QString cut = QString(name).replace(u'|', u' ');
    while (!cut.isEmpty() && utf8Size(head + cut) >= kServiceNameBytes)
        cut = dropLastGrapheme(cut);
    return head + cut;
}

std::optional<std::pair<QString, QString>> parse(const QString& instance)
{
    const qsizetype first = instance.indexOf(u'|');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = instance.indexOf(u'|', first + 1);
    if (second < 0 || instance.left(first) != QLatin1String("OM1"))
        return std::nullopt;
    const QString id = instance.mid(first + 1, second - first - 1);
    if (id.toUcs4().size() <= 5)
        return std::nullopt;
    const QString name = withoutDirection(instance.mid(second + 1));
    return std::pair{id, name.isEmpty() ? QStringLiteral("Computer") : name};
}

bool trusted(const Header& header, const PairTable& paired)
{
    const auto it = paired.constFind(header.from);
    if (it == paired.constEnd() || it->size() != 2 || it->at(1).isEmpty())
        return false;
    const QByteArray stored = it->at(1).toUtf8();
    const QByteArray given = header.token.toUtf8();
    // the token is a secret: the comparison takes the same time wherever it differs
    if (stored.size() != given.size())
        return false;
    unsigned char differs = 0;
    for (qsizetype i = 0; i < stored.size(); ++i)
        differs |= static_cast<unsigned char>(stored.at(i) ^ given.at(i));
    return differs == 0;
}

bool close(const QList<int>& readings)
{
    const QList<int> last = readings.mid(std::max<qsizetype>(readings.size() - 5, 0));
    if (last.size() < 2)
        return false;
    qint64 sum = 0;
    for (const int r : last)
        sum += r;
    return double(sum) / double(last.size()) >= -62;
}

bool atEdge(double x, const QList<QRectF>& screens, const QString& side)
{
    if (screens.isEmpty())
        return false;
    if (side == QLatin1String("left")) {
        double left = screens.first().left();
        for (const QRectF& s : screens)
            left = std::min(left, s.left());
        return x <= left + 2;
    }
    double right = screens.first().right();
    for (const QRectF& s : screens)
        right = std::max(right, s.right());
    return x >= right - 2;
}

QString withoutDirection(const QString& text)
{
    // "\u202Etxt.exe" would show as "exe.txt"
    QString out = text;
    out.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
               (u >= 0x2066 && u <= 0x2069);
    });
    return out;
}

QString safeName(const QString& name)
{
    QString out = lastPathComponent(withoutDirection(name));
    out.replace(u'/', u'-').replace(u':', u'-');
    // a NUL would cut a file name short; no control character belongs in one
    out.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    out = trimmed(out);
    if (out.isEmpty())
        return QStringLiteral("file");
    return fitBytes(firstGraphemes(out, kNameGraphemes, false));
}

QString newID()
{
    QString id;
    for (int i = 0; i < idLength; ++i)
        id += QLatin1Char(idAlphabet[QRandomGenerator::system()->bounded(32u)]);
    return id;
}

PairTable pairTable(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    PairTable table;
    const QVariantMap map = stored.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int type = it->typeId();
        if (type != QMetaType::QVariantList && type != QMetaType::QStringList)
            return {};
        QStringList strings;
        for (const QVariant& item : it->toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            strings << item.toString();
        }
        table.insert(it.key(), strings);
    }
    return table;
}

QVariantMap stored(const PairTable& table)
{
    QVariantMap map;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        QVariantList strings;
        for (const QString& s : *it)
            strings << s;
        map.insert(it.key(), strings);
    }
    return map;
}

} // namespace NearbyRules
