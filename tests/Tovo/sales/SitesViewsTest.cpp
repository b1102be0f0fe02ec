// The Construction window offscreen: PNG files beside the test binary
// (renders/sales/), the towers' pixels, the list's lines, "Open in TOVO" and
// the one kept window.
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/SitesModel.h"
#include "Tovo/sales/SitesWindow.h"
#include "Tovo/sales/views/SitesSheet.h"
#include "Tovo/sales/views/TowerGlyph.h"
#include "Tovo/sales/views/TowerShape.h"
#include "base/Json.h"
#include "privacy/VeilCenter.h"
#include "support/Render.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

constexpr double kScale = 2;

// Three floors at 100, 100 and 50 %; one without phases or a milestone; one
// at 42 % whose phases name no floor, with payments due.
const char* const kProjects = R"({"projects":[
  {"id":"p1","name":"Oak Yard","progress":83,"link":"projects/p1#site",
   "phases":[{"id":"b","key":"slab","subs":[{"floor":"0","pct":100},{"floor":"1","pct":100},
                                            {"floor":"2","pct":50}]}],
   "nextMilestone":{"step":"Floor 3","plannedMonth":"2026-12",
                    "unlockable":{"count":2,"remaining":48000}}},
  {"id":"p2","name":"Cedar Court","phases":[]},
  {"id":"p3","name":"KVT","progress":42,"phases":[{"id":"a","key":"shoring","subs":[]}],
   "nextMilestone":{"step":"Completion of 3rd Floor Concrete","plannedMonth":"2027-01",
                    "unlockable":{"count":6,"remaining":214000}}}]})";

SitesDTO projects(const char* body = kProjects)
{
    return *SitesDTO::fromJson(nlohmann::ordered_json::parse(body));
}

// The sheet over a model and a veil of the test's own; what it opened, and
// its beeps.
struct SitesSheetRig
{
    HubRig rig;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    SitesModel model{*rig.hub};
    QList<QUrl> opened;
    int beeps = 0;
    std::unique_ptr<SitesSheet> sheet;

    SitesSheetRig()
    {
        model.setSites(projects());
        SitesSheet::Services services;
        services.model = &model;
        services.veil = &veil;
        services.webURL = [](const QString& path) {
            return std::optional(QUrl(QStringLiteral("http://kesh.test/") + path));
        };
        services.open = [this](const QUrl& url) { opened.append(url); };
        services.beep = [this] { ++beeps; };
        services.today = [] { return QDate(2026, 10, 8); };
        sheet = std::make_unique<SitesSheet>(services);
        sheet->resize(560, 520);
    }
    QImage render(const char* name)
    {
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->show();
        EXPECT_TRUE(until([this] {
            for (const TowerGlyph* glyph : sheet->glyphs())
                if (glyph->reveal() != 1)
                    return false;
            return true;
        }));
        QImage image(sheet->size() * kScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kScale);
        image.fill(sheet->palette().color(QPalette::Window));
        sheet->render(&image);
        EXPECT_TRUE(image.save(rendersDir(QStringLiteral("sales")) + QLatin1Char('/') +
                               QLatin1String(name) + QStringLiteral(".png")));
        return image;
    }
    // The fill's pixels in a box of the tower of glyph `i`, in tower points.
    int filled(const QImage& image, int i, const QRectF& inTower) const
    {
        const TowerGlyph* glyph = sheet->glyphs().at(i);
        const QPointF origin =
            QPointF(glyph->mapTo(sheet.get(), QPoint())) + glyph->towerRect().topLeft();
        const QRectF box = inTower.translated(origin);
        const QColor window = sheet->palette().color(QPalette::Window);
        const QColor text = sheet->palette().color(QPalette::WindowText);
        const QColor ink = QColor::fromRgbF(text.redF() * 0.85f + window.redF() * 0.15f,
                                            text.greenF() * 0.85f + window.greenF() * 0.15f,
                                            text.blueF() * 0.85f + window.blueF() * 0.15f);
        return countNear(image, ink,
                         QRectF(box.topLeft() * kScale, box.size() * kScale).toAlignedRect(), 30);
    }
};

