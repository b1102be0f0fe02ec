#include "Desk/widgets/WidgetsView.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "Desk/TimerViews.h"
#include "Desk/widgets/DeskNotes.h"
#include "Desk/widgets/DeskShortcuts.h"
#include "Desk/widgets/DeskTodos.h"
#include "base/Guarded.h"
#include "base/TextFold.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"
#include "ui/Symbols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kSymbol = 16; // pt, the symbols of the rows

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // a button of the old row may be the one emitting: it goes later
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// A caption over a rounded group of rows.
QWidget* section(QLabel* caption, SCard* card)
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    caption->setFont(SettingsInk::font(13, true));
    caption->setTextFormat(Qt::PlainText);
    caption->setContentsMargins(4, 0, 0, 0);
    v->addWidget(caption);
    v->addWidget(card);
    return box;
}

QWidget* row(QHBoxLayout** layout)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(8);
    *layout = h;
    return w;
}

QVBoxLayout* rows(SCard* card)
{
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    card->add(holder);
    return v;
}

QLabel* symbolLabel(const QString& symbol, const QColor& color)
{
    auto* l = new QLabel;
    l->setPixmap(Symbols::pixmap(symbol, kSymbol, color));
    l->setFixedSize(kSymbol, kSymbol);
    return l;
}

QPushButton* plainButton(const QString& symbol, const QColor& color)
{
    auto* b = new QPushButton;
    b->setFlat(true);
    b->setIcon(QIcon(Symbols::pixmap(symbol, kSymbol, color)));
    b->setIconSize(QSize(kSymbol, kSymbol));
    b->setFixedSize(kSymbol + 8, kSymbol + 8);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A name shown as it is: "&" would otherwise mark a mnemonic.
QString verbatim(const QString& name)
{
    QString out = name;
    return out.replace(u'&', QStringLiteral("&&"));
}

void setSecondary(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, SettingsInk::secondary(w));
    pal.setColor(QPalette::Text, SettingsInk::secondary(w));
    w->setPalette(pal);
}

} // namespace

WidgetsView::WidgetsView(const Models& models, QWidget* parent)
    : QWidget(parent)
    , m(models)
{
    if (!m.timers)
        m.timers = &DeskTimers::shared();
    if (!m.todos)
        m.todos = &DeskTodos::shared();
    if (!m.notes)
        m.notes = &DeskNotes::shared();
    if (!m.shortcuts)
        m.shortcuts = &DeskShortcuts::shared();
    setFixedSize(kWidth, kHeight);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(20);
    v->addWidget(timersSection());
    v->addWidget(todoSection());
    v->addWidget(notesSection());
    v->addWidget(shortcutsSection());
    v->addStretch(1);
    scroll->setWidget(column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m.timers, &DeskTimers::timersChanged, this, &WidgetsView::timerRows);
    connect(m.todos, &DeskTodos::itemsChanged, this, &WidgetsView::todoRows);
    connect(m.todos, &DeskTodos::readOnlyChanged, this, &WidgetsView::todoRows);
    connect(m.notes, &DeskNotes::textChanged, this, &WidgetsView::notesState);
    connect(m.notes, &DeskNotes::readOnlyChanged, this, &WidgetsView::notesState);
    connect(m.notes, &DeskNotes::problemChanged, this, &WidgetsView::notesState);
    connect(m.shortcuts, &DeskShortcuts::allChanged, this, &WidgetsView::shortcutRows);
    connect(m.shortcuts, &DeskShortcuts::favoritesChanged, this, &WidgetsView::shortcutRows);
    timerRows();
    todoRows();
    notesState();
    shortcutRows();
}

QDateTime WidgetsView::now() const
{
    return m.now ? m.now() : QDateTime::currentDateTimeUtc();
}

void WidgetsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m.notes->saveNow();
}

// ---- timers ----

QWidget* WidgetsView::timersSection()
{
    auto* card = new SCard;
    QHBoxLayout* presets = nullptr;
    QWidget* presetRow = row(&presets);
    const QPointer<DeskTimers> timers(m.timers);
    presets->setSpacing(6);
    for (const int minutes : TimerRules::presets) {
        auto* b = new QPushButton(QString::number(minutes) + QStringLiteral(" min"));
        // six share the row, whatever width the style would give a button
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, timers, minutes] {
            if (timers)
                timers->add(minutes, m_label->text());
        });
        presets->addWidget(b);
    }
    card->add(presetRow);

    QHBoxLayout* custom = nullptr;
    QWidget* customRow = row(&custom);
    m_custom = new QLineEdit;
    m_custom->setPlaceholderText(QStringLiteral("Minutes"));
    m_custom->setFixedWidth(70);
    m_label = new QLineEdit;
    m_label->setPlaceholderText(QStringLiteral("Label (optional)"));
    m_start = new QPushButton(QStringLiteral("Start"));
    m_start->setEnabled(false);
    connect(m_custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_start->setEnabled(TimerRules::minutes(text).has_value());
    });
    connect(m_start, &QPushButton::clicked, this, &WidgetsView::startCustom);
    custom->addWidget(m_custom);
    custom->addWidget(m_label, 1);
    custom->addWidget(m_start);
    card->add(customRow);

    m_timerRows = rows(card);
    return section(new QLabel(QStringLiteral("Timers")), card);
}

