#include "Tovo/sales/views/SalesKit.h"

#include "Tovo/live/TovoLive.h"
#include "Tovo/sales/OnDemandModel.h"
#include "privacy/VeilCenter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace SalesKit {

QFont sized(int px, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

QColor secondary(double opacity)
{
    QColor c(142, 142, 147);
    c.setAlphaF(float(opacity));
    return c;
}

QLabel* label(const QFont& font, const QString& color)
{
    auto* l = new QLabel;
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    if (!color.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

QLabel* label(int px, bool bold, const QString& color)
{
    return label(sized(px, bold), color);
}

QProgressBar* spinner()
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 0); // indeterminate
    bar->setTextVisible(false);
    bar->setFixedSize(40, 8);
    return bar;
}

QPushButton* smallButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFont(sized(11));
    return button;
}

void follow(QWidget* view, QPushButton* refresh, OnDemandModel* model, VeilCenter* veil,
            const std::function<void()>& update)
{
    QObject::connect(refresh, &QPushButton::clicked, view, [model = QPointer(model)] {
        if (model)
            model->load();
    });
    if (model)
        QObject::connect(model, &OnDemandModel::changed, view, update);
    if (veil)
        QObject::connect(veil, &VeilCenter::reasonsChanged, view, update);
}

void fill(Links& links)
{
    if (!links.webURL)
        links.webURL = [](const QString& path) { return TovoLive::shared().webURL(path); };
    if (!links.open)
        links.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!links.beep)
        links.beep = [] { QApplication::beep(); };
}

} // namespace SalesKit
