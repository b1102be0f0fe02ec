#include "settingswindow/PageCards.h"

#include "ui/SettingsKit.h"

#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* PageCards::column(QWidget* page, const PageFace& face)
{
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(22);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageShell(face, content, page));
    return cards;
}