void WidgetsView::startCustom()
{
    const std::optional<int> minutes = TimerRules::minutes(m_custom->text());
    if (!minutes)
        return;
    m.timers->add(*minutes, m_label->text());
    m_custom->clear();
}

void WidgetsView::timerRows()
{
    clear(m_timerRows);
    const QDateTime at = now();
    const QPointer<DeskTimers> timers(m.timers);
    const QColor ink = palette().color(QPalette::WindowText);
    for (const DeskTimer& t : TimerRules::running(m.timers->timers(), at)) {
        QHBoxLayout* h = nullptr;
        QWidget* r = row(&h);
        h->addWidget(symbolLabel(QStringLiteral("timer"), ink));
        auto* name = new QLabel(
            t.label.isEmpty() ? TimerRules::length(t.start.msecsTo(t.end) / 1000.0) : t.label);
        name->setTextFormat(Qt::PlainText);
        h->addWidget(name);
        h->addStretch(1);
        auto* left = new TimerLeftLabel(t);
        left->clock = m.now;
        left->refresh();
        h->addWidget(left);
        const QString id = t.id;
        auto* pause =
            new QPushButton(t.pausedLeft ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        connect(pause, &QPushButton::clicked, this, [timers, id] {
            if (timers)
                timers->togglePause(id);
        });
        auto* stop = new QPushButton(QStringLiteral("Stop"));
        connect(stop, &QPushButton::clicked, this, [timers, id] {
            if (timers)
                timers->cancel(id);
        });
        h->addWidget(pause);
        h->addWidget(stop);
        m_timerRows->addWidget(r);
    }
}

// ---- to-do ----

QWidget* WidgetsView::todoSection()
{
    auto* card = new SCard;
    m_todoReadOnly =
        new QLabel(QStringLiteral("The to-do file couldn't be read — left untouched."));
    m_todoReadOnly->setWordWrap(true);
    m_todoReadOnly->setContentsMargins(14, 8, 14, 0);
    setSecondary(m_todoReadOnly);
    card->add(m_todoReadOnly);

    QHBoxLayout* h = nullptr;
    QWidget* addRow = row(&h);
    m_newTodo = new QLineEdit;
    m_newTodo->setPlaceholderText(QStringLiteral("Add a to-do"));
    m_add = new QPushButton(QStringLiteral("Add"));
    m_add->setEnabled(false);
    connect(m_newTodo, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_add->setEnabled(!TextFold::trimBlanks(text).isEmpty());
    });
    connect(m_newTodo, &QLineEdit::returnPressed, this, &WidgetsView::addTodo);
    connect(m_add, &QPushButton::clicked, this, &WidgetsView::addTodo);
    h->addWidget(m_newTodo, 1);
    h->addWidget(m_add);
    card->add(addRow);

    m_todoRows = rows(card);
    m_todoTitle = new QLabel;
    return section(m_todoTitle, card);
}

void WidgetsView::addTodo()
{
    m.todos->add(m_newTodo->text());
    m_newTodo->clear();
}

void WidgetsView::todoRows()
{
    const int open = m.todos->open();
    m_todoTitle->setText(open == 0 ? QStringLiteral("To-do")
                                   : QStringLiteral("To-do · ") + QString::number(open) +
                                         QStringLiteral(" open"));
    m_todoReadOnly->setVisible(m.todos->readOnly());
    clear(m_todoRows);
    const QPointer<DeskTodos> todos(m.todos);
    const QColor faint = SettingsInk::secondary(this);
    for (const DeskTodo& t : m.todos->items()) {
        QHBoxLayout* h = nullptr;
        QWidget* r = row(&h);
        const QString id = t.id;
        auto* tick =
            plainButton(t.done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                        t.done ? IOS::green() : faint);
        tick->setAccessibleName(t.done ? QStringLiteral("Done") : QStringLiteral("Open"));
        connect(tick, &QPushButton::clicked, this, [todos, id] {
            if (todos)
                todos->toggle(id);
        });
        auto* text = new QLabel(t.text);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        if (t.done) {
            QFont f = text->font();
            f.setStrikeOut(true);
            text->setFont(f);
            setSecondary(text);
        }
        auto* remove = plainButton(QStringLiteral("xmark"), faint);
        remove->setAccessibleName(QStringLiteral("Remove"));
        connect(remove, &QPushButton::clicked, this, [todos, id] {
            if (todos)
                todos->remove(id);
        });
        h->addWidget(tick);
        h->addWidget(text, 1);
        h->addWidget(remove);
        m_todoRows->addWidget(r);
    }
}

