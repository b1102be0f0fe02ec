#pragma once

#include "base/SafeFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The settings store: one flat JSON object per domain. Values keep their JSON
// type (bool, integer, double, string, array, object, data), and the typed
// reads decide by the stored type only: a string "true" is no Bool.
//
// A file-backed domain writes itself out atomically on every change. A file
// that does not parse is moved aside with a time stamp, never overwritten; a
// file that exists but cannot be read leaves the domain read-only for the run.
// The in-memory domain of the diagnostic modes starts as a copy of the
// user's file and is never written back.
class Defaults
{
public:
    // What reading a domain's file gave.
    using FileRead = SafeFile::Read;
    using FileReader = std::function<FileRead(const QString& path)>;
    // Reads from the file system; anything but a regular file is refused.
    static FileRead readFromDisk(const QString& path);

    // The domain in force: the running bundle's file, or the in-memory copy.
    static Defaults& standard();
    // Switches the standard domain to an in-memory copy of the user's file.
    static void useInMemoryDomain();
    // Tests: drop the standard domain so that the next call reads afresh.
    static void resetStandard();

    // A domain kept in the file at path, loaded now (absent file: empty).
    static std::unique_ptr<Defaults> openFile(const QString& path,
                                              const FileReader& reader = readFromDisk);
    // A domain held in memory only.
    static std::unique_ptr<Defaults> inMemory(const QVariantMap& initial = {});

    ~Defaults();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const; // invalid when absent
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const; // integers only
    std::optional<double> number(const QString& key) const;  // integer or double
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> object(const QString& key) const;

    bool boolOr(const QString& key, bool fallback) const
    {
        return boolValue(key).value_or(fallback);
    }

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Several entries, written out once.
    void merge(const QVariantMap& entries);

    QVariantMap dictionary() const { return m_values; }
    QStringList keys() const { return m_values.keys(); }
    QString path() const { return m_path; } // empty for an in-memory domain
    // Changes reach the file: false in memory and when the file could not be read.
    bool isPersistent() const { return !m_path.isEmpty() && !m_readOnly; }
    // The file was not there when the domain was opened: nothing was ever set
    // in it before this run. False in memory.
    bool isNew() const { return m_new; }

    // Reads a domain's file without keeping it; nullopt when absent or unreadable.
    static std::optional<QVariantMap> readFile(const QString& path);
    // The JSON text of a map, in this store's format.
    static QByteArray toJson(const QVariantMap& values);
    static std::optional<QVariantMap> fromJson(const QByteArray& text);

private:
    Defaults(QString path, QVariantMap values);
    void save() const;

    QString m_path;          // settings file; empty in memory
    QVariantMap m_values;    // key -> bool, qint64, double, QString, QByteArray, list, map
    bool m_readOnly = false; // the file exists but could not be read: never written
    bool m_new = false;      // the file was absent at the opening
};
