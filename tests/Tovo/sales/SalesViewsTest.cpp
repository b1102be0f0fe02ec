// The enquiry card and the Units window offscreen: PNG files beside the test
// binary (renders/sales/), what each state shows, and the grid's pointer.
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/LeadCardModel.h"
#include "Tovo/sales/LeadWatch.h"
#include "Tovo/sales/LeadWindow.h"
#include "Tovo/sales/StockModel.h"
#include "Tovo/sales/StockRules.h"
#include "Tovo/sales/StockWindow.h"
#include "Tovo/sales/views/LeadCard.h"
#include "Tovo/sales/views/StockSheet.h"
#include "base/Json.h"
#include "history/ClipboardModel.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "support/Render.h"
#include "support/Until.h"
#include "ui/Inks.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kSalesViewsScale = 2;
const QDateTime kSalesViewsNow(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

QImage render(QWidget& widget, const char* name)
{
    const QImage image = renderWidget(widget, kSalesViewsScale);
    EXPECT_TRUE(image.save(rendersDir(QStringLiteral("sales")) + QLatin1Char('/') +
                           QLatin1String(name) + QStringLiteral(".png")));
    return image;
}

// Pixels near `ink` inside `points`.
int near(const QImage& image, const QColor& ink, const QRectF& points)
{
    return countNear(image, ink,
                     QRectF(points.topLeft() * kSalesViewsScale, points.size() * kSalesViewsScale)
                         .toAlignedRect(),
                     30);
}

TovoSession session()
{
    return TovoSession{
        "ZEP", "owner.test", "Test Owner", "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"};
}

// A hub signed in with the sales features over a scripted server, and a veil
// of the test's own.
struct SalesRig
{
    HubRig rig;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};

    SalesRig()
    {
        rig.hub->setSession(session());
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures({QStringLiteral("leads"), QStringLiteral("stock")});
    }
};

LeadDTO fullLead()
{
    return LeadDTO{.id = 7,
                   .name = QStringLiteral("Nadia Kerr"),
                   .project = QStringLiteral("Cedar Court"),
                   .message = QStringLiteral("Is the three-bedroom on floor 12 still free? I can "
                                             "visit on Saturday morning."),
                   .source = QStringLiteral("Website"),
                   .receivedAt = kSalesViewsNow.addSecs(-300).toString(Qt::ISODate),
                   .hasPhone = true,
                   .hasEmail = true};
}

// The card over the rig, its clock, opener and beeps the test's own.
struct CardRig : SalesRig
{
    LeadWatch watch{*rig.hub};
    LeadCardModel model;
    QList<QUrl> opened;
    int beeps = 0;
    std::unique_ptr<LeadCard> card;

    CardRig()
    {
        watch.sharing = [this] { return veil.sharing(); };
        watch.open = [this](const QUrl& url) { opened.append(url); };
        LeadCard::Services services;
        services.watch = &watch;
        services.veil = &veil;
        services.webURL = [](const QString& path) {
            return std::optional(QUrl(QStringLiteral("http://kesh.test/") + path));
        };
        services.open = [this](const QUrl& url) { opened.append(url); };
        services.beep = [this] { ++beeps; };
        services.now = [] { return kSalesViewsNow; };
        card = std::make_unique<LeadCard>(model, services);
    }
};

} // namespace

TEST(LeadCardView, PlainVeiledBareAndWithoutMeta)
{
    CardRig r;
    EXPECT_TRUE(r.card->emptyLine()->isVisibleTo(r.card.get()));
    r.model.setLead(fullLead());
    render(*r.card, "lead-card");
    EXPECT_FALSE(r.card->emptyLine()->isVisibleTo(r.card.get()));
    EXPECT_EQ(r.card->nameLine()->text(), QStringLiteral("Nadia Kerr"));
    EXPECT_EQ(r.card->metaLine()->text(), QStringLiteral("Cedar Court · Website · 5 min ago"));
    ASSERT_TRUE(r.card->messageGate());
    EXPECT_FALSE(r.card->messageGate()->showsNotice());
    for (QPushButton* b : {r.card->whatsAppButton(), r.card->emailButton(),
                           r.card->contactedButton(), r.card->openButton()})
        EXPECT_TRUE(b->isVisibleTo(r.card.get())) << b->text().toStdString();
    EXPECT_TRUE(r.card->whatsAppButton()->isDefault());

    LeadDTO anonymous = fullLead();
    anonymous.name.reset();
    r.model.setLead(anonymous);
    EXPECT_EQ(r.card->nameLine()->text(), QStringLiteral("Someone"));
    r.veil.setManual(true);
    render(*r.card, "lead-card-veiled");
    EXPECT_EQ(r.card->nameLine()->text(), QStringLiteral("S."));
    ASSERT_TRUE(r.card->messageGate());
    EXPECT_TRUE(r.card->messageGate()->showsNotice());
    r.veil.setManual(false);

    LeadDTO bare = fullLead();
    bare.hasPhone = false;
    bare.hasEmail.reset();
    bare.contactedAt = QStringLiteral("2026-10-08T08:00:00Z");
    r.model.setLead(bare);
    render(*r.card, "lead-card-no-buttons");
    for (QPushButton* b :
         {r.card->whatsAppButton(), r.card->emailButton(), r.card->contactedButton()})
        EXPECT_FALSE(b->isVisibleTo(r.card.get())) << b->text().toStdString();
    EXPECT_TRUE(r.card->openButton()->isVisibleTo(r.card.get()));

    r.model.setLead(LeadDTO{.id = 8, .name = QStringLiteral("Sam Ode")});
    render(*r.card, "lead-card-no-meta");
    EXPECT_EQ(r.card->metaLine()->text(), QStringLiteral("—"));
    EXPECT_FALSE(r.card->messageGate()); // no message, no gate
}

