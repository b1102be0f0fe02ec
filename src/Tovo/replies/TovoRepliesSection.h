#pragma once

#include "pills/ReplyDTO.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class TovoLive;
class VeilCenter;

// The account window's list of open buyer messages: a status line and one
// row a message, each opening the reply window. Nothing while signed out.
class TovoRepliesSection : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<void(const ReplyDTO&)> open; // empty: ReplyWindow::show
        std::function<QDateTime()> now;            // empty: the wall clock
    };

    TovoRepliesSection(TovoLive& live, VeilCenter& veil, Services services = {},
                       QWidget* parent = nullptr);

    // Whether the section has anything to show: signed in with a session.
    bool shown() const;
    QLabel* statusLine() const { return m_status; }
    QList<QAbstractButton*> rows() const { return m_rows; }

signals:
    // shown() may have changed.
    void shownChanged();

private:
    void rebuild();

    QPointer<TovoLive> m_live;
    QPointer<VeilCenter> m_veil;
    Services m_services;
    QLabel* m_status = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<QAbstractButton*> m_rows;
    bool m_wasShown = false;
};
