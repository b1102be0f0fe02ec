#include "Desk/calendar/views/PhotoEventsView.h"

#include "Desk/calendar/PhotoEventsModel.h"
#include "ui/DefaultButton.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPadding = 18; // pt on every edge
constexpr int kSpacing = 12;
constexpr QSize kLeast(520, 300);
constexpr double kBody = 13;
constexpr double kCaption = 11;
constexpr double kCaption2 = 10;
constexpr int kMinutes[] = {15, 30, 45, 60, 90, 120, 180};
const QColor kOrange(255, 159, 10);
const QColor kGreen(52, 199, 89);
const QString kSecondary = QStringLiteral("color: palette(mid);");
const QString kTertiary = QStringLiteral("color: palette(midlight);");

QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

QLabel* label(double px, const QString& style = {}, const QString& text = {})
{
    auto* l = new QLabel(text);
    l->setFont(Font::ui(px, Font::Weight::regular));
    l->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

QHBoxLayout* row(QWidget* in, int spacing)
{
    auto* layout = new QHBoxLayout(in);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Half of the window's colour over an unticked draft, so it reads at half
// strength; it lets every click through to the controls below.
class Fade final : public QWidget
{
public:
    explicit Fade(QWidget* block)
        : QWidget(block)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        block->installEventFilter(this);
        setGeometry(block->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            setGeometry(static_cast<QWidget*>(watched)->rect());
            raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QColor veil = palette().color(QPalette::Window);
        veil.setAlphaF(0.5f);
        QPainter(this).fillRect(rect(), veil);
    }
};

EventDraft* draftOf(QList<EventDraft>& drafts, const QUuid& id)
{
    const auto it =
        std::find_if(drafts.begin(), drafts.end(), [&](const EventDraft& d) { return d.id == id; });
    return it == drafts.end() ? nullptr : &*it;
}

QString dateFormat(bool allDay)
{
    const QLocale locale;
    return allDay ? locale.dateFormat(QLocale::ShortFormat)
                  : locale.dateFormat(QLocale::ShortFormat) + u' ' +
                        // hour and minute, whatever the locale's short form adds
                        locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"));
}

} // namespace

PhotoEventsView::PhotoEventsView(PhotoEventsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumSize(kLeast);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    m_name = label(kCaption, kSecondary);
    column->addWidget(m_name);

    m_reading = new QWidget;
    QHBoxLayout* reading = row(m_reading, 8);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 8);
    reading->addWidget(spinner);
    reading->addWidget(label(kBody, kSecondary, QStringLiteral("Reading the image…")));
    reading->addStretch(1);
    column->addWidget(m_reading);

    m_empty = label(kBody, kSecondary, QStringLiteral("No date found in this image."));
    column->addWidget(m_empty);

    m_failed = label(kBody, colored(kOrange));
    m_failed->setWordWrap(true);
    column->addWidget(m_failed);

    m_added = new QWidget;
    QHBoxLayout* added = row(m_added, 6);
    auto* mark = new QLabel;
    mark->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 16, kGreen));
    added->addWidget(mark);
    m_addedText = label(kBody);
    added->addWidget(m_addedText);
    added->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"));
    connect(m_done, &QPushButton::clicked, this, [this] { window()->close(); });
    DefaultButton::set(m_done, this);
    added->addWidget(m_done);
    column->addWidget(m_added);

    m_list = new QWidget;
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(kSpacing);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    m_blocksLayout = new QVBoxLayout(inner);
    m_blocksLayout->setContentsMargins(0, 0, 0, 0);
    m_blocksLayout->setSpacing(14);
    m_blocksLayout->addStretch(1);
    m_scroll->setWidget(inner);
    list->addWidget(m_scroll, 1);

    auto* bottom = new QWidget;
    QHBoxLayout* bar = row(bottom, 8);
    m_calendarRow = new QWidget;
    QHBoxLayout* picker = row(m_calendarRow, 6);
    picker->addWidget(label(kBody, {}, QStringLiteral("Calendar")));
    m_calendar = new QComboBox;
    m_calendar->setMaximumWidth(280);
    m_calendar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_calendar, &QComboBox::activated, this,
            [this](int index) { m_model.setCalendarID(m_calendar->itemData(index).toString()); });
    picker->addWidget(m_calendar);
    bar->addWidget(m_calendarRow);
    bar->addStretch(1);
    m_add = new QPushButton;
    connect(m_add, &QPushButton::clicked, this, [this] { m_model.add(); });
    bar->addWidget(m_add);
    list->addWidget(bottom);
    auto* press = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    press->setContext(Qt::WidgetWithChildrenShortcut);
    connect(press, &QShortcut::activated, this, [this] {
        if (m_add->isVisible() && m_add->isEnabled())
            m_add->click();
    });

    list->addWidget(
        label(kCaption2, kTertiary, QStringLiteral("Nothing is added before you press Add.")));
    column->addWidget(m_list, 1);
    // without the list, what shows keeps to the top
    column->addStretch(0);

    connect(&m_model, &PhotoEventsModel::changed, this, &PhotoEventsView::refresh);
    refresh();
}

QString PhotoEventsView::addTitle(int count)
{
    return count == 1 ? QStringLiteral("Add to Calendar")
                      : QStringLiteral("Add %1 to Calendar").arg(count);
}

QString PhotoEventsView::minutesText(int minutes)
{
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1 h").arg(minutes / 60);
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60);
}

