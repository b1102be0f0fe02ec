#pragma once

#include <QWidget>

class QLabel;

// The settings window's content: for now the page that SettingsNav holds,
// by name, until the pages themselves are built.
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);

private:
    void follow();

    QLabel* m_page = nullptr;
};
