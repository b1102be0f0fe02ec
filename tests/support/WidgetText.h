#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Widgets added to a parent already on screen show from a queued call: runs
// those, as the event loop would before anything is drawn.
inline void showPending()
{
    QCoreApplication::sendPostedEvents();
}

// What a person reads in a widget: the text of its labels and buttons that
// would show, in the order they were made.
inline QStringList shownTexts(const QWidget& root)
{
    showPending();
    QStringList out;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root))
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            out << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            out << b->text();
    }
    return out;
}

// The label that would show with exactly this text; none when there is none.
inline const QLabel* shownLabel(const QWidget& root, const QString& text)
{
    showPending();
    for (const QLabel* l : root.findChildren<QLabel*>())
        if (l->isVisibleTo(&root) && l->text() == text)
            return l;
    return nullptr;
}

inline QColor textColor(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}
