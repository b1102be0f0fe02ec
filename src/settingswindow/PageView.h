#pragma once

#include "settingswindow/SettingsPage.h"

#include <QWidget>

struct PageFace;

// The detail of the settings window: the view of one page, built afresh
// whenever the page changes, so that its view state starts over.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(SettingsPage page, QWidget* parent = nullptr);

    SettingsPage page() const { return m_page; }
    // The page's own view inside the frame.
    QWidget* view() const { return m_view; }

    // What the frame shows around the page's content: its header, its
    // try-it action, its steps and needs rows, and its foot.
    static PageFace face(SettingsPage page);

private:
    static QWidget* make(SettingsPage page, QWidget* parent);

    SettingsPage m_page;
    QWidget* m_view;
};