void PhotoEventsView::refresh()
{
    using Phase = PhotoEventsModel::Phase;
    const Phase phase = m_model.phase();
    m_name->setText(m_model.name());
    m_reading->setVisible(phase == Phase::reading);
    m_empty->setVisible(phase == Phase::empty);
    m_failed->setVisible(phase == Phase::failed);
    m_failed->setText(phase == Phase::failed ? m_model.phaseText() : QString());
    m_added->setVisible(phase == Phase::added);
    m_addedText->setText(phase == Phase::added ? m_model.phaseText() : QString());
    // a file that failed to read has no drafts to choose again
    m_list->setVisible(phase == Phase::ready || phase == Phase::adding ||
                       (phase == Phase::failed && !m_model.drafts().isEmpty()));

    QList<QUuid> ids;
    for (const EventDraft& d : m_model.drafts())
        ids.append(d.id);
    if (ids != m_shown)
        rebuildDrafts();

    const QList<CalChoice>& calendars = m_model.calendars();
    m_calendarRow->setVisible(!calendars.isEmpty());
    m_calendar->clear();
    for (const CalChoice& c : calendars)
        m_calendar->addItem(c.title, c.id);
    m_calendar->setCurrentIndex(m_calendar->findData(m_model.calendarID()));
    updateAdd();
}

void PhotoEventsView::rebuildDrafts()
{
    for (QWidget* b : std::as_const(m_blocks))
        delete b;
    m_blocks.clear();
    m_shown.clear();
    int at = 0;
    for (const EventDraft& d : m_model.drafts()) {
        QWidget* b = block(d.id);
        m_blocksLayout->insertWidget(at++, b);
        m_blocks.append(b);
        m_shown.append(d.id);
    }
}

QWidget* PhotoEventsView::block(const QUuid& id)
{
    const EventDraft& draft = *draftOf(m_model.drafts(), id);
    auto* outer = new QWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(14);
    auto* b = new QWidget;
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* top = new QWidget;
    QHBoxLayout* first = row(top, 6);
    auto* include = new QCheckBox;
    include->setChecked(draft.include);
    first->addWidget(include);
    auto* title = new QLineEdit(draft.title);
    title->setPlaceholderText(QStringLiteral("Title"));
    first->addWidget(title, 1);
    layout->addWidget(top);

    auto* when = new QWidget;
    QHBoxLayout* second = row(when, 10);
    auto* start = new QDateTimeEdit(QDateTime(draft.start.date(), draft.start.time()));
    start->setCalendarPopup(true);
    start->setDisplayFormat(dateFormat(draft.allDay));
    second->addWidget(start);
    auto* allDay = new QCheckBox(QStringLiteral("All day"));
    allDay->setChecked(draft.allDay);
    second->addWidget(allDay);
    auto* minutes = new QComboBox;
    minutes->setFixedWidth(90);
    QList<int> lengths(std::begin(kMinutes), std::end(kMinutes));
    if (!lengths.contains(draft.minutes)) {
        // a length read off the photo stays choosable as it was read
        lengths.append(draft.minutes);
        std::sort(lengths.begin(), lengths.end());
    }
    for (int m : lengths)
        minutes->addItem(minutesText(m), m);
    minutes->setCurrentIndex(minutes->findData(draft.minutes));
    minutes->setVisible(!draft.allDay);
    second->addWidget(minutes);
    second->addStretch(1);
    layout->addWidget(when);

    auto* place = new QLineEdit(draft.location);
    place->setPlaceholderText(QStringLiteral("Place"));
    layout->addWidget(place);
    if (draft.checkDate)
        layout->addWidget(label(kCaption, colored(kOrange),
                                QStringLiteral("Check the day: this date can be read two ways.")));
    outerLayout->addWidget(b);
    auto* fade = new Fade(b);
    fade->setVisible(!draft.include);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(kTertiary);
    outerLayout->addWidget(divider);

    // each control writes its draft, found again by id
    auto edit = [this, id](auto change) {
        if (EventDraft* d = draftOf(m_model.drafts(), id))
            change(*d);
    };
    connect(include, &QCheckBox::toggled, this, [this, edit, fade](bool on) {
        edit([&](EventDraft& d) { d.include = on; });
        fade->setVisible(!on);
        updateAdd();
    });
    connect(title, &QLineEdit::textEdited, this,
            [edit](const QString& text) { edit([&](EventDraft& d) { d.title = text; }); });
    connect(place, &QLineEdit::textEdited, this,
            [edit](const QString& text) { edit([&](EventDraft& d) { d.location = text; }); });
    connect(start, &QDateTimeEdit::dateTimeChanged, this, [edit](const QDateTime& at) {
        edit([&](EventDraft& d) {
            // the picker shows wall time; the draft keeps its own zone
            d.start = QDateTime(at.date(), d.allDay ? QTime(0, 0) : at.time(), d.start.timeZone());
        });
    });
    connect(allDay, &QCheckBox::toggled, this, [edit, start, minutes](bool on) {
        edit([&](EventDraft& d) {
            d.allDay = on;
            if (on)
                d.start = QDateTime(d.start.date(), QTime(0, 0), d.start.timeZone());
        });
        start->setDisplayFormat(dateFormat(on));
        minutes->setVisible(!on);
    });
    connect(minutes, &QComboBox::activated, this, [edit, minutes](int index) {
        const int m = minutes->itemData(index).toInt();
        edit([&](EventDraft& d) { d.minutes = m; });
    });
    return outer;
}

void PhotoEventsView::updateAdd()
{
    const int count = m_model.count();
    m_add->setText(addTitle(count));
    m_add->setEnabled(count > 0 && m_model.phase() != PhotoEventsModel::Phase::adding);
}
