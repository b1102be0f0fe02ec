#include "Desk/lane/AILaneSheet.h"

#include "Desk/lane/AILane.h"
#include "Desk/lane/ClaudeHooks.h"
#include "Desk/lane/LaneRules.h"
#include "Desk/lane/MissionRules.h"
#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/SheetKit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace SheetKit;

constexpr int kInset = 16;   // pt on every side
constexpr int kSpacing = 12; // pt between the items

QPushButton* smallButton(const QString& title)
{
    auto* b = new QPushButton(title);
    b->setFont(SheetKit::font(Text::caption));
    return b;
}

QColor stateColor(const LaneSession::State& state, const QPalette& palette)
{
    if (std::holds_alternative<LaneSession::NeedsYou>(state))
        return TovoInk::ripe();
    if (std::holds_alternative<LaneSession::Working>(state))
        return QColor::fromRgbF(0.0, 0.48, 1.0);
    if (std::holds_alternative<LaneSession::Done>(state))
        return QColor::fromRgbF(0.2, 0.78, 0.35);
    return color(Tone::secondary, palette);
}

QWidget* hbox(int spacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return row;
}

} // namespace

AILaneSheet::AILaneSheet(QWidget* parent)
    : AILaneSheet(Services{}, parent)
{}

AILaneSheet::AILaneSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m(std::move(services))
{
    if (!m.lane)
        m.lane = &AILane::shared();
    if (!m.veiled)
        m.veiled = [] { return !VeilCenter::shared().reasons().empty(); };
    if (!m.installed)
        m.installed = &ClaudeHooks::installed;
    if (!m.copy)
        m.copy = [](const QString& text) { ClipboardModel::shared().copy(text); };
    if (!m.openUrl)
        m.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!m.now)
        m.now = [] { return QDateTime::currentDateTimeUtc(); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setMinimumSize(420, 360);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kInset, kInset, kInset, kInset);
    m_column->setSpacing(kSpacing);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    AILane* lane = m.lane;
    for (auto signal :
         {&AILane::sessionsChanged, &AILane::missionsChanged, &AILane::missionNoteChanged})
        connect(lane, signal, this, &AILaneSheet::rebuild);
    connect(&VeilCenter::shared(), &VeilCenter::reasonsChanged, this, &AILaneSheet::rebuild);
    rebuild();
}

void AILaneSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuild();
}

void AILaneSheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // back from the editor where the block was pasted
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        rebuild();
}

void AILaneSheet::rebuild()
{
    clear(m_column);
    m_column->addWidget(label(QStringLiteral("On this computer"), Text::headline));
    addSessions();
    if (!m.installed())
        addSetup();
    if (m.lane->hooks.on())
        addMissions();
}

void AILaneSheet::addSessions()
{
    std::vector<LaneSession> sessions(m.lane->sessions().begin(), m.lane->sessions().end());
    if (sessions.empty()) {
        m_column->addWidget(
            label(m.installed() ? QStringLiteral("No Claude Code session right now.")
                                : QStringLiteral("Claude Code does not tell Ombry anything yet."),
                  Text::callout, Tone::secondary, true));
        return;
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const LaneSession& a, const LaneSession& b) { return a.since > b.since; });
    for (const LaneSession& s : sessions) {
        QWidget* row = hbox(8);
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        auto* dot = new QLabel;
        dot->setPixmap(SheetKit::dot(stateColor(s.state, palette()), 8));
        dot->setObjectName(QStringLiteral("stateDot"));
        layout->addWidget(dot, 0, Qt::AlignVCenter);

        auto* texts = new QWidget;
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        QLabel* folder = label(s.folder, Text::callout);
        QFont bold = folder->font();
        bold.setWeight(QFont::DemiBold);
        folder->setFont(bold);
        column->addWidget(folder);
        QLabel* state = label(LaneRules::text(s), Text::caption, Tone::secondary, true);
        state->setMaximumHeight(2 * state->fontMetrics().lineSpacing() + 2);
        column->addWidget(state);
        layout->addWidget(texts, 1);

        if (const std::optional<QString> app = ClaudeHooks::bundle(s.term)) {
            QPushButton* show = smallButton(QStringLiteral("Show"));
            const QString id = *app;
            connect(show, &QPushButton::clicked, this, [this, id] {
                if (m.showTerminal)
                    m.showTerminal(id);
                else if (m.lane->showTerminal)
                    m.lane->showTerminal(id);
            });
            layout->addWidget(show, 0, Qt::AlignVCenter);
        }
        m_column->addWidget(row);
    }
}

