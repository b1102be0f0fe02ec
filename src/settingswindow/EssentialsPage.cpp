#include "settingswindow/EssentialsPage.h"

#include "Desk/calendar/CalendarModel.h"
#include "base/Essentials.h"
#include "cards/Dov2Hooks.h"
#include "media/NowPlaying.h"
#include "privacy/CallBar.h"
#include "privacy/CaptureSensors.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "settingswindow/EssentialsRules.h"
#include "settingswindow/PageCards.h"
#include "settingswindow/PermissionProbe.h"
#include "ui/SettingsKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kMusic = QStringLiteral("music.on");
const QString kCalls = QStringLiteral("calls.on");

// The permission line: a dot and the words, as one flat button.
class NeedLine final : public QPushButton
{
public:
    explicit NeedLine(QWidget* parent)
        : QPushButton(parent)
    {
        setFlat(true);
        setCursor(Qt::ArrowCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        m_dot = new QWidget(this);
        m_dot->setFixedSize(7, 7);
        m_words = SettingsInk::label({}, 11.5, this, true);
        // a label in a button takes the button's text role otherwise
        m_words->setForegroundRole(QPalette::WindowText);
        m_words->setWordWrap(true);
        row->addWidget(m_dot, 0, Qt::AlignVCenter);
        row->addWidget(m_words, 1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    void present(const EssentialsRules::PermissionLine& line)
    {
        m_color = EssentialsRules::dot(line.need);
        m_words->setText(line.text);
        setToolTip(line.tooltip);
        setAccessibleName(line.text);
        m_dot->update();
        updateGeometry();
    }
    QLabel* words() const { return m_words; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(m_dot->geometry()));
    }

private:
    QWidget* m_dot;
    QLabel* m_words;
    QColor m_color;
};

} // namespace

EssentialsPage::EssentialsPage(const PageFace& face, EssentialsServices services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
    , m_catchFiles(Essentials::catchFiles())
    , m_rows(PermissionRow::all())
{
    if (!m_s.calendar)
        m_s.calendar = &CalendarModel::shared();
    if (!m_s.micUsers)
        m_s.micUsers = [] { return CaptureSensors::shared().micUsers(); };
    if (!m_s.callBar)
        m_s.callBar = [](const QList<MicUser>& users) { CallBar::shared().update(users); };

    QVBoxLayout* cards = PageCards::column(this, face);
    cards->addWidget(modeCard());
    cards->addWidget(heroCard());
    cards->addWidget(pathCard());

    connect(&ModeModel::shared(), &ModeModel::modeChanged, this, &EssentialsPage::redrawMode);
    connect(&Essentials::Flags::shared(), &Essentials::Flags::flagChanged, this,
            &EssentialsPage::redrawSwitches);
    connect(m_s.calendar, &CalendarModel::enabledChanged, this, &EssentialsPage::redrawSwitches);
    connect(&VeilCenter::shared(), &VeilCenter::autoChanged, this, &EssentialsPage::redrawSwitches);
    connect(&PermissionProbe::shared(), &PermissionProbe::changed, this, [this] {
        m_rows = PermissionRow::all();
        redrawPermissions();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refreshRows();
            });
    redrawMode();
    redrawPermissions();
}

QLabel* EssentialsPage::modeLine() const
{
    return m_modeRow->subLabel();
}

QLabel* EssentialsPage::settingsPath() const
{
    return m_pathRow->titleLabel();
}

QWidget* EssentialsPage::modeCard()
{
    auto* card = new SCard;
    const OmbryMode mode = ModeModel::shared().mode();
    const auto modes = OmbryModes::all;
    const int current = int(std::find(modes.begin(), modes.end(), mode) - modes.begin());
    m_segments = new SSegments(EssentialsRules::segmentLabels(), current, [](int index) {
        if (index >= 0 && index < int(OmbryModes::all.size()))
            ModeModel::shared().set(OmbryModes::all[size_t(index)]);
    });
    m_modeRow = new SRow(QStringLiteral("How much Ombry"), ModeRules::line(mode), m_segments);
    card->add(m_modeRow);
    return card;
}

QWidget* EssentialsPage::heroCard()
{
    auto* card = new SCard(std::nullopt, QStringLiteral("Ombry never asks for anything on its own, "
                                                        "and Linux shows no prompt: each line says "
                                                        "what this computer allows now."));
    const std::vector<Essentials::Hero>& heroes = Essentials::heroes();
    m_heroes.resize(heroes.size());
    for (size_t i = 0; i < heroes.size(); ++i) {
        if (i > 0)
            card->add(new SDivider);
        card->add(heroRow(heroes[i], m_heroes[i]));
    }
    return card;
}

QWidget* EssentialsPage::heroRow(const Essentials::Hero& hero, HeroRow& row)
{
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(14, 11, 14, 11);
    line->setSpacing(12);
    line->addWidget(new STile(hero.symbol, EssentialsRules::tint(hero.id), 30, box), 0,
                    Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(SettingsInk::label(hero.name, 14, box, false, true));
    QLabel* sentence = SettingsInk::label(hero.line, 12, box, true);
    sentence->setWordWrap(true);
    words->addWidget(sentence);
    words->addSpacing(4 - 3);
    row.id = hero.id;
    row.toggleText = SettingsInk::label(hero.toggle, 12.5, box);
    row.toggleText->setWordWrap(true);
    words->addWidget(row.toggleText);
    if (!hero.needs.isEmpty()) {
        auto* need = new NeedLine(box);
        row.permission = need;
        row.permissionText = need->words();
        words->addSpacing(2 - 3);
        words->addWidget(need);
    }
    line->addLayout(words, 1);
    line->addSpacing(8);
    row.toggle = new SSwitch(reads(hero.id), box);
    const QString id = hero.id;
    connect(row.toggle, &QAbstractButton::clicked, this, [this, id](bool on) { flip(id, on); });
    line->addWidget(row.toggle, 0, Qt::AlignTop);
    return box;
}

QWidget* EssentialsPage::pathCard()
{
    auto* card = new SCard(QStringLiteral("Settings, from the notch"));
    m_pathRow =
        new SRow(ModeRules::settingsPath(ModeModel::shared().mode()),
                 QStringLiteral("Or press Ctrl+, while an Ombry window is in front."), nullptr);
    card->add(m_pathRow);
    return card;
}

bool EssentialsPage::reads(const QString& heroId) const
{
    if (heroId == QLatin1String("music"))
        return Essentials::flag(kMusic);
    if (heroId == QLatin1String("meeting"))
        return m_s.calendar->enabled();
    if (heroId == QLatin1String("calls"))
        return Essentials::flag(kCalls);
    if (heroId == QLatin1String("shelf"))
        return m_catchFiles;
    if (heroId == QLatin1String("veil"))
        return VeilCenter::shared().auto_();
    return false;
}

void EssentialsPage::flip(const QString& heroId, bool on)
{
    if (heroId == QLatin1String("music")) {
        Essentials::setFlag(kMusic, on);
        if (NotchHandle* notch = Dov2Hooks::controller())
            notch->nowPlaying().refresh();
    } else if (heroId == QLatin1String("meeting")) {
        // the switch shows what the calendar publishes, never the click
        QPointer<CalendarModel> calendar = m_s.calendar;
        if (on)
            QTimer::singleShot(0, this, [calendar] {
                if (calendar)
                    calendar->enable();
            });
        else
            calendar->disable();
    } else if (heroId == QLatin1String("calls")) {
        Essentials::setFlag(kCalls, on);
        m_s.callBar(on ? m_s.micUsers() : QList<MicUser>{});
    } else if (heroId == QLatin1String("shelf")) {
        m_catchFiles = on;
        Essentials::setCatchFiles(on);
    } else if (heroId == QLatin1String("veil")) {
        VeilCenter::shared().setAuto(on);
    }
    redrawSwitches();
}

void EssentialsPage::redrawMode()
{
    const OmbryMode mode = ModeModel::shared().mode();
    const auto modes = OmbryModes::all;
    m_segments->setCurrent(int(std::find(modes.begin(), modes.end(), mode) - modes.begin()));
    m_modeRow->subLabel()->setText(ModeRules::line(mode));
    m_pathRow->titleLabel()->setText(ModeRules::settingsPath(mode));
    const std::vector<Essentials::Hero>& heroes = Essentials::heroes();
    for (size_t i = 0; i < heroes.size(); ++i) {
        m_heroes[i].toggleText->setText(EssentialsRules::toggleText(heroes[i], mode));
        m_heroes[i].toggle->setEnabled(EssentialsRules::switchUsable(heroes[i].id, mode));
    }
    redrawSwitches();
}

void EssentialsPage::redrawSwitches()
{
    for (HeroRow& row : m_heroes) {
        const QSignalBlocker quiet(row.toggle);
        row.toggle->setChecked(reads(row.id));
    }
}

void EssentialsPage::redrawPermissions()
{
    const std::vector<Essentials::Hero>& heroes = Essentials::heroes();
    for (size_t i = 0; i < heroes.size(); ++i) {
        auto* need = static_cast<NeedLine*>(m_heroes[i].permission);
        if (!need)
            continue;
        const std::optional<EssentialsRules::PermissionLine> line =
            EssentialsRules::permissionLine(heroes[i], m_rows);
        need->setVisible(line.has_value());
        if (line)
            need->present(*line);
    }
}

void EssentialsPage::refreshRows()
{
    PermissionProbe::shared().refresh();
    m_rows = PermissionRow::all();
    redrawPermissions();
}

void EssentialsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshRows();
}
