// The tile menu's entries for the files it acts on, and the menu built from them.
#include "shelf/ShelfMenu.h"

#include "../support/Until.h"
#include "Tovo/sales/SlipModel.h"
#include "Tovo/sales/SlipWindow.h"
#include "shelf/Shelf.h"
#include "support/ModuleProbe.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kDivider = QStringLiteral("—");

QUrl file(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/menu/") + QLatin1String(name));
}

QStringList titles(const std::vector<ShelfMenu::Entry>& entries)
{
    QStringList out;
    for (const ShelfMenu::Entry& e : entries)
        out << (e.action == ShelfMenu::Action::divider ? kDivider : e.title);
    return out;
}

struct Case
{
    const char* name;
    std::vector<const char*> shelf;
    std::vector<const char*> selected;
    const char* clicked;
    bool tovo = false;
    QStringList want;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QString D = kDivider;
// clang-format off
const Case kCases[] = {
    {.name = "three_selected_pdfs_act_together",
     .shelf = {"a.pdf", "b.pdf", "c.pdf"}, .selected = {"a.pdf", "b.pdf", "c.pdf"}, .clicked = "b.pdf",
     .tovo = true,
     .want = {"Open (3 Files)", "Quick Look (3 Files)", "Show in Files", D,
              "Send to a Nearby Computer (3 Files)", "Compress (3 Files)", "Smaller PDF",
              "Merge 3 PDFs", D, "Remove from Shelf (3 Files)"}},
    {.name = "an_unselected_tile_acts_alone",
     .shelf = {"a.pdf", "b.zip", "c.pdf"}, .selected = {"a.pdf", "c.pdf"}, .clicked = "b.zip",
     .want = {"Open", "Quick Look", "Show in Files", "Rename…", D, "Send to a Nearby Computer",
              "Compress", D, D, "Remove from Shelf"}},
    {.name = "one_photo_with_tovo_off",
     .shelf = {"photo.jpg"}, .clicked = "photo.jpg",
     .want = {"Open", "Quick Look", "Show in Files", "Rename…", D, "Send to a Nearby Computer",
              "Compress", "Copy Text", "WhatsApp Size, No Location", D,
              "Add Its Dates to My Calendar…", D, "Remove from Shelf"}},
    {.name = "one_zip_with_tovo_on",
     .shelf = {"plan.zip"}, .clicked = "plan.zip", .tovo = true,
     .want = {"Open", "Quick Look", "Show in Files", "Rename…", D, "Send to a Nearby Computer",
              "Compress", D, "File into Tovo…", D, "Remove from Shelf"}},
    {.name = "two_images_and_a_pdf",
     .shelf = {"a.png", "b.PDF", "c.heic"}, .selected = {"a.png", "b.PDF", "c.heic"}, .clicked = "a.png",
     .want = {"Open (3 Files)", "Quick Look (3 Files)", "Show in Files", D,
              "Send to a Nearby Computer (3 Files)", "Compress (3 Files)",
              "WhatsApp Size, No Location", "Smaller PDF", D, "Remove from Shelf (3 Files)"}},
    {.name = "one_pdf_with_tovo_on_offers_every_reading",
     .shelf = {"deed.pdf"}, .clicked = "deed.pdf", .tovo = true,
     .want = {"Open", "Quick Look", "Show in Files", "Rename…", D, "Send to a Nearby Computer",
              "Compress", "Copy Text", "Smaller PDF", D, "File into Tovo…",
              "Have Tovo Read This Contract…", "Read as a Transfer Slip…",
              "Add Its Dates to My Calendar…", D, "Remove from Shelf"}},
};
// clang-format on

std::unique_ptr<Shelf> shelfOf(const Case& c)
{
    std::vector<QUrl> items;
    for (const char* n : c.shelf)
        items.push_back(file(n));
    auto shelf = std::make_unique<Shelf>(items);
    for (const char* n : c.selected)
        shelf->select(file(n), true, false);
    return shelf;
}

class Entries : public testing::TestWithParam<Case>
{
};

TEST_P(Entries, ReadInOrder)
{
    const Case& c = GetParam();
    const auto shelf = shelfOf(c);
    EXPECT_EQ(titles(ShelfMenu::entries(shelf->targets(file(c.clicked)), c.tovo)), c.want);

    // the shown menu holds the same entries
    std::unique_ptr<QMenu> menu(ShelfMenu::build(file(c.clicked), shelf.get(), c.tovo));
    QStringList shown;
    for (const QAction* a : menu->actions())
        shown << (a->isSeparator() ? kDivider : a->text());
    EXPECT_EQ(shown, c.want);
}

INSTANTIATE_TEST_SUITE_P(ShelfMenu, Entries, testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ShelfMenu, RemoveTakesEveryTargetOffTheShelf)
{
    const Case c{.shelf = {"a.pdf", "b.pdf", "c.pdf", "d.pdf"},
                 .selected = {"b.pdf", "d.pdf"},
                 .clicked = "d.pdf"};
    const auto shelf = shelfOf(c);
    std::unique_ptr<QMenu> menu(ShelfMenu::build(file("d.pdf"), shelf.get(), false));
    QAction* remove = menu->actions().last();
    ASSERT_EQ(remove->text(), QStringLiteral("Remove from Shelf (2 Files)"));
    remove->trigger();
    EXPECT_EQ(shelf->items(), (std::vector<QUrl>{file("a.pdf"), file("c.pdf")}));
}

TEST(ShelfMenu, ReadAsASlipOpensTheSlipWindowOnTheFile)
{
    const Case c{.shelf = {"slip.pdf"}, .clicked = "slip.pdf"};
    const auto shelf = shelfOf(c);
    std::unique_ptr<QMenu> menu(ShelfMenu::build(file("slip.pdf"), shelf.get(), true));
    QAction* read = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Read as a Transfer Slip…"))
            read = a;
    ASSERT_TRUE(read);
    read->trigger();
    ASSERT_TRUE(SlipWindow::window());
    EXPECT_TRUE(SlipWindow::window()->isVisible());
    EXPECT_EQ(SlipWindow::model().url(), file("slip.pdf"));
    // no such file: nothing is read, and the window says so
    ASSERT_TRUE(
        until([] { return SlipWindow::model().phase().kind != SlipModel::Phase::Kind::reading; }));
    EXPECT_EQ(SlipWindow::model().phase(), SlipModel::Phase::failed(SlipModel::kNoText));
    SlipWindow::window()->close();
}

TEST(ShelfMenu, OfferingToReadAPdfSlipLoadsThePdfReaderMeanwhile)
{
    const Case c{.shelf = {"slip.pdf"}, .clicked = "slip.pdf"};
    const auto shelf = shelfOf(c);
    EXPECT_FALSE(moduleMapped("pdf"));
    std::unique_ptr<QMenu> menu(ShelfMenu::build(file("slip.pdf"), shelf.get(), true));
    EXPECT_TRUE(until([] { return moduleMapped("pdf"); }));
    EXPECT_FALSE(moduleMapped("ocr"));
}

} // namespace
