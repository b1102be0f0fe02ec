#include "base/Defaults.h"

#include "base/DefaultsChanges.h"
#include "base/Identity.h"
#include "base/Json.h"
#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using Json = nlohmann::ordered_json;

namespace {

constexpr char kDataKey[] = "$data";

Json toJsonValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? Json(d) : Json(nullptr);
    }
    case QMetaType::QByteArray:
        return Json{{kDataKey, v.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json arr = Json::array();
        for (const QVariant& item : v.toList())
            arr.push_back(toJsonValue(item));
        return arr;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        Json obj = Json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            obj[it.key().toStdString()] = toJsonValue(it.value());
        return obj;
    }
    default:
        break;
    }
    if (!v.isValid() || v.isNull())
        return nullptr;
    return v.toString().toStdString();
}

QVariant fromJsonValue(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::boolean:
        return j.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(j.get<qint64>());
    case Json::value_t::number_unsigned: {
        const auto u = j.get<quint64>();
        if (u <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue<qint64>(qint64(u));
        return double(u);
    }
    case Json::value_t::number_float:
        return j.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(j.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const Json& item : j)
            list.append(fromJsonValue(item));
        return list;
    }
    case Json::value_t::object: {
        if (j.size() == 1 && j.contains(kDataKey) && j[kDataKey].is_string())
            return QByteArray::fromBase64(
                QByteArray::fromStdString(j[kDataKey].get<std::string>()));
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), fromJsonValue(it.value()));
        return map;
    }
    default:
        return {};
    }
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A file that exists but does not parse is moved aside, so the next write
// never destroys what the user had.
void moveAside(const QString& path)
{
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(path, aside)) {
        Log::warn(
            QStringLiteral("[prefs] %1 is not a settings file — moved aside to %2, starting empty")
                .arg(QFileInfo(path).fileName(), QFileInfo(aside).fileName()));
    } else {
        Log::warn(QStringLiteral("[prefs] %1 is not a settings file and could not be moved aside")
                      .arg(QFileInfo(path).fileName()));
    }
}

std::unique_ptr<Defaults>& standardSlot()
{
    static std::unique_ptr<Defaults> slot;
    return slot;
}

} // namespace

Defaults::Defaults(QString path, QVariantMap values)
    : m_path(std::move(path))
    , m_values(std::move(values))
{}

Defaults::~Defaults() = default;

namespace {

// The standard domain tells its observers.
void announce(const Defaults* domain, const QString& key)
{
    if (standardSlot().get() == domain)
        emit DefaultsChanges::shared().changed(key);
}

} // namespace

Defaults& Defaults::standard()
{
    auto& slot = standardSlot();
    if (!slot)
        slot = openFile(Paths::settingsFile(QString::fromLatin1(Identity::bundleId)));
    return *slot;
}

void Defaults::useInMemoryDomain()
{
    const QString path = Paths::settingsFile(QString::fromLatin1(Identity::bundleId));
    standardSlot() = inMemory(readFile(path).value_or(QVariantMap{}));
}

void Defaults::resetStandard()
{
    standardSlot().reset();
}

std::unique_ptr<Defaults> Defaults::openFile(const QString& path, const FileReader& reader)
{
    const FileRead file = reader(path);
    std::unique_ptr<Defaults> store(new Defaults(path, {}));
    switch (file.kind) {
    case FileRead::Kind::absent:
        store->m_new = true;
        break;
    case FileRead::Kind::refused:
        // what the user had is still in it: a write would destroy it
        store->m_readOnly = true;
        Log::warn(QStringLiteral("[prefs] cannot read %1 (%2) — using the defaults, read-only for "
                                 "this run: nothing will be written to it")
                      .arg(QFileInfo(path).fileName(), file.error));
        break;
    case FileRead::Kind::read:
        if (auto map = fromJson(file.bytes))
            store->m_values = std::move(*map);
        else
            moveAside(path);
        break;
    }
    return store;
}

std::unique_ptr<Defaults> Defaults::inMemory(const QVariantMap& initial)
{
    return std::unique_ptr<Defaults>(new Defaults(QString(), initial));
}

Defaults::FileRead Defaults::readFromDisk(const QString& path)
{
    return SafeFile::read(path);
}

std::optional<QVariantMap> Defaults::readFile(const QString& path)
{
    const FileRead file = readFromDisk(path);
    if (file.kind != FileRead::Kind::read)
        return std::nullopt;
    return fromJson(file.bytes);
}

QByteArray Defaults::toJson(const QVariantMap& values)
{
    Json obj = Json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        obj[it.key().toStdString()] = toJsonValue(it.value());
    return QByteArray::fromStdString(obj.dump(2)) + '\n';
}

std::optional<QVariantMap> Defaults::fromJson(const QByteArray& text)
{
    const std::optional<Json> j = JsonParse::parse(text);
    if (!j || !j->is_object())
        return std::nullopt;
    QVariantMap map;
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (it.value().is_null())
            continue;
        map.insert(QString::fromStdString(it.key()), fromJsonValue(it.value()));
    }
    return map;
}

bool Defaults::contains(const QString& key) const
{
    return m_values.contains(key);
}

QVariant Defaults::value(const QString& key) const
{
    return m_values.value(key);
}

std::optional<bool> Defaults::boolValue(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Defaults::integer(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (!isInteger(v))
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> Defaults::number(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble();
    return std::nullopt;
}

std::optional<QString> Defaults::string(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QVariantList> Defaults::array(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toList();
}

std::optional<QVariantMap> Defaults::object(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

void Defaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    m_values.insert(key, value);
    save();
    announce(this, key);
}

void Defaults::remove(const QString& key)
{
    if (m_values.remove(key) > 0) {
        save();
        announce(this, key);
    }
}

void Defaults::merge(const QVariantMap& entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (it.value().isValid())
            m_values.insert(it.key(), it.value());
    save();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (it.value().isValid())
            announce(this, it.key());
}

void Defaults::save() const
{
    if (!isPersistent())
        return;
    Paths::ensureDir(QFileInfo(m_path).absolutePath());
    // the values stay in memory: the next change writes them all again
    if (SafeFile::write(m_path, toJson(m_values), SafeFile::ownerOnly))
        Log::warn(QStringLiteral("[prefs] cannot write %1 — the change holds for this run only")
                      .arg(QFileInfo(m_path).fileName()));
}
