#include "shelf/ShelfSendModel.h"

const QStringList& ShelfSendModel::kinds()
{
    static const QStringList list = {
        QStringLiteral("contract"), QStringLiteral("receipt"), QStringLiteral("cost"),
        QStringLiteral("plan"),     QStringLiteral("permit"),  QStringLiteral("id"),
        QStringLiteral("other"),
    };
    return list;
}

ShelfSendModel::ShelfSendModel(QObject* parent)
    : QObject(parent)
{}

void ShelfSendModel::setUrl(const std::optional<QUrl>& url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    emit changed();
}

void ShelfSendModel::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
    emit changed();
}

void ShelfSendModel::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    emit changed();
}

void ShelfSendModel::setKind(const QString& kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
    emit changed();
}

void ShelfSendModel::setProjectId(const QString& projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    emit projectIdChanged();
    emit changed();
}

void ShelfSendModel::setNote(const QString& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
    emit changed();
}

void ShelfSendModel::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    emit changed();
}

void ShelfSendModel::setProjects(const QList<NameIndexDTO::Project>& projects)
{
    if (m_projects == projects)
        return;
    m_projects = projects;
    emit projectsChanged();
    emit changed();
}

void ShelfSendModel::setLecture(const std::optional<QString>& lecture)
{
    if (m_lecture == lecture)
        return;
    m_lecture = lecture;
    emit lectureChanged();
    emit changed();
}

void ShelfSendModel::setLink(const std::optional<QString>& link)
{
    if (m_link == link)
        return;
    m_link = link;
    emit linkChanged();
    emit changed();
}
