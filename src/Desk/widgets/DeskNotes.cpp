#include "Desk/widgets/DeskNotes.h"

#include "Desk/widgets/NotesRing.h"
#include "Desk/widgets/WidgetFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringDecoder>

DeskNotes& DeskNotes::shared()
{
    static QPointer<DeskNotes> instance;
    if (!instance)
        instance = new DeskNotes({}, QCoreApplication::instance());
    return *instance;
}

DeskNotes::DeskNotes(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // a quit inside the delay, with the window still open, keeps the last edit
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DeskNotes::saveNow);
}

QDateTime DeskNotes::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QString DeskNotes::folder() const
{
    return m_services.folder.isEmpty() ? WidgetFiles::support() : m_services.folder;
}

QString DeskNotes::notesPath() const
{
    return folder() + u'/' + QString::fromLatin1(WidgetFiles::kNotes);
}

QString DeskNotes::versionsPath() const
{
    return folder() + u'/' + QString::fromLatin1(WidgetFiles::kVersions);
}

void DeskNotes::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void DeskNotes::setProblem(const std::optional<QString>& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

void DeskNotes::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QString path = notesPath();
    const Defaults::FileRead file =
        m_services.read ? m_services.read(path) : Defaults::readFromDisk(path);
    if (file.kind == Defaults::FileRead::Kind::absent)
        return;
    QString why = file.error;
    if (file.kind == Defaults::FileRead::Kind::read) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString content = utf8(file.bytes);
        if (!utf8.hasError()) {
            m_onDisk = content;
            setText(content);
            return;
        }
        why = QStringLiteral("The file isn't UTF-8 text.");
    }
    m_readOnly = true;
    emit readOnlyChanged();
    setProblem(QStringLiteral("Couldn't read the notes file — opened read-only so nothing "
                              "overwrites it. (") +
               why + u')');
}

void DeskNotes::edit(const QString& text)
{
    if (m_readOnly || text == m_text)
        return;
    setText(text);
    scheduleSave();
}

void DeskNotes::scheduleSave()
{
    if (m_readOnly)
        return;
    m_saveWork.cancel();
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_saveWork = queue.after(kDelay, this, [this] { saveNow(); });
}

bool DeskNotes::versionDue(const QString& onDisk, const std::optional<QDateTime>& lastVersion,
                           const QDateTime& now)
{
    if (onDisk.isEmpty())
        return false;
    return !lastVersion || lastVersion->msecsTo(now) >= qint64(kVersionEvery * 1000);
}

void DeskNotes::writeVersion(const QDateTime& now)
{
    const QString dir = versionsPath();
    WidgetFiles::ensureDir(dir);
    // a copy that fails stops neither the ring nor the save
    WidgetFiles::write(dir + u'/' + NotesRing::versionName(now), m_onDisk.toUtf8());
    m_lastVersion = now;
    const QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : NotesRing::prune(names, kKeepVersions))
        QFile::remove(dir + u'/' + name);
}

void DeskNotes::saveNow()
{
    m_saveWork.cancel();
    if (m_readOnly || m_text == m_onDisk)
        return;
    WidgetFiles::ensureDir(folder());
    const QDateTime at = now();
    if (versionDue(m_onDisk, m_lastVersion, at))
        writeVersion(at);
    if (const std::optional<QString> error = WidgetFiles::write(notesPath(), m_text.toUtf8())) {
        setProblem(QStringLiteral("Couldn't save the notes: ") + *error);
        return;
    }
    m_onDisk = m_text;
    m_savedAt = at;
    emit savedAtChanged();
    setProblem(std::nullopt);
}
