#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class ShelfPreviewView;

// The shelf's preview: the files last asked for, the first of them shown in
// the desktop's previewer when one answers on the session bus, else in a
// window of our own (images, a PDF's first pages, plain text), made on its
// first show and kept. Anything that window cannot show opens with the
// desktop's default application.
class ShelfQuickLook : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        // Asks the desktop's previewer to show a file; answers whether it did.
        std::function<void(const QUrl&, std::function<void(bool shown)>)> previewer;
        // Opens a file with the desktop's default application.
        std::function<void(const QUrl&)> open;
    };

    static ShelfQuickLook& shared(); // the session bus and the desktop's opener
    explicit ShelfQuickLook(Services services, QObject* parent = nullptr);
    ~ShelfQuickLook() override;

    const std::vector<QUrl>& urls() const { return m_urls; }
    qsizetype count() const { return qsizetype(m_urls.size()); }
    // The item at `index`, none outside 0 ... count − 1.
    std::optional<QUrl> item(qsizetype index) const;

    // Keeps `urls` and previews item 0.
    void show(const std::vector<QUrl>& urls);

    QWidget* window() const { return m_window.get(); } // none until our own first shows
    // The file our own window shows; empty while it is hidden.
    QUrl showing() const;

private:
    void showOwn(const QUrl& url, int turn);
    void makeWindow();

    Services m_services;
    std::vector<QUrl> m_urls;
    int m_turn = 0; // one more on every show: a late answer for an older one is dropped
    std::unique_ptr<QWidget> m_window;
    QPointer<ShelfPreviewView> m_view;
    QUrl m_showing;
};