// ---- notes ----

QWidget* WidgetsView::notesSection()
{
    auto* card = new SCard;
    m_problem = new QLabel;
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setContentsMargins(14, 8, 14, 0);
    m_problem->setFont(SettingsInk::font(11));
    QPalette pal = m_problem->palette();
    pal.setColor(QPalette::WindowText, IOS::orange());
    m_problem->setPalette(pal);
    card->add(m_problem);

    m_editor = new QPlainTextEdit;
    m_editor->setFont(Font::system(13, Font::Weight::regular));
    m_editor->setMinimumHeight(140);
    // room for the shortcuts below; a long note scrolls inside
    m_editor->setMaximumHeight(200);
    m_editor->setFrameShape(QFrame::NoFrame);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            m.notes->edit(m_editor->toPlainText());
    });
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(10, 8, 10, 8);
    v->addWidget(m_editor);
    card->add(holder);
    return section(new QLabel(QStringLiteral("Notes")), card);
}

void WidgetsView::notesState()
{
    const std::optional<QString>& problem = m.notes->problem();
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    m_editor->setEnabled(!m.notes->readOnly());
    if (m_editor->toPlainText() != m.notes->text()) {
        m_syncing = true;
        m_editor->setPlainText(m.notes->text());
        m_syncing = false;
    }
}

// ---- shortcuts ----

QWidget* WidgetsView::shortcutsSection()
{
    auto* card = new SCard;
    m_favorites = new QWidget;
    auto* fav = new QGridLayout(m_favorites);
    fav->setContentsMargins(14, 8, 14, 8);
    fav->setSpacing(8);
    card->add(m_favorites);

    auto* chooseRow = new QWidget;
    auto* h = new QHBoxLayout(chooseRow);
    h->setContentsMargins(14, 8, 14, 8);
    m_choose = new QPushButton(QStringLiteral("Choose favourites…"));
    const QPointer<DeskShortcuts> shortcuts(m.shortcuts);
    connect(m_choose, &QPushButton::clicked, this, [shortcuts] {
        if (shortcuts)
            shortcuts->list();
    });
    h->addWidget(m_choose);
    h->addStretch(1);
    card->add(chooseRow);

    m_none = new QLabel(QStringLiteral("No shortcuts found."));
    m_none->setContentsMargins(14, 8, 14, 8);
    setSecondary(m_none);
    card->add(m_none);
    m_toggles = rows(card);
    return section(new QLabel(QStringLiteral("Shortcuts")), card);
}

void WidgetsView::shortcutRows()
{
    DeskShortcuts& s = *m.shortcuts;
    const QPointer<DeskShortcuts> shortcuts(m.shortcuts);
    auto* fav = static_cast<QGridLayout*>(m_favorites->layout());
    clear(fav);
    // two a row, so that four long names still fit the window's width
    const QStringList& favorites = s.favorites();
    for (int i = 0; i < favorites.size(); ++i) {
        const QString name = favorites[i];
        auto* b = new QPushButton(verbatim(name));
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [shortcuts, name] {
            if (shortcuts)
                shortcuts->run(name);
        });
        fav->addWidget(b, i / 2, i % 2);
    }
    m_favorites->setVisible(!s.favorites().isEmpty());

    const std::optional<QStringList>& all = s.all();
    m_choose->parentWidget()->setVisible(!all);
    m_none->setVisible(all && all->isEmpty());
    clear(m_toggles);
    if (!all)
        return;
    for (const QString& name : *all) {
        auto* on = new SSwitch(s.favorites().contains(name));
        // whatever the new value; a fifth favourite springs back off
        const auto recheck = guarded(
            on, [on, shortcuts, name] { on->setChecked(shortcuts->favorites().contains(name)); });
        connect(on, &SSwitch::clicked, this, [shortcuts, name, recheck] {
            if (!shortcuts)
                return;
            shortcuts->toggleFavorite(name);
            recheck();
        });
        auto* r = new SRow(name, std::nullopt, on);
        r->setAccessibleName(name);
        m_toggles->addWidget(r);
    }
}
