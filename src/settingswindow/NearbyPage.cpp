#include "settingswindow/NearbyPage.h"

#include "Desk/nearby/NearbyFiles.h"
#include "Desk/nearby/NearbyWindow.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOn = QStringLiteral("nearby.on");
const QString kClose = QStringLiteral("nearby.closeOnly");
const QString kSide = QStringLiteral("nearby.side");
} // namespace

// --- the list ---------------------------------------------------------------

NearbyRows::NearbyRows(Nearby& nearby, std::function<void(const QString&)> pair,
                       std::function<void(const QString&)> forget, QWidget* parent)
    : QWidget(parent)
    , m_nearby(nearby)
    , m_pair(std::move(pair))
    , m_forget(std::move(forget))
    , m_lines(new QVBoxLayout(this))
{
    m_lines->setContentsMargins(14, 8, 14, 8);
    m_lines->setSpacing(8);
    connect(&m_nearby, &Nearby::peersChanged, this, &NearbyRows::redraw);
    connect(&m_nearby, &Nearby::pairedChanged, this, &NearbyRows::redraw);
    connect(&m_nearby, &Nearby::rssiChanged, this, &NearbyRows::redraw);
    redraw();
}

QString NearbyRows::status(const Nearby::Row& row)
{
    QString line =
        row.online ? QStringLiteral("On the network") : QStringLiteral("Not on the network");
    if (row.paired)
        line += QStringLiteral(" · paired");
    if (row.close)
        line += QStringLiteral(" · right next to you");
    else if (row.rssi)
        line += QStringLiteral(" · ") + QString::number(*row.rssi) + QStringLiteral(" dBm");
    return line;
}

QStringList NearbyRows::buttons() const
{
    return m_buttons;
}

QStringList NearbyRows::statuses() const
{
    return m_statuses;
}

void NearbyRows::redraw()
{
    for (QWidget* w : std::as_const(m_shown))
        delete w;
    m_shown.clear();
    m_buttons.clear();
    m_statuses.clear();
    const QList<Nearby::Row> rows = m_nearby.rows();
    if (rows.isEmpty()) {
        QLabel* none = SettingsInk::label(
            QStringLiteral("No other computer with Ombry on this network yet."), 13, this, true);
        m_lines->addWidget(none);
        m_shown << none;
        return;
    }
    for (const Nearby::Row& row : rows) {
        auto* line = new QWidget(this);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto* icon = new QLabel(line);
        const QColor ink =
            row.online ? line->palette().color(QPalette::WindowText) : SettingsInk::secondary(line);
        icon->setPixmap(Symbols::pixmap(QStringLiteral("laptopcomputer"), 20, ink));
        h->addWidget(icon);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(SettingsInk::label(row.name, 13, line));
        const QString st = status(row);
        words->addWidget(SettingsInk::label(st, 11, line, true));
        h->addLayout(words, 1);
        QString title;
        if (row.paired)
            title = QStringLiteral("Forget");
        else if (row.online)
            title = QStringLiteral("Pair");
        if (!title.isEmpty()) {
            auto* button = new QPushButton(title, line);
            const QString id = row.id;
            const bool paired = row.paired;
            connect(button, &QPushButton::clicked, this, [this, id, paired] {
                if (paired)
                    m_forget(id);
                else
                    m_pair(id);
            });
            h->addWidget(button);
        }
        m_lines->addWidget(line);
        m_shown << line;
        m_buttons << title;
        m_statuses << st;
    }
}

// --- the page ---------------------------------------------------------------

NearbyPage::NearbyPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* here = new SCard(QStringLiteral("This computer"));
    m_on = PageBinds::keySwitch(kOn, false, [this](bool on) {
        if (on) {
            m_s.ensureInbox ? m_s.ensureInbox() : void(NearbyFiles::inbox(NearbyFiles::standard()));
            m_s.start ? m_s.start() : nearby().start();
            if (Defaults::standard().boolOr(kClose, true))
                m_s.startRadio ? m_s.startRadio() : nearby().startRadio();
        } else {
            m_s.stop ? m_s.stop() : nearby().stop();
        }
        redraw();
    });
    m_onRow = new SRow(QStringLiteral("Find my other computers on this network"),
                       PageBinds::kFullOnly, m_on);
    here->add(m_onRow);

    m_detail = new QWidget;
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    detail->addWidget(new SDivider);
    m_close = PageBinds::keySwitch(kClose, true, [this](bool on) {
        if (on)
            m_s.startRadio ? m_s.startRadio() : nearby().startRadio();
        else
            m_s.stopRadio ? m_s.stopRadio() : nearby().stopRadio();
    });
    detail->addWidget(new SRow(QStringLiteral("Only when it is right next to me"),
                               QStringLiteral("About a metre away (Bluetooth)."), m_close));
    detail->addWidget(new SDivider);
    m_side = picker(
        {{QStringLiteral("Right"), QStringLiteral("right")},
         {QStringLiteral("Left"), QStringLiteral("left")}},
        [] {
            return QVariant(Defaults::standard().string(kSide).value_or(QStringLiteral("right")));
        },
        [](const QVariant& v) { Defaults::standard().set(kSide, v.toString()); });
    detail->addWidget(
        new SRow(QStringLiteral("The other computer is on my"), std::nullopt, m_side));
    detail->addWidget(new SDivider);
    m_walkie = new QPushButton(QStringLiteral("Open"));
    connect(m_walkie, &QPushButton::clicked, this, [this] {
        if (m_s.openWalkie)
            m_s.openWalkie();
        else
            NearbyWindow::show();
    });
    detail->addWidget(new SRow(QStringLiteral("Walkie-talkie"),
                               QStringLiteral("Hold to talk; it plays on the other computer when "
                                              "they click."),
                               m_walkie));
    here->add(m_detail);
    cards->addWidget(here);

    m_list = new SCard(QStringLiteral("Computers on this network"));
    m_rows = new NearbyRows(
        nearby(), [this](const QString& id) { m_s.pair ? m_s.pair(id) : nearby().pair(id); },
        [this](const QString& id) { m_s.forget ? m_s.forget(id) : nearby().forget(id); });
    m_list->add(m_rows);
    cards->addWidget(m_list);

    PageBinds::follow(this, {kOn, kClose, kSide}, [this] { redraw(); });
    PageBinds::followMode(this, [this] { redraw(); });
    redraw();
}

Nearby& NearbyPage::nearby() const
{
    return m_s.nearby ? *m_s.nearby : Nearby::shared();
}

void NearbyPage::redraw()
{
    const Defaults& d = Defaults::standard();
    const bool on = d.boolOr(kOn, false);
    const bool usable = PageBinds::allows(ModeRules::Extra::nearby, on);
    PageBinds::show(m_on, on);
    m_on->setEnabled(usable);
    PageBinds::setSub(m_onRow, usable ? std::nullopt : std::optional(PageBinds::kFullOnly));
    PageBinds::show(m_close, d.boolOr(kClose, true));
    m_side->refresh();
    m_detail->setVisible(on);
    m_list->setVisible(on);
}
