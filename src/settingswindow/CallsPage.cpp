#include "settingswindow/CallsPage.h"

#include "Desk/audio/HoldWatch.h"
#include "Desk/calls/CallEars.h"
#include "Desk/calls/CallRules.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kMeter = QStringLiteral("calls.meter");
const QString kName = QStringLiteral("calls.name");
const QString kNames = QStringLiteral("calls.names");
const QString kFrom = QStringLiteral("calls.subtitles");
const QString kTo = QStringLiteral("calls.subtitlesTo");
const QString kTodos = QStringLiteral("calls.todos");

const QString kNoNames = QStringLiteral(
    "Type the names to listen for, separated by commas — nothing is listened for until then.");
const QString kSeparated = QStringLiteral("Separated by commas.");

QString from()
{
    return Defaults::standard().string(kFrom).value_or(QString());
}
} // namespace

CallsPage::CallsPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* talk = new SCard(QStringLiteral("While you talk"));
    m_meter = ready(kMeter);
    talk->add(new SRow(QStringLiteral("Talk meter"),
                       QStringLiteral("How much you talked, said when the call ends — and once if "
                                      "you pass 70 %."),
                       m_meter));
    talk->add(new SDivider);
    m_name = ready(kName);
    talk->add(new SRow(QStringLiteral("Tell me when someone says my name"),
                       QStringLiteral("While you are muted, or quiet for 12 seconds."), m_name));
    m_namesDivider = new SDivider;
    talk->add(m_namesDivider);
    m_names = new QLineEdit;
    m_names->setPlaceholderText(QStringLiteral("Your first name"));
    m_names->setFixedWidth(200);
    connect(m_names, &QLineEdit::textEdited, this,
            [](const QString& text) { Defaults::standard().set(kNames, text); });
    m_namesRow = new SRow(QStringLiteral("Names to listen for"), kNoNames, m_names);
    talk->add(m_namesRow);
    talk->add(new SDivider);
    m_from = picker(
        {{QStringLiteral("Off"), QString()},
         {QStringLiteral("From English"), QStringLiteral("en")},
         {QStringLiteral("From French"), QStringLiteral("fr")},
         {QStringLiteral("From Arabic"), QStringLiteral("ar")}},
        [] { return QVariant(from()); },
        [this](const QVariant& v) {
            Defaults::standard().set(kFrom, v.toString());
            if (!v.toString().isEmpty())
                prepare();
            redraw();
        });
    talk->add(new SRow(QStringLiteral("Subtitles of what they say"),
                       QStringLiteral("Shown under the camera, hidden from screen sharing."),
                       m_from));
    m_toDivider = new SDivider;
    talk->add(m_toDivider);
    m_to = picker(
        {{QStringLiteral("French"), QStringLiteral("fr")},
         {QStringLiteral("English"), QStringLiteral("en")},
         {QStringLiteral("Arabic"), QStringLiteral("ar")}},
        [] { return QVariant(Defaults::standard().string(kTo).value_or(QStringLiteral("fr"))); },
        [](const QVariant& v) { Defaults::standard().set(kTo, v.toString()); });
    m_toRow = new SRow(QStringLiteral("Translated into"), std::nullopt, m_to);
    talk->add(m_toRow);
    cards->addWidget(talk);

    auto* after = new SCard(QStringLiteral("After the call"),
                            QStringLiteral("Notes start only on your click, when the call begins: "
                                           "tell the other side first. The words are dropped once "
                                           "the to-dos are made."));
    m_todos = ready(kTodos);
    after->add(new SRow(QStringLiteral("Offer notes for to-dos when a call starts"), std::nullopt,
                        m_todos));
    cards->addWidget(after);

    auto* hold = new SCard(QStringLiteral("On hold"),
                           QStringLiteral("The hold music keeps playing while you work; the notch "
                                          "says when a voice replaces it."));
    m_hold = new QPushButton;
    connect(m_hold, &QPushButton::clicked, this, [this] { holdWatch().toolTapped(); });
    hold->add(new SRow(QStringLiteral("Tell me when a person picks up"),
                       QStringLiteral("Also in the notch: All → On a call → On hold."), m_hold));
    cards->addWidget(hold);

    connect(&holdWatch(), &HoldWatch::watchingChanged, this, &CallsPage::redraw);
    PageBinds::follow(this, {kMeter, kName, kNames, kFrom, kTo, kTodos}, [this] { redraw(); });
    redraw();
}

SSwitch* CallsPage::ready(const QString& key)
{
    return PageBinds::keySwitch(key, false, [this](bool on) {
        if (on)
            prepare();
        redraw();
    });
}

HoldWatch& CallsPage::holdWatch() const
{
    return m_s.hold ? *m_s.hold : HoldWatch::shared();
}

void CallsPage::prepare()
{
    if (m_s.prepare)
        m_s.prepare();
    else
        CallEars::shared().prepare();
}

QString CallsPage::names() const
{
    if (const std::optional<QString> stored = Defaults::standard().string(kNames))
        return *stored;
    return CallRules::firstName(m_s.fullName ? m_s.fullName() : CallEars::fullUserName());
}

void CallsPage::redraw()
{
    const Defaults& d = Defaults::standard();
    PageBinds::show(m_meter, d.boolOr(kMeter, false));
    PageBinds::show(m_todos, d.boolOr(kTodos, false));
    const bool nameOn = d.boolOr(kName, false);
    PageBinds::show(m_name, nameOn);
    m_namesDivider->setVisible(nameOn);
    m_namesRow->setVisible(nameOn);
    const QString list = names();
    if (m_names->text() != list)
        m_names->setText(list);
    PageBinds::setSub(m_namesRow, CallRules::names(list).isEmpty() ? kNoNames : kSeparated);

    m_hold->setText(holdWatch().watching() ? QStringLiteral("Stop waiting")
                                           : QStringLiteral("Start now"));

    const bool subtitles = !from().isEmpty();
    m_from->refresh();
    m_to->refresh();
    m_toDivider->setVisible(subtitles);
    m_toRow->setVisible(subtitles);
}