TEST(LeadCardView, ButtonsSetTheNote)
{
    CardRig r;
    r.model.setLead(fullLead());
    r.rig.answer("POST /api/_notch/leads/7/contacted", 200, R"({"ok":true})");
    r.card->contactedButton()->click();
    ASSERT_TRUE(until([&] { return r.model.note().has_value(); }));
    EXPECT_EQ(r.model.note(), QStringLiteral("Marked contacted"));
    EXPECT_TRUE(r.card->noteLine()->isVisibleTo(r.card.get()));
    EXPECT_TRUE(r.card->contactedButton()->isVisibleTo(r.card.get())); // the card keeps its copy

    // shared screen: both ways to the buyer refuse, the prospects page beeps
    r.veil.external(QStringLiteral("test"), {VeilReason::camera()});
    r.card->whatsAppButton()->click();
    ASSERT_TRUE(until([&] { return r.model.note() != QStringLiteral("Marked contacted"); }));
    EXPECT_EQ(r.model.note(), QStringLiteral("Not while you are sharing your screen"));
    r.card->openButton()->click();
    EXPECT_EQ(r.beeps, 1);
    EXPECT_TRUE(r.opened.isEmpty());
    r.veil.external(QStringLiteral("test"), {});
    r.card->openButton()->click();
    ASSERT_EQ(r.opened.size(), 1);
    EXPECT_EQ(r.opened.front(), QUrl(QStringLiteral("http://kesh.test/#prospects")));
}

