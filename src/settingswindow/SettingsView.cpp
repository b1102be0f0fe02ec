#include "settingswindow/SettingsView.h"

#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePage.h"
#include "settings/SettingsNav.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&SettingsNav::shared(), &SettingsNav::pageChanged, this, &SettingsView::follow);
    follow();
}

void SettingsView::follow()
{
    // the page that asked for the change may be the one going away
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    const SettingsPage page = SettingsNav::shared().page();
    if (page == SettingsPage::phone) {
        m_page = new PhonePage(PhoneLink::shared(), PhonePage::defaultFace(), this);
    } else {
        auto* name = new QLabel(SettingsPages::id(page), this);
        name->setAlignment(Qt::AlignCenter);
        m_page = name;
    }
    layout()->addWidget(m_page);
}
