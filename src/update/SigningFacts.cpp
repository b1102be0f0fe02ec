#include "update/SigningFacts.h"

#include "base/BundleInfo.h"
#include "base/Json.h"
#include "platform/files/InstallRoot.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/ModuleLoader.h"
#include "update/UpdateRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <elf.h>

#include <cstring>
#include <string_view>

namespace {

std::optional<QByteArray> readAll(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    return file.readAll();
}

// One record of the file at `offset`; only the headers are read, never the
// whole executable.
template <typename T> bool at(QFile& file, std::uint64_t offset, T& out)
{
    if (offset > std::uint64_t(file.size()) || sizeof(T) > std::uint64_t(file.size()) - offset ||
        !file.seek(qint64(offset)))
        return false;
    return file.read(reinterpret_cast<char*>(&out), sizeof(T)) == qint64(sizeof(T));
}

// A listed name that stays inside the root.
bool inRoot(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'/') && QDir::cleanPath(name) == name &&
           name != u".." && !name.startsWith(QLatin1String("../"));
}

QStringList unmatchedFiles(const nlohmann::json& doc, const SigningFacts::Copy& copy)
{
    const QString exe = QFileInfo(copy.executable).fileName();
    std::set<QString> listed;
    std::set<QString> unmatched;
    for (const auto& [key, value] : doc.items()) {
        if (!key.starts_with(BundleInfo::hashPrefix))
            continue;
        const QString name = QString::fromStdString(key.substr(BundleInfo::hashPrefix.size()));
        listed.insert(name);
        std::optional<QByteArray> hash;
        if (name == exe)
            hash =
                copy.executableHash ? copy.executableHash : SigningFacts::fileHash(copy.executable);
        else if (inRoot(name))
            hash = SigningFacts::fileHash(copy.root + u'/' + name);
        if (!value.is_string() || !hash ||
            QByteArray::fromStdString(value.get<std::string>()).toLower() != *hash)
            unmatched.insert(name);
    }
    if (!listed.contains(exe))
        unmatched.insert(exe);
    // a link or an unreadable file named as a module counts too
    const QStringList present =
        QDir(copy.root).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& file : present) {
        if (ModuleLoader::isFileName(file) && !listed.contains(file))
            unmatched.insert(file);
    }
    return QStringList(unmatched.cbegin(), unmatched.cend());
}

} // namespace

std::optional<QByteArray> SigningFacts::fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

const std::set<QString>& SigningFacts::expected()
{
    static const std::set<QString> five{
        QStringLiteral("com.apple.security.automation.apple-events"),
        QStringLiteral("com.apple.security.device.audio-input"),
        QStringLiteral("com.apple.security.device.camera"),
        QStringLiteral("com.apple.security.personal-information.calendars"),
        QStringLiteral("com.apple.security.personal-information.location"),
    };
    return five;
}

SigningFacts SigningFacts::current()
{
    static const SigningFacts facts = [] {
        const InstallRoot::Running& running = InstallRoot::running();
        return read({.root = running.root,
                     .executable = running.executable,
                     .publicKey = UpdateRules::buildTrust().publicKey});
    }();
    return facts;
}

SigningFacts SigningFacts::read(const Copy& copy)
{
    SigningFacts facts;
    facts.hardened = hardenedElf(copy.executable);
    if (copy.root.isEmpty())
        return facts;
    const std::optional<QByteArray> manifest =
        readAll(copy.root + QStringLiteral("/bundle.json"), 1 << 20);
    if (!manifest)
        return facts;
    const nlohmann::json doc = nlohmann::json::parse(
        manifest->constData(), manifest->constData() + manifest->size(), nullptr, false);
    if (!doc.is_object())
        return facts;
    facts.unmatched = unmatchedFiles(doc, copy);
    const std::optional<QByteArray> key = UpdateRules::rawKey(copy.publicKey);
    const std::optional<QByteArray> signature =
        readAll(copy.root + QStringLiteral("/bundle.json.sig"), 64);
    if (!key || !signature || !facts.unmatched.isEmpty() ||
        !Crypto::ed25519Verify(*key, reinterpret_cast<const unsigned char*>(manifest->constData()),
                               std::size_t(manifest->size()), *signature))
        return facts;
    facts.team = UpdateRules::keyId(copy.publicKey);
    if (const auto list = doc.find(entitlementsKey); list != doc.end() && list->is_string()) {
        const QString text = QString::fromStdString(list->get<std::string>());
        for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            facts.entitlements.insert(name.trimmed());
    }
    return facts;
}

bool SigningFacts::hardenedElf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Elf64_Ehdr header;
    if (!at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    bool relro = false;
    bool stackSafe = false;
    std::optional<Elf64_Phdr> dynamic;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!at(file, header.e_phoff + std::uint64_t(i) * sizeof(Elf64_Phdr), ph))
            return false;
        if (ph.p_type == PT_GNU_RELRO)
            relro = true;
        else if (ph.p_type == PT_GNU_STACK)
            stackSafe = (ph.p_flags & PF_X) == 0;
        else if (ph.p_type == PT_DYNAMIC)
            dynamic = ph;
    }
    if (!relro || !stackSafe || !dynamic)
        return false;
    bool pie = false;
    bool now = false;
    for (std::uint64_t off = dynamic->p_offset; off < dynamic->p_offset + dynamic->p_filesz;
         off += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry;
        if (!at(file, off, entry) || entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW))
            now = true;
        if (entry.d_tag == DT_FLAGS_1) {
            pie = pie || (entry.d_un.d_val & DF_1_PIE);
            now = now || (entry.d_un.d_val & DF_1_NOW);
        }
    }
    return pie && now;
}
