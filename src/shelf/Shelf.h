#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// The files kept on the shelf. Demo files are held and never stored.
class Shelf : public QObject
{
    Q_OBJECT
public:
    explicit Shelf(std::optional<std::vector<QUrl>> demo = std::nullopt, QObject* parent = nullptr);
    const std::vector<QUrl>& items() const { return m_items; }
    bool isDemo() const { return m_demo; }

signals:
    void itemsChanged();

private:
    std::vector<QUrl> m_items;
    bool m_demo = false;
};

// The effects of files dropped on the notch.
class DropFX : public QObject
{
    Q_OBJECT
public:
    struct Geometry
    {
        QSizeF notch;
        double offsetX = 0;
    };

    explicit DropFX(Shelf* shelf, QObject* parent = nullptr);

    std::function<Geometry()> geometry;
    std::function<void()> onPerform;
    std::function<void()> onLand;
    std::optional<QUrl> draggingURL;

private:
    Shelf* m_shelf = nullptr;
};
