#pragma once

#include "Tovo/connection/NameIndexDTO.h"
#include "base/WorkQueue.h"
#include "shelf/ShelfSendModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;
class TovoHub;
struct UploadAnswer;

// Gives a shelf file to the Tovo platform: files it into the documents, or
// hands a contract to the assistant and follows its reading to the end. Owns
// the one model, the window that shows it, and the three requests (the
// project list, the upload, the mission polls). Each show and each send is a
// giving of its own: answers of an older giving write nothing.
class ShelfSendWindow : public QObject
{
    Q_OBJECT
public:
    static ShelfSendWindow& shared(); // over TovoHub::shared() and the main queue
    ShelfSendWindow(TovoHub& hub, WorkQueue& queue, QObject* parent = nullptr);
    ~ShelfSendWindow() override;

    ShelfSendModel& model() { return m_model; }
    QWidget* window() const { return m_window.data(); } // none until the first show

    // Resets the model for `url`, brings the window forward and reloads the projects.
    void show(const QUrl& url, ShelfSendModel::Mode mode);
    // Fills the projects from the name index; a failure keeps the list.
    void loadProjects();
    // Gives the model's file; every outcome lands in the model's phase.
    void send();

    // The upload's metadata: compact JSON, every value a text.
    static QByteArray metadata(const ShelfSendModel& model);
    // Letters, marks and digits as they are, everything else %XX per UTF-8
    // byte; "file" when the name is no valid text.
    static QString filenameHeader(const QString& name);
    // ASCII letters, digits and "-._~" as they are, everything else %XX.
    static QString pathSegment(const QString& id);
    // "Reading…", or "Queued · 2nd" for a rank.
    static QString waitingText(const std::optional<qint64>& rank);
    // Ascending by name (none as empty), by code point, no locale, stable.
    static QList<NameIndexDTO::Project> sorted(QList<NameIndexDTO::Project> projects);

    std::function<double()> clock; // s of the follow's deadline; Clock::now unless set
    // Requests sent whose answers have not come back yet.
    int inFlight() const { return m_inFlight; }

private:
    void upload(const QByteArray& body, quint64 giving);
    void answered(const UploadAnswer& answer, quint64 giving);
    void poll(const QString& id, quint64 giving, double wait, double deadline);
    bool current(quint64 giving) const { return giving == m_giving; }
    void startGiving();
    void makeWindow();

    TovoHub& m_hub;
    WorkQueue& m_queue;
    ShelfSendModel m_model;
    QPointer<QWidget> m_window;
    quint64 m_giving = 0; // bumped by every show and send
    WorkItem m_wait;      // the follow's wait before its next poll
    WorkItem m_load;      // the project list's load on the next turn
    int m_inFlight = 0;
};
