#include "settingswindow/CopyPage.h"

#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kTranslate = QStringLiteral("lens.translate");
const QString kMoney = QStringLiteral("lens.money");
const QString kRate = QStringLiteral("lens.lbpRate");

QString translate()
{
    return Defaults::standard().string(kTranslate).value_or(QString());
}

bool money()
{
    return Defaults::standard().boolOr(kMoney, false);
}
} // namespace

CopyPage::CopyPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* card = new SCard(QStringLiteral("When you copy"));
    m_translate = picker(
        {{QStringLiteral("Off"), QString()},
         {QStringLiteral("French"), QStringLiteral("fr")},
         {QStringLiteral("English"), QStringLiteral("en")}},
        [] { return QVariant(translate()); },
        [this](const QVariant& v) {
            Defaults::standard().set(kTranslate, v.toString());
            lensChanged();
            redraw();
        });
    m_translateRow =
        new SRow(QStringLiteral("Translate copied Arabic into"), PageBinds::kFullOnly, m_translate);
    card->add(m_translateRow);
    card->add(new SDivider);
    m_money = PageBinds::keySwitch(kMoney, false, [this](bool) {
        lensChanged();
        redraw();
    });
    m_moneyRow =
        new SRow(QStringLiteral("Lebanese pounds ↔ dollars"), PageBinds::kFullOnly, m_money);
    card->add(m_moneyRow);
    m_rateDivider = new SDivider;
    card->add(m_rateDivider);
    m_rate = new QLineEdit;
    m_rate->setFixedWidth(120);
    connect(m_rate, &QLineEdit::editingFinished, this, &CopyPage::commitRate);
    m_rateRow =
        new SRow(QStringLiteral("Your rate"), QStringLiteral("Pounds for one dollar."), m_rate);
    card->add(m_rateRow);
    cards->addWidget(card);

    PageBinds::follow(this, {kTranslate, kMoney, kRate}, [this] { redraw(); });
    PageBinds::followMode(this, [this] { redraw(); });
    redraw();
}

double CopyPage::rate()
{
    const std::optional<double> stored = Defaults::standard().number(kRate);
    return stored && std::isfinite(*stored) && *stored > 0 ? *stored : defaultRate;
}

std::optional<double> CopyPage::parseRate(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QString CopyPage::formatRate(double rate)
{
    return QLocale().toString(rate, 'f', QLocale::FloatingPointShortest);
}

void CopyPage::commitRate()
{
    if (const std::optional<double> typed = parseRate(m_rate->text()); typed && *typed != rate())
        Defaults::standard().set(kRate, *typed);
    m_rate->setText(formatRate(rate()));
}

void CopyPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        m_rate->setText(formatRate(rate()));
    QWidget::changeEvent(event);
}

void CopyPage::lensChanged()
{
    if (m_s.lensChanged)
        m_s.lensChanged();
    else
        ClipboardModel::shared().lensChanged();
}

void CopyPage::redraw()
{
    const bool translating = !translate().isEmpty();
    const bool translateUsable = PageBinds::allows(ModeRules::Extra::clipboard, translating);
    m_translate->refresh();
    m_translate->setEnabled(translateUsable);
    PageBinds::setSub(m_translateRow,
                      translateUsable ? std::nullopt : std::optional(PageBinds::kFullOnly));

    const bool on = money();
    const bool moneyUsable = PageBinds::allows(ModeRules::Extra::clipboard, on);
    PageBinds::show(m_money, on);
    m_money->setEnabled(moneyUsable);
    PageBinds::setSub(m_moneyRow, moneyUsable ? std::nullopt : std::optional(PageBinds::kFullOnly));
    m_rateDivider->setVisible(on);
    m_rateRow->setVisible(on);
    if (!m_rate->hasFocus())
        m_rate->setText(formatRate(rate()));
}
