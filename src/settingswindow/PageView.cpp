#include "settingswindow/PageView.h"

#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePage.h"
#include "settingswindow/AboutPage.h"
#include "settingswindow/AdvancedPage.h"
#include "settingswindow/CallsPage.h"
#include "settingswindow/CopyPage.h"
#include "settingswindow/DayPage.h"
#include "settingswindow/DiscoverPage.h"
#include "settingswindow/DisplaysPane.h"
#include "settingswindow/EssentialsPage.h"
#include "settingswindow/GeneralPage.h"
#include "settingswindow/HeadphonesPage.h"
#include "settingswindow/NearbyPage.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PermissionProbe.h"
#include "settingswindow/PrivacyPage.h"
#include "settingswindow/PrompterPage.h"
#include "settingswindow/ScreenPage.h"
#include "settingswindow/StepsRow.h"
#include "settingswindow/WifiPage.h"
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
    case SettingsPage::calls:
        return new CallsPage(face(page), {}, parent);
    case SettingsPage::screen:
        return new ScreenPage(face(page), {}, parent);
    case SettingsPage::prompter:
        return new PrompterPage(face(page), {}, parent);
    case SettingsPage::copy:
        return new CopyPage(face(page), {}, parent);
    case SettingsPage::nearby:
        return new NearbyPage(face(page), {}, parent);
    case SettingsPage::wifi:
        return new WifiPage(face(page), {}, parent);
    case SettingsPage::day:
        return new DayPage(face(page), {}, parent);
    case SettingsPage::headphones:
        return new HeadphonesPage(face(page), {}, parent);
    }
    return new PageShell(face(page), nullptr, parent);
}