TEST(LeadWindowShow, OneWindowReplacedLeadAndClearedNote)
{
    LeadWindow::show(fullLead());
    QWidget* first = LeadWindow::shared().window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Website enquiry"));
    EXPECT_EQ(first->width(), 380);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    LeadWindow::shared().model().setNote(QStringLiteral("No phone on this enquiry"));
    first->close();
    LeadWindow::show(LeadDTO{.id = 9, .name = QStringLiteral("Sam Ode")});
    EXPECT_EQ(LeadWindow::shared().window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(LeadWindow::shared().model().lead()->id, 9);
    EXPECT_FALSE(LeadWindow::shared().model().note());
    first->close();
}

namespace {

using Json = nlohmann::ordered_json;

Json unit(const char* id, const char* status, bool overdue = false)
{
    Json u = {{"id", id}, {"name", id}, {"status", status}, {"area", 96.5}, {"price", 250000}};
    if (overdue)
        u["overdue"] = true;
    return u;
}

// Floors listed 7, gf, 12; floor 12 lists A1, A2, A3; an overdue unit on 7.
StockDTO fixtureStock()
{
    const Json body = {
        {"projects",
         {{{"id", "p1"},
           {"name", "Cedar Court"},
           {"counts", {{"total", 7}, {"sold", 2}, {"available", 3}, {"reserved", 2}}},
           {"floors",
            {{{"floor", "7"}, {"units", {unit("B1", "sold", true), unit("B2", "reserved")}}},
             {{"floor", "gf"}, {"units", {unit("G1", "available"), unit("G2", "Blocked")}}},
             {{"floor", "12"},
              {"units", {unit("A1", "available"), unit("A2", "sold"), unit("A3", "reserved")}}}}},
           {"unplaced", {unit("X1", "available"), unit("X2", "reserved")}}},
          {{"id", "p2"},
           {"name", "Oak Yard"},
           {"floors", Json::array()},
           {"unplaced", Json::array()}}}}};
    return *StockDTO::fromJson(body);
}

struct SalesSheetRig : SalesRig
{
    StockModel model{*rig.hub};
    int beeps = 0;
    std::unique_ptr<StockSheet> sheet;

    SalesSheetRig()
    {
        model.setStock(fixtureStock());
        StockSheet::Services services;
        services.model = &model;
        services.veil = &veil;
        services.beep = [this] { ++beeps; };
        sheet = std::make_unique<StockSheet>(services);
        // a window of the offscreen platform: the cursor's moves reach it
        sheet->resize(520, 520);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    QPoint centre(const char* id) const
    {
        const std::optional<QRectF> rect = sheet->grid()->cellRect(QString::fromLatin1(id));
        EXPECT_TRUE(rect) << id;
        return rect ? rect->center().toPoint() : QPoint();
    }
    StockUnitDTO unitOf(const char* id) const
    {
        for (const StockGrid::Cell& cell : sheet->grid()->cells())
            if (cell.unit.id == QLatin1String(id))
                return cell.unit;
        return {};
    }
};

} // namespace

TEST(StockSheetView, FloorsTopDownCellsReversedAndTheOverdueDot)
{
    SalesSheetRig r;
    const QImage plain = render(*r.sheet, "units-window");
    StockGrid* grid = r.sheet->grid();
    const auto rect = [grid](const char* id) { return *grid->cellRect(QString::fromLatin1(id)); };
    // rows 12, 7, GF from the top, then the units without a floor
    EXPECT_LT(rect("A1").top(), rect("B1").top());
    EXPECT_LT(rect("B1").top(), rect("G1").top());
    EXPECT_LT(rect("G1").top(), rect("X1").top());
    // a floor's cells in the reverse of the server's order; unplaced ones in it
    EXPECT_LT(rect("A3").left(), rect("A2").left());
    EXPECT_LT(rect("A2").left(), rect("A1").left());
    EXPECT_LT(rect("X1").left(), rect("X2").left());
    EXPECT_EQ(rect("A1").size(), QSizeF(22, 16));
    EXPECT_EQ(r.sheet->hoverLine()->text(), QStringLiteral("Hover a unit"));
    EXPECT_FALSE(r.sheet->copiedMark()->isVisibleTo(r.sheet.get()));

    // the dot sits in the top-right corner of the overdue cell only
    const QRectF corner = rect("B1").translated(grid->mapTo(r.sheet.get(), QPoint()));
    const QRectF dot(corner.right() - 7, corner.top() + 2, 5, 5);
    EXPECT_GT(near(plain, TovoInk::terracotta(), dot), 4);
    const QRectF other = rect("B2").translated(grid->mapTo(r.sheet.get(), QPoint()));
    EXPECT_EQ(near(plain, TovoInk::terracotta(), QRectF(other.right() - 7, other.top() + 2, 5, 5)),
              0);
    r.veil.setManual(true);
    const QImage veiled = render(*r.sheet, "units-window-veiled");
    EXPECT_EQ(near(veiled, TovoInk::terracotta(), dot), 0);

    EXPECT_NEAR(StockSheet::fill(QStringLiteral("Blocked")).alphaF(), 0.2, 0.001);
    EXPECT_EQ(StockSheet::fill(QStringLiteral("Sold")), StockSheet::fill(QStringLiteral("x")));
}

TEST(StockSheetView, HoverKeepsTheNewerLine)
{
    SalesSheetRig r;
    StockGrid* grid = r.sheet->grid();
    QTest::mouseMove(grid, r.centre("A3"));
    EXPECT_EQ(r.sheet->hover(), StockRules::line(r.unitOf("A3"), false));
    EXPECT_EQ(r.sheet->hoverLine()->text(), StockRules::line(r.unitOf("A3"), false));
    QTest::mouseMove(grid, r.centre("A2")); // straight to the next cell
    EXPECT_EQ(r.sheet->hover(), StockRules::line(r.unitOf("A2"), false));
    QTest::mouseMove(grid, QPoint(grid->width() - 2, grid->height() - 2));
    EXPECT_FALSE(r.sheet->hover());
    EXPECT_EQ(r.sheet->hoverLine()->text(), QStringLiteral("Hover a unit"));
}

TEST(StockSheetView, ClickCopiesWhatIsForSaleAndBeepsOtherwise)
{
    SalesSheetRig r;
    StockGrid* grid = r.sheet->grid();
    r.veil.setManual(true);
    const int before = ClipboardModel::shared().ownWrite();
    QTest::mouseClick(grid, Qt::LeftButton, {}, r.centre("A3"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("A3 · reserved · 96.5 m² · $250,000"));
    // written through the model, which knows the write for its own
    const int written = ClipboardModel::shared().ownWrite();
    EXPECT_NE(written, before);
    EXPECT_TRUE(r.sheet->copied());
    EXPECT_TRUE(r.sheet->copiedMark()->isVisibleTo(r.sheet.get()));

    for (const char* id : {"A2", "G2"}) { // sold, and a word of its own
        SCOPED_TRACE(id);
        const int beeps = r.beeps;
        QTest::mouseClick(grid, Qt::LeftButton, {}, r.centre(id));
        EXPECT_EQ(r.beeps, beeps + 1);
        EXPECT_EQ(ClipboardModel::shared().ownWrite(), written);
        EXPECT_TRUE(r.sheet->copied()); // "Copied" stays as it was
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("A3 · reserved · 96.5 m² · $250,000"));
}

TEST(StockWindowShow, OneKeptWindowThatReloadsOnEveryShow)
{
    StockModel& shared = StockModel::shared();
    StockWindow::show();
    QWidget* first = StockWindow::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Units"));
    EXPECT_EQ(first->size(), QSize(520, 520));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    // the shared hub holds no session here: each load says so and sends nothing
    const QString status = TovoHub::shared().status().sentence();
    EXPECT_EQ(shared.note(), status);
    shared.setNote(std::nullopt);
    first->close();
    StockWindow::show();
    EXPECT_EQ(StockWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(shared.note(), status);
    first->close();
}
