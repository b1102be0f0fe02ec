#pragma once

#include "Tovo/connection/NameIndexDTO.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What the give-to-Tovo window shows and edits: the shelf file, how it is
// given, the form's fields, and where the giving stands.
class ShelfSendModel : public QObject
{
    Q_OBJECT
public:
    enum class Mode { file, contract };

    struct Phase
    {
        enum class Kind { editing, sending, reading, read, done, failed };
        Kind kind = Kind::editing;
        QString text; // reading, done and failed only

        static Phase editing() { return {Kind::editing, {}}; }
        static Phase sending() { return {Kind::sending, {}}; }
        static Phase reading(const QString& text) { return {Kind::reading, text}; }
        static Phase read() { return {Kind::read, {}}; }
        static Phase done(const QString& text) { return {Kind::done, text}; }
        static Phase failed(const QString& text) { return {Kind::failed, text}; }
        bool operator==(const Phase&) const = default;
    };

    // The kinds a file can be filed as, in the form's order.
    static const QStringList& kinds();

    explicit ShelfSendModel(QObject* parent = nullptr);

    const std::optional<QUrl>& url() const { return m_url; }
    Mode mode() const { return m_mode; }
    const QString& name() const { return m_name; }
    const QString& kind() const { return m_kind; }
    const QString& projectId() const { return m_projectId; } // empty: none
    const QString& note() const { return m_note; }
    const Phase& phase() const { return m_phase; }
    const QList<NameIndexDTO::Project>& projects() const { return m_projects; }
    const std::optional<QString>& lecture() const { return m_lecture; }
    const std::optional<QString>& link() const { return m_link; }

    void setUrl(const std::optional<QUrl>& url);
    void setMode(Mode mode);
    void setName(const QString& name);
    void setKind(const QString& kind);
    void setProjectId(const QString& projectId);
    void setNote(const QString& note);
    void setPhase(const Phase& phase);
    void setProjects(const QList<NameIndexDTO::Project>& projects);
    void setLecture(const std::optional<QString>& lecture);
    void setLink(const std::optional<QString>& link);

signals:
    void urlChanged();
    void modeChanged();
    void nameChanged();
    void kindChanged();
    void projectIdChanged();
    void noteChanged();
    void phaseChanged();
    void projectsChanged();
    void lectureChanged();
    void linkChanged();
    void changed();

private:
    std::optional<QUrl> m_url;
    Mode m_mode = Mode::file;
    QString m_name;
    QString m_kind = QStringLiteral("other");
    QString m_projectId;
    QString m_note;
    Phase m_phase;
    QList<NameIndexDTO::Project> m_projects; // sorted by name
    std::optional<QString> m_lecture;
    std::optional<QString> m_link;
};
