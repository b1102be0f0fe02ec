#pragma once

#include "settingswindow/PageView.h"
#include "settingswindow/SettingsPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QSplitter;

// The settings window's content: the searchable sidebar of pages beside the
// page that SettingsNav holds.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    // The About row's badge: a text while the About page has something to
    // announce, none otherwise.
    using Badge = std::function<std::optional<QString>()>;

    explicit SettingsView(Badge badge = {}, QWidget* parent = nullptr);

    QString query() const { return m_query; }
    // Filters the sidebar; the detail keeps its page.
    void setQuery(const QString& query);
    // Redraws the About row with the badge's text now.
    void badgeChanged();

    PageView* pageView() const { return m_page; }
    QListWidget* sidebar() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    QSplitter* splitter() const { return m_splitter; }
    // The pages the sidebar lists now, in order.
    std::vector<SettingsPage> listed() const;

    // Whether a page matches the sidebar's search: its title, its promise,
    // or the name or line of a Discover card that leads to it holds the
    // trimmed, lower-cased query; every page matches an empty one.
    static bool matches(SettingsPage page, const QString& query);
    // The sidebar's sections for a query: only matching pages, and no
    // section left without one.
    static std::vector<SettingsPages::Section> sections(const QString& query);

private:
    QWidget* makeSidebar();
    void fillList();
    // Makes the sidebar at least as wide as its widest row.
    void fitSidebar();
    void follow();
    void selectCurrent();

    Badge m_badge;
    QString m_query;
    QSplitter* m_splitter;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_detail = nullptr;
    QPointer<PageView> m_page; // rebuilt on every change of page
};
