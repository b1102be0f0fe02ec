#include "shelf/Shelf.h"

Shelf::Shelf(std::optional<std::vector<QUrl>> demo, QObject* parent)
    : QObject(parent)
    , m_items(demo.value_or(std::vector<QUrl>{}))
    , m_demo(demo.has_value())
{}

DropFX::DropFX(Shelf* shelf, QObject* parent)
    : QObject(parent)
    , m_shelf(shelf)
{}
