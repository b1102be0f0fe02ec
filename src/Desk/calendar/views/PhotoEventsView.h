#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class PhotoEventsModel;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The photo window's content: the file's name, where the reading stands, and
// the drafts, each ticked off and corrected in place, with the calendar
// choice and the Add button.
class PhotoEventsView : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoEventsView(PhotoEventsModel& model, QWidget* parent = nullptr);

    // The Add button's title for that many ticked drafts.
    static QString addTitle(int count);
    // A length as the minutes picker writes it: "45 min", "2 h", "1 h 30".
    static QString minutesText(int minutes);

    QLabel* nameLabel() const { return m_name; }
    QWidget* readingRow() const { return m_reading; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* failedLabel() const { return m_failed; }
    QWidget* addedRow() const { return m_added; }
    QLabel* addedLabel() const { return m_addedText; }
    QPushButton* doneButton() const { return m_done; }
    QWidget* draftList() const { return m_list; }
    QComboBox* calendarPicker() const { return m_calendar; }
    QPushButton* addButton() const { return m_add; }
    // The block of each draft, in list order.
    const QList<QWidget*>& blocks() const { return m_blocks; }

private:
    void refresh();
    void rebuildDrafts();
    QWidget* block(const QUuid& id);
    void updateAdd();

    PhotoEventsModel& m_model;
    QLabel* m_name = nullptr;
    QWidget* m_reading = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_failed = nullptr;
    QWidget* m_added = nullptr;
    QLabel* m_addedText = nullptr;
    QPushButton* m_done = nullptr;
    QWidget* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_blocksLayout = nullptr;
    QWidget* m_calendarRow = nullptr;
    QComboBox* m_calendar = nullptr;
    QPushButton* m_add = nullptr;
    QList<QWidget*> m_blocks;
    QList<QUuid> m_shown; // the drafts the blocks stand for
};