void AILaneSheet::addSetup()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("setupBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("To see your sessions here, add this to "
                                           "~/.claude/settings.json (merge it with any \"hooks\" "
                                           "already there). Ombry never edits that file."),
                            Text::caption, Tone::secondary, true));

    const QString text = ClaudeHooks::block();
    auto* block = new QLabel(text);
    block->setObjectName(QStringLiteral("hooksBlock"));
    block->setTextFormat(Qt::PlainText);
    block->setWordWrap(true); // the command is one long line
    block->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = SheetKit::font(Text::caption, true);
    mono.setPixelSize(std::max(9, mono.pixelSize() - 1)); // the second caption size
    block->setFont(mono);
    block->setContentsMargins(8, 8, 8, 8);
    QColor fill = color(Tone::secondary, palette());
    fill.setAlphaF(0.08);
    block->setStyleSheet(QStringLiteral("QLabel#hooksBlock { background: %1; border-radius: 6px; }")
                             .arg(fill.name(QColor::HexArgb)));
    column->addWidget(block);

    QWidget* row = hbox(8);
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    QPushButton* copy = smallButton(QStringLiteral("Copy the block"));
    connect(copy, &QPushButton::clicked, this, [this, text] {
        m.copy(text);
        m_copied = true;
        rebuild();
    });
    layout->addWidget(copy);
    if (m_copied)
        layout->addWidget(label(QStringLiteral("Copied"), Text::caption, Tone::secondary));
    layout->addStretch();
    column->addWidget(row);
    m_column->addWidget(box);
}

QString AILaneSheet::serverName()
{
    const std::optional<QString> name =
        Defaults::standard().string(QStringLiteral("lane.serverName"));
    return name && !name->trimmed().isEmpty() ? name->trimmed() : QStringLiteral("Kesh");
}

std::optional<QString> AILaneSheet::queueLine(const LaneMissionsDTO& missions)
{
    const qint64 queued = missions.queued ? missions.queued->count.value_or(0) : 0;
    const qint64 drafts = missions.drafts ? missions.drafts->count.value_or(0) : 0;
    QStringList parts;
    if (queued >= 1)
        parts << QString::number(queued) + QStringLiteral(" queued");
    if (drafts >= 1)
        parts << QString::number(drafts) + QStringLiteral(" draft") +
                     (drafts == 1 ? QString() : QStringLiteral("s")) +
                     QStringLiteral(" waiting for your OK");
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QString AILaneSheet::runningLine(const LaneMissionsDTO& missions, const QDateTime& now)
{
    if (!missions.running)
        return QStringLiteral("Nothing running");
    const std::optional<QString> timeout = MissionRules::timeout(missions.running->timeoutAt, now);
    return timeout ? QStringLiteral("Working on a mission · ") + *timeout
                   : QStringLiteral("Working on a mission");
}

void AILaneSheet::addMissions()
{
    m_column->addWidget(divider());
    m_column->addWidget(label(QStringLiteral("TOVO on ") + serverName(), Text::headline));
    if (const std::optional<QString>& note = m.lane->missionNote())
        m_column->addWidget(label(*note, Text::callout, Tone::secondary, true));
    if (const std::optional<LaneMissionsDTO>& missions = m.lane->missions()) {
        m_column->addWidget(label(runningLine(*missions, m.now()), Text::callout,
                                  missions->running ? Tone::primary : Tone::secondary));
        if (const std::optional<QString> queue = queueLine(*missions))
            m_column->addWidget(label(*queue, Text::caption, Tone::secondary));
        const bool veiled = m.veiled();
        const size_t shown = std::min(missions->recent.size(), size_t(shownMissions));
        for (size_t i = 0; i < shown; ++i) {
            const LaneMissionsDTO::Recent& mission = missions->recent[i];
            QWidget* row = hbox(8);
            auto* layout = static_cast<QHBoxLayout*>(row->layout());
            auto* title = new ElidedLabel(MissionRules::title(mission, veiled));
            title->setFont(SheetKit::font(Text::caption));
            layout->addWidget(title, 1);
            const QString status = MissionRules::status(mission.status);
            layout->addWidget(mission.status == QStringLiteral("echouee")
                                  ? label(status, Text::caption, TovoInk::terracotta())
                                  : label(status, Text::caption, Tone::secondary));
            m_column->addWidget(row);
        }
        QPushButton* open = smallButton(QStringLiteral("Open the AI page in TOVO"));
        connect(open, &QPushButton::clicked, this, [this] {
            if (const std::optional<QUrl> url = m.lane->hooks.web(QStringLiteral("#inbox")))
                m.openUrl(*url);
        });
        QWidget* row = hbox(0);
        static_cast<QHBoxLayout*>(row->layout())->addWidget(open);
        static_cast<QHBoxLayout*>(row->layout())->addStretch();
        m_column->addWidget(row);
    }
}
