#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class SPicker;
class SRow;
class SSwitch;
struct PageFace;

// The page of the copy lens: translating copied Arabic and converting
// pounds and dollars at the user's rate. Both ride on the clipboard, which
// runs only in Full.
class CopyPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double defaultRate = 89500;

    struct Services
    {
        std::function<void()> lensChanged; // empty: ClipboardModel::shared().lensChanged()
    };

    CopyPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit CopyPage(const PageFace& face)
        : CopyPage(face, Services())
    {}

    // The stored rate, or the default.
    static double rate();
    // The rate typed in the user's locale; none for text that is no number
    // above 0 (the lens divides by it).
    static std::optional<double> parseRate(const QString& text);
    static QString formatRate(double rate);

    SPicker* translatePicker() const { return m_translate; }
    SRow* translateRow() const { return m_translateRow; }
    SSwitch* moneySwitch() const { return m_money; }
    SRow* moneyRow() const { return m_moneyRow; }
    QWidget* rateRow() const { return m_rateRow; }
    QLineEdit* rateField() const { return m_rate; }

    // Stores the typed rate when it is one, then shows the stored rate.
    void commitRate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    void lensChanged();

    Services m_s;
    SPicker* m_translate = nullptr;
    SRow* m_translateRow = nullptr;
    SSwitch* m_money = nullptr;
    SRow* m_moneyRow = nullptr;
    QWidget* m_rateDivider = nullptr;
    QWidget* m_rateRow = nullptr;
    QLineEdit* m_rate = nullptr;
};
