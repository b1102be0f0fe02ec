#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class ShelfSendModel;
class VeilCenter;

// The give-to-Tovo window's content: one layout per phase of the model,
// whose form fields it edits in place. Holds no state of its own.
class ShelfSendSheet : public QWidget
{
    Q_OBJECT
public:
    // What the sheet reaches outside the model; empty fields take the system's.
    struct Services
    {
        VeilCenter* veil = nullptr;                                // the shared veil
        std::function<std::optional<QUrl>(const QString&)> webURL; // TovoLive's
        std::function<void(const QUrl&)> open;                     // the default browser
        std::function<void()> beep;                                // QApplication::beep
    };

    ShelfSendSheet(ShelfSendModel& model, std::function<void()> send, QWidget* parent = nullptr);
    ShelfSendSheet(ShelfSendModel& model, std::function<void()> send, Services services,
                   QWidget* parent = nullptr);

    static constexpr int sheetWidth = 420; // pt

    // The link button's press: opens the reading in the platform, or beeps.
    void enter();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void buildForm(QBoxLayout* layout, bool failed);
    void buildBusy(QBoxLayout* layout, const QString& text, bool reading);
    void buildRead(QBoxLayout* layout);

    ShelfSendModel& m_model;
    std::function<void()> m_send;
    Services m_services;
    QWidget* m_page = nullptr; // the current phase's layout, replaced whole
};