// The band of floor `index` of `count`, from `left` to `right` pt, kept
// clear of the outline's strokes.
QRectF floorBand(int index, int count, double left, double right)
{
    const double h = (TowerGlyph::towerHeight - (count - 1) * TowerShape::gap) / count;
    const double top = TowerGlyph::towerHeight - h * (index + 1) - TowerShape::gap * index;
    return QRectF(left, top + h * 0.3, right - left, h * 0.4);
}

} // namespace

TEST(TowerShape, TwelveFloorsFromTheFillAndNoHairlines)
{
    const TowerShape plain{.fill = 0.42};
    const std::vector<double> want{1, 1, 1, 1, 1, 0.04, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(plain.values().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(plain.values()[i], want[i], 1e-9) << i;
    EXPECT_EQ(TowerShape{}.values(), std::vector<double>(12, 0.0));

    const QRectF rect(0, 0, 46, 132);
    // a floor of 0.2 pt or less is left out; the outline draws every floor
    const TowerShape thin{.floors = std::vector{1.0, 0.2 / 46, 0.5}};
    EXPECT_EQ(thin.path(rect).toFillPolygons().size(), 2);
    EXPECT_EQ(
        (TowerShape{.floors = thin.floors, .outline = true}).path(rect).toFillPolygons().size(), 3);
    const QRectF top = TowerShape{.floors = std::vector{0.0, 0.0, 0.5}}.path(rect).boundingRect();
    EXPECT_EQ(top, QRectF(0, 0, 23, 43)); // the top floor, half width, from the left edge
    EXPECT_TRUE(TowerShape{.floors = std::vector<double>()}.path(rect).isEmpty());
    EXPECT_EQ((TowerShape{.floors = std::vector{1.0}, .reveal = 0.5}).path(rect).boundingRect(),
              QRectF(0, 0, 23, 132));
}

TEST(SitesSheetView, TowersListAndVeiledCaptions)
{
    SitesSheetRig r;
    const QImage plain = r.render("construction-window");
    ASSERT_EQ(r.sheet->glyphs().size(), 3);
    EXPECT_TRUE(r.sheet->strip()->isVisibleTo(r.sheet.get()));
    EXPECT_TRUE(r.sheet->separator()->isVisibleTo(r.sheet.get()));

    // three floors: the lower two full, the top one half
    for (int floor : {0, 1})
        EXPECT_GT(r.filled(plain, 0, floorBand(floor, 3, 30, 43)), 20) << floor;
    EXPECT_GT(r.filled(plain, 0, floorBand(2, 3, 3, 20)), 20);
    EXPECT_EQ(r.filled(plain, 0, floorBand(2, 3, 27, 43)), 0);
    // no phases: no fill at all, "—", and the help text
    const TowerGlyph* bare = r.sheet->glyphs().at(1);
    EXPECT_FALSE(bare->hasPlanData());
    EXPECT_EQ(r.filled(plain, 1, QRectF(2, 2, 42, 128)), 0);
    EXPECT_EQ(bare->toolTip(), QStringLiteral("No construction plan entered in TOVO"));
    EXPECT_TRUE(r.sheet->glyphs().at(0)->toolTip().isEmpty());
    // 42 % without floor steps: five full floors of twelve and a sliver
    EXPECT_GT(r.filled(plain, 2, floorBand(4, 12, 30, 43)), 10);
    EXPECT_GT(r.filled(plain, 2, floorBand(5, 12, 0.4, 1.4)), 0);
    EXPECT_EQ(r.filled(plain, 2, floorBand(5, 12, 4, 43)), 0);
    EXPECT_EQ(r.filled(plain, 2, floorBand(6, 12, 1, 43)), 0);

    const QList<SitesSheet::Row>& rows = r.sheet->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).caption->isVisible());
    EXPECT_EQ(rows.at(1).name->text(), QStringLiteral("Cedar Court"));
    EXPECT_EQ(rows.at(1).percent->text(), QStringLiteral("—"));
    EXPECT_EQ(rows.at(1).caption->text(), QStringLiteral("No construction plan entered"));
    EXPECT_EQ(rows.at(2).percent->text(), QStringLiteral("42 %"));
    EXPECT_EQ(rows.at(0).caption->text(),
              QStringLiteral("Floor 3 · Dec 2026 · in 2 months · unlocks 2 payments ($48,000)"));

    r.veil.setManual(true);
    r.render("construction-window-veiled");
    const QList<SitesSheet::Row>& veiled = r.sheet->rows();
    for (int i : {0, 2}) {
        EXPECT_TRUE(veiled.at(i).caption->text().endsWith(QStringLiteral("($•••)")))
            << veiled.at(i).caption->text().toStdString();
        EXPECT_TRUE(veiled.at(i).caption->isVisible()); // in the picture, not a turn later
    }
    EXPECT_FALSE(veiled.at(2).caption->text().contains(QStringLiteral("214")));
    // names and percents stay readable
    EXPECT_EQ(veiled.at(2).name->text(), QStringLiteral("KVT"));
    EXPECT_EQ(veiled.at(2).percent->text(), QStringLiteral("42 %"));
}

