#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class GlobalKeys;
class QLabel;
namespace VeilHotkey {
struct Action;
}

// The card of the global keys: a row for each key's action that says how its
// keys reach the notch here (grabbed on X11, bound by the desktop's shortcuts
// portal) and, where they do not, the command to bind in the desktop's own
// keyboard settings. It follows the key service as its path changes.
class KeyRows : public QWidget
{
    Q_OBJECT
public:
    // What a row shows: the keys beside it (empty: none) and its second line.
    struct Line
    {
        QString keys;
        QString sub;
        bool operator==(const Line&) const = default;
    };
    static Line line(const VeilHotkey::Action& action, const GlobalKeys& keys);

    // The veil's row always; the ask bar's, capture's and the lens's with `tovoOn`.
    KeyRows(GlobalKeys& keys, bool tovoOn, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<GlobalKeys> m_keys; // the key service, which is not the rows' own
    struct Row
    {
        quint32 id;
        QLabel* keys;
        QLabel* sub;
    };
    QList<Row> m_rows;
};
