#include "settingswindow/SettingsView.h"

#include "settings/SettingsNav.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
    , m_page(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page, 0, Qt::AlignCenter);
    connect(&SettingsNav::shared(), &SettingsNav::pageChanged, this, &SettingsView::follow);
    follow();
}

void SettingsView::follow()
{
    m_page->setText(SettingsPages::id(SettingsNav::shared().page()));
}
