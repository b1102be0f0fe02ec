#pragma once

#include "Tovo/sales/SitesDTO.h"
#include "Tovo/sales/views/SalesKit.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;
class SitesModel;
class TowerGlyph;
class VeilCenter;

// The content of the Construction window: the header with the load's
// progress and "Refresh", the model's note, a strip of one tower per project
// above a line, and the list of projects with their milestone lines and a
// button that opens each in the web app.
class SitesSheet : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services : SalesKit::Links
    {
        SitesModel* model = nullptr;  // the shared sites
        VeilCenter* veil = nullptr;   // the shared veil
        std::function<QDate()> today; // the local date
    };

    // One project's entry in the list.
    struct Row
    {
        QString id;
        QLabel* name = nullptr;
        QLabel* percent = nullptr;
        QPushButton* open = nullptr;
        QLabel* caption = nullptr;
    };

    explicit SitesSheet(Services services, QWidget* parent = nullptr);

    // "Open in TOVO": the project's link, "#site" without one; nothing opens
    // while the screen is shared, and the desktop beeps.
    void openInTovo(const SiteProjectDTO& project);

    const QList<TowerGlyph*>& glyphs() const { return m_glyphs; } // in the server's order
    const QList<Row>& rows() const { return m_rows; }
    QLabel* noteLine() const { return m_note; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* refreshButton() const { return m_refresh; }
    QScrollArea* strip() const { return m_strip; }
    QFrame* separator() const { return m_line; }

private:
    void update();
    void showGlyphs(const QList<SiteProjectDTO>& projects);
    void showRows(const QList<SiteProjectDTO>& projects, bool veiled);
    bool veiled() const;

    Services m_services;
    QPointer<SitesModel> m_model;
    QPointer<VeilCenter> m_veil;

    QProgressBar* m_progress = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_note = nullptr;
    QScrollArea* m_strip = nullptr;
    QHBoxLayout* m_towers = nullptr;
    QFrame* m_line = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<TowerGlyph*> m_glyphs; // each keeps its reveal while its project stays
    QList<Row> m_rows;
    // what the rows were built from: they are rebuilt only when it changes
    std::optional<std::pair<QList<SiteProjectDTO>, bool>> m_rowsFor;
    QDate m_rowsDay;
};
