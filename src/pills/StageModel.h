#pragma once

#include "pills/StageItem.h"

#include <QList>
#include <QObject>

// What the stage publishes for the notch's views: its items in stage order,
// the item the last swipe showed and whether the microphone mute holds.
class StageModel : public QObject
{
    Q_OBJECT
public:
    explicit StageModel(QObject* parent = nullptr);

    const QList<StageItem>& items() const { return m_items; }
    int focus() const { return m_focus; } // index into items; 0 at rest
    bool muted() const { return m_muted; }

    void setItems(const QList<StageItem>& items);
    void setFocus(int focus);
    void setMuted(bool muted);

signals:
    void itemsChanged();
    void focusChanged();
    void mutedChanged();

private:
    QList<StageItem> m_items;
    int m_focus = 0;
    bool m_muted = false;
};
