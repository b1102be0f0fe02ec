#include "Desk/journal/FilStore.h"

#include "Desk/journal/FilRules.h"
#include "Desk/journal/FilVault.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "platform/files/FileOps.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

constexpr double kSaveDelay = 2.0; // s after the first row not yet saved

} // namespace

FilStore& FilStore::shared()
{
    static FilStore* store = new FilStore(
        WorkQueue::main(), [] { return QDateTime::currentDateTimeUtc(); },
        std::shared_ptr<Keychain>(Keychain::createSystem()), defaultFile(),
        QCoreApplication::instance());
    return *store;
}

FilStore::FilStore(WorkQueue& queue, std::function<QDateTime()> now,
                   std::shared_ptr<Keychain> keychain, QString file, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_now(std::move(now))
    , m_keychain(std::move(keychain))
    , m_file(std::move(file))
{
    // a quit inside the delay keeps the last rows
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FilStore::flush);
}

FilStore::~FilStore()
{
    m_saveWork.cancel();
}

QString FilStore::defaultFile()
{
    return QDir(Paths::dataDir()).filePath(QStringLiteral("fil.sealed"));
}

void FilStore::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QFileInfo info(m_file);
    if (!info.exists() && !info.isSymLink()) {
        // nothing sealed yet: the keyring is asked when the first save needs the key
        m_disk = Disk::fresh;
        return;
    }
    if (!openKey())
        return;
    const SafeFile::Read in = SafeFile::read(m_file);
    if (in.kind != SafeFile::Read::Kind::read) {
        m_disk = Disk::unreadable;
        return;
    }
    const std::optional<QByteArray> plain = Crypto::aes256GcmOpen(*m_key, in.bytes);
    const std::optional<QList<FilRow>> decoded =
        plain ? FilRow::decode(*plain) : std::optional<QList<FilRow>>();
    if (!decoded) {
        m_disk = Disk::setAside;
        return;
    }
    m_disk = Disk::opened;
    setRows(FilRules::prune(*decoded, m_now()));
}

void FilStore::add(const FilRow& row)
{
    load();
    setRows(FilRules::prune(QList<FilRow>{row} + m_rows, m_now()));
    logLine("[fil]", QStringLiteral("row kept: ") + row.kind);
    // the pending save is never pushed back, so rows that keep coming are still written
    if (!m_saveWork)
        m_saveWork = m_queue.after(kSaveDelay, this, [this] { save(); });
}

void FilStore::flush()
{
    if (!m_saveWork)
        return;
    m_saveWork.cancel();
    save();
}

bool FilStore::keepsSealed()
{
    load();
    // once closed, a key found later is never used
    return m_disk != Disk::closed && openKey();
}

void FilStore::setRows(const QList<FilRow>& rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    emit rowsChanged();
}

bool FilStore::moveAside()
{
    const QString stamp = m_now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = m_file + QStringLiteral(".unreadable-") + stamp;
    const FileOps::Placed placed = FileOps::placeNoReplace(m_file, [&base](int n) {
        return n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    });
    return placed.error == 0 || placed.error == ENOENT; // gone: nothing left to keep
}

bool FilStore::openKey()
{
    if (m_key)
        return true;
    m_key = m_keychain ? FilVault::key(*m_keychain) : std::nullopt;
    if (!m_key)
        m_disk = Disk::closed;
    return m_key.has_value();
}

void FilStore::save()
{
    if (m_disk == Disk::closed || m_disk == Disk::unreadable || !openKey())
        return;
    if (m_disk == Disk::setAside) {
        if (!moveAside()) {
            // what cannot be moved aside is never written over
            m_disk = Disk::unreadable;
            return;
        }
        m_disk = Disk::fresh;
    }
    const std::optional<QByteArray> box = Crypto::aes256GcmSeal(*m_key, FilRow::encode(m_rows));
    if (!box)
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // the rows stay in memory: the next add writes them all again
    if (const std::optional<QString> error = SafeFile::write(m_file, *box, SafeFile::ownerOnly)) {
        Log::line("[desk]", QStringLiteral("journal: not saved: ") + *error);
        return;
    }
    m_disk = Disk::fresh;
}
