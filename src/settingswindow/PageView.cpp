#include "settingswindow/PageView.h"

#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePage.h"
#include "settingswindow/AboutPage.h"
#include "settingswindow/AdvancedPage.h"
#include "settingswindow/DiscoverPage.h"
#include "settingswindow/DisplaysPane.h"
#include "settingswindow/EssentialsPage.h"
#include "settingswindow/GeneralPage.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PermissionProbe.h"
#include "settingswindow/PrivacyPage.h"
#include "settingswindow/StepsRow.h"
#include "ui/SettingsKit.h"

#include <QVBoxLayout>

PageView::PageView(SettingsPage page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_view(make(page, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

PageFace PageView::face(SettingsPage page)
{
    PageFace face{.title = SettingsPages::title(page),
                  .promise = SettingsPages::promise(page),
                  .symbol = SettingsPages::symbol(page),
                  .color = SettingsPages::color(page),
                  .foot = SettingsPages::foot(page)};
    if (SettingsPages::demo(page))
        face.tryIt = [page] { SettingsPages::tryIt(page); };
    if (!SettingsPages::steps(page).isEmpty())
        face.steps = [page] { return new StepsRow(page); };
    if (!SettingsPages::needs(page).isEmpty())
        face.needs = [page] { return new NeedsRow(page, PermissionProbe::shared()); };
    return face;
}

QWidget* PageView::make(SettingsPage page, QWidget* parent)
{
    switch (page) {
    case SettingsPage::discover:
        return new DiscoverPage(face(page), parent);
    case SettingsPage::phone:
        return new PhonePage(PhoneLink::shared(), face(page), parent);
    case SettingsPage::essentials:
        return new EssentialsPage(face(page), {}, parent);
    case SettingsPage::general:
        return new GeneralPage(face(page), std::nullopt, parent);
    case SettingsPage::advanced:
        return new AdvancedPage(face(page), parent);
    case SettingsPage::privacy:
        return new PrivacyPage(face(page), nullptr, parent);
    case SettingsPage::about:
        return new AboutPage(face(page), {}, parent);
    case SettingsPage::displays:
        // a form with its own scrolling, under the page's header
        return new Wrapped(face(page), new DisplaysPane(), parent);
    // the pages below come with their own views; until then their frame
    // stands alone
    case SettingsPage::calls:
    case SettingsPage::headphones:
    case SettingsPage::screen:
    case SettingsPage::prompter:
    case SettingsPage::copy:
    case SettingsPage::nearby:
    case SettingsPage::wifi:
    case SettingsPage::day:
        return new PageShell(face(page), nullptr, parent);
    }
    return new PageShell(face(page), nullptr, parent);
}
