// The photo window offscreen: PNG files beside the test binary
// (renders/photo-events-*.png) of the reading, the drafts and the added
// states, the controls writing their drafts, and the window's own reader on a
// file that is no picture.
#include "Desk/calendar/views/PhotoEventsView.h"

#include "Desk/calendar/CalendarFixture.h"
#include "Desk/calendar/PhotoEventsModel.h"
#include "Desk/calendar/PhotoEventsWindow.h"
#include "TestPrint.h"
#include "support/Render.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A draft as a failure shows it.
inline void PrintTo(const EventDraft& d, std::ostream* os)
{
    *os << d.title.toStdString() << " @ " << d.start.toString(Qt::ISODate).toStdString()
        << (d.allDay ? " all day" : "") << " " << d.minutes << " min, " << d.location.toStdString()
        << (d.checkDate ? " (check)" : "");
}

namespace {

const QTimeZone kPhotoEventsViewZone(3 * 3600);
const QString kPhotoEventsViewWork = QStringLiteral("me/work");

const QStringList kPhotoEventsViewInvitation = {
    QStringLiteral("Engagement dinner"),
    QStringLiteral("Saturday, October 17, 2026 from 8:30 PM to 10 PM"),
    QStringLiteral("Location: Le Petit Jardin"),
    QStringLiteral("Fair October 20, 2026"),
    QStringLiteral("Brunch October 18, 2026 at 11 am"),
};

// A view over a model whose reading is answered by the test.
struct ViewRig
{
    StoreFolder folder;
    std::function<void(std::optional<QStringList>)> pending;
    PhotoEventsModel model{{
        .openStore = [this] { return CalendarStore::openFolder(folder.root()); },
        .readLines =
            [this](const QString&, std::function<void(std::optional<QStringList>)> done) {
                pending = std::move(done);
            },
        .dates =
            [] {
                return std::make_unique<WordDateRecognizer>(QDate(2026, 10, 8),
                                                            kPhotoEventsViewZone);
            },
        .zone = kPhotoEventsViewZone,
    }};
    PhotoEventsView view{model};

    ViewRig()
    {
        folder.calendar(kPhotoEventsViewWork, QStringLiteral("Work"));
        view.resize(560, 480);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
    }

    void answer(const QStringList& lines)
    {
        ASSERT_TRUE(pending);
        std::exchange(pending, {})(lines);
    }

