#pragma once

#include <QObject>
#include <QUrl>

#include <optional>
#include <vector>

// The shelf's preview: the files last asked for, the first of them shown in
// the desktop's file previewer when one runs on the session bus.
class ShelfQuickLook : public QObject
{
    Q_OBJECT
public:
    static ShelfQuickLook& shared();
    explicit ShelfQuickLook(QObject* parent = nullptr);

    const std::vector<QUrl>& urls() const { return m_urls; }
    qsizetype count() const { return qsizetype(m_urls.size()); }
    // The item at `index`, none outside 0 ... count − 1.
    std::optional<QUrl> item(qsizetype index) const;

    // Keeps `urls` and previews item 0; nothing when no previewer runs.
    void show(const std::vector<QUrl>& urls);

private:
    std::vector<QUrl> m_urls;
};
