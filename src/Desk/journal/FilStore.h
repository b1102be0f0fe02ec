#pragma once

#include "Desk/journal/FilRow.h"
#include "base/WorkQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Keychain;

// The journal of the last 24 hours: rows in memory, resting between launches
// in one file sealed under a key that only the keyring holds. Whatever cannot
// be read is an empty journal, and a file that cannot be opened is never
// overwritten: one that reads but does not open is set aside before the next
// save, one that cannot be read at all is left alone for the run.
class FilStore : public QObject
{
    Q_OBJECT
public:
    static FilStore& shared();
    FilStore(WorkQueue& queue, std::function<QDateTime()> now, std::shared_ptr<Keychain> keychain,
             QString file, QObject* parent = nullptr);
    ~FilStore() override;

    // The sealed file in the user's data folder.
    static QString defaultFile();

    // Reads the journal once per process; later calls do nothing. With no
    // file yet the keyring is left alone until the first save or keepsSealed().
    void load();
    // Records one row; the file is written 2 s after the first row not yet
    // saved, however often rows come.
    void add(const FilRow& row);
    // Writes the rows not yet saved at once; called as the program quits.
    void flush();
    // Oldest first.
    const QList<FilRow>& rows() const { return m_rows; }
    // Whether the rows rest in the sealed file rather than in memory for the
    // run. Asks the keyring for the key now when no save has needed it yet,
    // making it if the keyring has none, so the answer holds for the run.
    bool keepsSealed();
    const QString& file() const { return m_file; }

    // How the file's place was found, for the self-test and the tests.
    enum class Disk {
        unknown,    // not loaded yet
        closed,     // no key: the journal lives in memory for the run
        fresh,      // no file yet, or the file was written
        opened,     // the file opened
        setAside,   // the file did not open; it moves aside before the next save
        unreadable, // the file could not be read; it is never written
    };
    Disk disk() const { return m_disk; }

signals:
    void rowsChanged();

private:
    void setRows(const QList<FilRow>& rows);
    void save();
    bool moveAside();
    // The key, read or made once; without one the journal is closed.
    bool openKey();

    WorkQueue& m_queue;
    std::function<QDateTime()> m_now;
    std::shared_ptr<Keychain> m_keychain;
    QString m_file;
    QList<FilRow> m_rows;
    std::optional<QByteArray> m_key;
    bool m_loaded = false;
    Disk m_disk = Disk::unknown;
    WorkItem m_saveWork; // armed by the first row not yet saved
};