TEST(SitesSheetView, AReloadKeepsEachTowersRevealAndANewOneGrows)
{
    SitesSheetRig r;
    r.render("construction-window-before-reload");
    TowerGlyph* first = r.sheet->glyphs().at(0);
    SitesDTO next = projects();
    next.projects[0].progress = 90;
    next.projects[0].phases->front().subs->last().pct = 100;
    next.projects.removeAt(1);
    next.projects.prepend(SiteProjectDTO{.id = "p4", .name = QStringLiteral("Elm Row")});
    r.model.setSites(next);
    ASSERT_EQ(r.sheet->glyphs().size(), 3);
    EXPECT_EQ(r.sheet->glyphs().at(1), first); // the same glyph, drawn anew at once
    EXPECT_EQ(first->reveal(), 1);
    EXPECT_EQ(first->project(), next.projects.at(1));
    TowerGlyph* fresh = r.sheet->glyphs().at(0);
    EXPECT_EQ(fresh->project().id, QStringLiteral("p4"));
    EXPECT_LT(fresh->reveal(), 1);
    EXPECT_TRUE(until([fresh] { return fresh->reveal() == 1; }));
    EXPECT_EQ(r.sheet->rows().at(0).name->text(), QStringLiteral("Elm Row"));

    // nothing left: the header, the note and an empty list
    r.model.setSites(SitesDTO{});
    r.model.setNote(QStringLiteral("Server not updated yet"));
    r.render("construction-window-empty");
    EXPECT_TRUE(r.sheet->glyphs().isEmpty());
    EXPECT_TRUE(r.sheet->rows().isEmpty());
    EXPECT_FALSE(r.sheet->strip()->isVisibleTo(r.sheet.get()));
    EXPECT_FALSE(r.sheet->separator()->isVisibleTo(r.sheet.get()));
    EXPECT_TRUE(r.sheet->noteLine()->isVisibleTo(r.sheet.get()));
    EXPECT_EQ(r.sheet->noteLine()->text(), QStringLiteral("Server not updated yet"));
}

TEST(SitesSheetView, OpenInTovoTakesTheLinkOrTheSitesPageAndBeepsWhileShared)
{
    SitesSheetRig r;
    r.sheet->rows().at(0).open->click();
    r.sheet->rows().at(1).open->click();
    EXPECT_EQ(r.opened, (QList<QUrl>{QUrl(QStringLiteral("http://kesh.test/projects/p1#site")),
                                     QUrl(QStringLiteral("http://kesh.test/#site"))}));
    EXPECT_EQ(r.beeps, 0);

    r.veil.external(QStringLiteral("test"), {VeilReason::camera()});
    ASSERT_TRUE(r.veil.sharing());
    r.sheet->rows().at(0).open->click();
    EXPECT_EQ(r.beeps, 1);
    EXPECT_EQ(r.opened.size(), 2);
}

TEST(SitesWindowShow, OneKeptWindowThatReloadsOnEveryShow)
{
    SitesModel& shared = SitesModel::shared();
    SitesWindow::show();
    QWidget* first = SitesWindow::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Construction"));
    EXPECT_EQ(first->size(), QSize(560, 520));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    // the shared hub holds no session here: each load says so and sends nothing
    const QString status = TovoHub::shared().status().sentence();
    EXPECT_EQ(shared.note(), status);
    shared.setNote(std::nullopt);
    first->move(first->pos() + QPoint(30, 20));
    const QPoint moved = first->pos();
    first->close();
    SitesWindow::show();
    EXPECT_EQ(SitesWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), moved);
    EXPECT_EQ(shared.note(), status);
    first->close();
}
