#pragma once

#include <QWidget>

// The settings window's content: the page that SettingsNav holds; pages not
// built yet show their name.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);

private:
    void follow();

    QWidget* m_page = nullptr; // rebuilt on every change of page
};