    QList<CalendarStore::Event> stored()
    {
        return CalendarStore::openFolder(folder.root())
            ->events({kPhotoEventsViewWork},
                     QDateTime(QDate(2026, 10, 1), QTime(0, 0), kPhotoEventsViewZone),
                     QDateTime(QDate(2026, 11, 1), QTime(0, 0), kPhotoEventsViewZone),
                     kPhotoEventsViewZone);
    }
};

bool shown(const QWidget* w, const QWidget* in)
{
    return w && w->isVisibleTo(in);
}

void keep(QWidget& view, const char* name)
{
    // the new blocks are laid out as the event loop would before a paint
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // drawn at a device pixel ratio, as on a screen: the drafts' fading
    // effects place their children wrongly under a scaled painter
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(view.palette().color(QPalette::Window));
    view.render(&image);
    EXPECT_TRUE(keepRender(image, QStringLiteral("photo-events-") + QLatin1String(name)));
}

template <typename T> T* in(QWidget* block, int index = 0)
{
    const QList<T*> all = block ? block->findChildren<T*>() : QList<T*>();
    return index < all.size() ? all[index] : nullptr;
}

// The block whose title field reads `title`.
QWidget* blockOf(const PhotoEventsView& view, const QString& title)
{
    for (QWidget* b : view.blocks())
        if (const QLineEdit* field = in<QLineEdit>(b); field && field->text() == title)
            return b;
    return nullptr;
}

TEST(PhotoEventsView, ReadingThenDraftsEditedThenAdded)
{
    ViewRig r;
    PhotoEventsView& v = r.view;
    r.model.read(QStringLiteral("/photos/invite.png"));
    EXPECT_EQ(v.nameLabel()->text(), "invite.png");
    EXPECT_TRUE(shown(v.readingRow(), &v));
    EXPECT_FALSE(shown(v.draftList(), &v));
    keep(v, "reading");

    r.answer(kPhotoEventsViewInvitation);
    EXPECT_FALSE(shown(v.readingRow(), &v));
    ASSERT_TRUE(shown(v.draftList(), &v));
    ASSERT_EQ(v.blocks().size(), 3);
    EXPECT_EQ(v.addButton()->text(), "Add 3 to Calendar");
    EXPECT_TRUE(v.addButton()->isEnabled());
    EXPECT_TRUE(shown(v.calendarPicker(), &v));
    EXPECT_EQ(v.calendarPicker()->currentText(), "Work · me");
    // the timed dinner shows its length; the all-day fair hides it
    QWidget* dinner = blockOf(v, QStringLiteral("Engagement dinner"));
    QComboBox* dinnerLength = in<QComboBox>(dinner);
    ASSERT_TRUE(dinnerLength);
    EXPECT_EQ(dinnerLength->currentText(), "1 h 30");
    EXPECT_TRUE(shown(dinnerLength, &v));
    QComboBox* fairLength = in<QComboBox>(blockOf(v, QStringLiteral("Fair")));
    ASSERT_TRUE(fairLength);
    EXPECT_FALSE(shown(fairLength, &v));
    keep(v, "drafts");

    // the controls write the drafts: a new title, and the brunch left out
    QLineEdit* title = in<QLineEdit>(dinner);
    ASSERT_TRUE(title);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Dinner at Nour's"));
    QCheckBox* brunch = in<QCheckBox>(blockOf(v, QStringLiteral("Brunch")));
    ASSERT_TRUE(brunch);
    brunch->click();
    EXPECT_EQ(v.addButton()->text(), "Add 2 to Calendar");

    v.addButton()->click();
    ASSERT_EQ(r.model.phase(), PhotoEventsModel::Phase::added) << r.model.phaseText().toStdString();
    EXPECT_TRUE(shown(v.addedRow(), &v));
    EXPECT_FALSE(shown(v.draftList(), &v));
    EXPECT_EQ(v.addedLabel()->text(), "2 events added to Work");
    QStringList titles;
    for (const CalendarStore::Event& e : r.stored())
        titles << e.title;
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dinner at Nour's"), QStringLiteral("Fair")}));
    keep(v, "added");
}

TEST(PhotoEventsView, NothingTickedDisablesAddAndNoDateIsSaid)
{
    ViewRig r;
    PhotoEventsView& v = r.view;
    r.model.read(QStringLiteral("visit.pdf"));
    r.answer({QStringLiteral("Site visit"), QStringLiteral("October 20, 2026")});
    ASSERT_EQ(v.blocks().size(), 1);
    EXPECT_EQ(v.addButton()->text(), "Add to Calendar");
    in<QCheckBox>(v.blocks()[0])->click();
    EXPECT_EQ(v.addButton()->text(), "Add 0 to Calendar");
    EXPECT_FALSE(v.addButton()->isEnabled());

    r.model.read(QStringLiteral("hello.png"));
    r.answer({QStringLiteral("Hello there")});
    EXPECT_TRUE(shown(v.emptyLabel(), &v));
    EXPECT_FALSE(shown(v.draftList(), &v));
    EXPECT_TRUE(v.blocks().isEmpty());
}

TEST(PhotoEventsView, MinutesReadAsThePickerWritesThem)
{
    const std::pair<int, const char*> cases[] = {{15, "15 min"}, {45, "45 min"}, {60, "1 h"},
                                                 {90, "1 h 30"}, {180, "3 h"},   {135, "2 h 15"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(PhotoEventsView::minutesText(minutes), text) << minutes;
}

// The window's own reader: a file that gives no picture is said to be unreadable.
TEST(PhotoEventsWindow, AFileThatIsNoPictureCouldNotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();

    PhotoEventsWindow::runDialog() = [&](QFileDialog& dialog) -> std::optional<QString> {
        EXPECT_EQ(dialog.windowTitle(), PhotoEventsWindow::kMessage);
        return path;
    };
    PhotoEventsWindow::choose();
    PhotoEventsWindow::runDialog() = {};
    QWidget* window = PhotoEventsWindow::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Photo → Calendar");
    EXPECT_EQ(PhotoEventsWindow::model().name(), "broken.png");
    // the reading comes back queued from its worker
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return PhotoEventsWindow::model().phase() != PhotoEventsModel::Phase::reading; },
        30000));
    auto* view = window->findChild<PhotoEventsView*>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(shown(view->failedLabel(), view));
    EXPECT_EQ(view->failedLabel()->text(), "This file could not be read.");
    EXPECT_FALSE(shown(view->emptyLabel(), view));
    window->close();
}

// The invitation as a photo would show it, drawn on `device` `scale` times
// its size in points.
const QStringList kPrinted = {
    QStringLiteral("Engagement dinner"),
    QStringLiteral("Saturday, October 17, 2026 from 8:30 PM to 10 PM"),
    QStringLiteral("Location: Le Petit Jardin"),
    QStringLiteral("Fair October 20, 2026"),
};

void drawInvitation(QPainter& p)
{
    QFont font = p.font();
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < kPrinted.size(); ++i)
        p.drawText(QPointF(30, 50 + 40 * i), kPrinted[i]);
}

QList<EventDraft> draftsOf(const QStringList& lines)
{
    QList<EventDraft> drafts = EventRules::drafts(
        lines, kPhotoEventsViewZone, WordDateRecognizer(QDate(2026, 10, 8), kPhotoEventsViewZone));
    for (EventDraft& d : drafts)
        d.id = {};
    return drafts;
}

TEST(PhotoEventsWindow, ReadsAnInvitationFromAPictureAndFromAPdfPage)
{
    const QList<EventDraft> want = draftsOf(kPrinted);
    ASSERT_EQ(want.size(), 2);
    QTemporaryDir dir;

    QImage picture(1400, 420, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter onPicture(&picture);
    onPicture.scale(2, 2);
    drawInvitation(onPicture);
    onPicture.end();
    const QString png = dir.filePath(QStringLiteral("invite.png"));
    ASSERT_TRUE(picture.save(png));

    const QString pdf = dir.filePath(QStringLiteral("invite.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72); // one unit a point
        writer.setPageSize(QPageSize(QSizeF(650, 200), QPageSize::Point));
        writer.setPageMargins({});
        QPainter onPage(&writer);
        drawInvitation(onPage);
    }

    for (const QString& file : {png, pdf}) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<QStringList> lines = PhotoEventsWindow::readLines(file);
        ASSERT_TRUE(lines);
        EXPECT_EQ(draftsOf(*lines), want) << lines->join(u'|').toStdString();
    }
}

} // namespace
