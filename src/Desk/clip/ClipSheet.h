#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class ClipboardModel;
class MoneyWords;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct ClipVeil;
struct ClipItem;

// One copied text of the list: up to two lines of it, its time, and the
// selection's tint; a tap anywhere on it is the row's.
class ClipRow : public QWidget
{
    Q_OBJECT
public:
    ClipRow(const ClipItem& item, bool selected, QWidget* parent = nullptr);

    const QUuid& id() const { return m_id; }
    // The text as the row shows it: each line feed as " ⏎ ".
    const QString& shown() const { return m_shown; }
    QString time() const { return m_time; }
    bool selected() const { return m_selected; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int maxLines = 2;

signals:
    void tapped(const QUuid& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The shown text laid out in `width`, at most two lines, the last elided.
    QStringList lines(int width) const;
    int textWidth(int width) const;

    QUuid m_id;
    QString m_shown;
    QString m_time;
    bool m_selected = false;
};

// The clipboard window's content: an explanation while the history is off,
// nothing of it while the veil is up, else a search, today's copied texts and
// the "in words" chips of the text last tapped.
class ClipSheet : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        ClipboardModel* model = nullptr; // none: the shared model
        const ClipVeil* veil = nullptr;  // none: the shared one
        MoneyWords* words = nullptr;     // none: the shared words
    };
    explicit ClipSheet(Services services, QWidget* parent = nullptr);

    QString query() const;
    const std::optional<QUuid>& selected() const { return m_selected; }
    const std::optional<QString>& copied() const { return m_copied; }

    // What a test looks at.
    QWidget* offPage() const { return m_off; }
    QLabel* veiledLine() const { return m_veiled; }
    QWidget* listPage() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    QLabel* emptyLine() const { return m_empty; }
    std::vector<ClipRow*> rows() const;
    QWidget* chipsBox() const { return m_chips; }
    // The chips' texts as shown: the header, then each chip's label and words.
    QStringList chipTexts() const;
    QLabel* copiedLine() const { return m_copiedLine; }
    QPushButton* enableButton() const { return m_enable; }
    QPushButton* turnOffButton() const { return m_turnOff; }
    QPushButton* clearButton() const { return m_clear; }

private:
    void buildOff();
    void buildList();
    void refresh();
    void fillRows();
    void fillChips();
    void tap(const QUuid& id);
    void setCopied(const QString& text);
    ClipboardModel& model() const;
    const ClipVeil& veil() const;
    MoneyWords& words() const;

    Services m_s;
    std::optional<QUuid> m_selected;
    std::optional<QString> m_copied;

    QWidget* m_off = nullptr;
    QPushButton* m_enable = nullptr;
    QLabel* m_veiled = nullptr;
    QWidget* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_chips = nullptr;
    QWidget* m_chipsContent = nullptr; // the chips of the selected text, made afresh
    QLabel* m_copiedLine = nullptr;
    QPushButton* m_turnOff = nullptr;
    QPushButton* m_clear = nullptr;
};
