#include "Desk/calls/views/CallTodosView.h"

#include "Desk/calls/CallEars.h"
#include "history/ClipboardModel.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"
#include "ui/SheetKit.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CallTodosView::CallTodosView(const QStringList& todos, const QString& title, Copy copy,
                             QWidget* parent)
    : QWidget(parent)
    , m_copy(std::move(copy))
{
    setMinimumSize(380, 280);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addWidget(SheetKit::label(title.isEmpty() ? QStringLiteral("No call yet") : title,
                                     SheetKit::Text::headline));
    if (todos.isEmpty())
        stack->addWidget(SheetKit::label(QStringLiteral("Nothing to do was heard."),
                                         SheetKit::Text::body, SheetKit::Tone::secondary));
    const QColor ink = palette().color(QPalette::WindowText);
    for (const QString& todo : todos) {
        auto* row = new QHBoxLayout;
        auto* text = SheetKit::label(todo, SheetKit::Text::body, SheetKit::Tone::primary, true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1, Qt::AlignTop);
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(Symbols::pixmap(QStringLiteral("doc.on.doc"), 14, ink));
        button->setToolTip(QStringLiteral("Copy"));
        button->setAccessibleName(QStringLiteral("Copy ") + todo);
        connect(button, &QToolButton::clicked, this, [this, todo] { this->copy(todo); });
        row->addWidget(button, 0, Qt::AlignTop);
        stack->addLayout(row);
    }
    stack->addStretch(1);
    auto* footer = new QHBoxLayout;
    footer->addWidget(
        SheetKit::label(QStringLiteral("Made on this computer from the call's words, which are "
                                       "now forgotten."),
                        SheetKit::Text::caption, SheetKit::Tone::secondary, true),
        1, Qt::AlignVCenter);
    m_copyAll = new QPushButton(QStringLiteral("Copy all"), this);
    m_copyAll->setEnabled(!todos.isEmpty());
    connect(m_copyAll, &QPushButton::clicked, this,
            [this, todos] { this->copy(todos.join(QLatin1Char('\n'))); });
    footer->addWidget(m_copyAll, 0, Qt::AlignVCenter);
    stack->addLayout(footer);
}

CallTodosView* CallTodosView::ofEars(QWidget* parent)
{
    const CallEars& ears = CallEars::shared();
    return new CallTodosView(ears.todos(), ears.todosTitle(), {}, parent);
}

void CallTodosView::copy(const QString& text) const
{
    if (m_copy)
        m_copy(text);
    else
        ClipboardModel::shared().copy(text);
}

namespace CallTodosWindow {
namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("To-dos"), .size = QSize(440, 380), .resizable = true},
            [](QWidget* w) {
                auto* holder = new QWidget(w);
                auto* layout = new QVBoxLayout(holder);
                layout->setContentsMargins(0, 0, 0, 0);
                return holder;
            });
    // the to-dos are read when the view is built, so every show builds one
    QWidget* holder = stored()->layout()->itemAt(0)->widget();
    SheetKit::clear(holder->layout());
    holder->layout()->addWidget(CallTodosView::ofEars(holder));
    OmbryFront::bring(stored());
}

} // namespace CallTodosWindow
