#include "Tovo/ask/AskBar.h"

#include "Tovo/ask/AskLinks.h"
#include "Tovo/ask/Dictation.h"
#include "Tovo/ask/views/AskView.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/talk/Talk.h"
#include "base/Log.h"
#include "notch/NotchScreen.h"
#include "settings/ModeRules.h"
#include "ui/InputPanel.h"

#include <QCoreApplication>
#include <QScreen>
#include <QVBoxLayout>

AskBar& AskBar::shared()
{
    static AskBar* bar = new AskBar(Services{}, QCoreApplication::instance());
    return *bar;
}

AskBar::AskBar(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new AskModel(m_services.model, this))
{
    m_model->onLayout = [this] { resize(); };
}

AskBar::~AskBar() = default;

bool AskBar::shown() const
{
    return m_panel && m_panel->isVisible();
}

Dictation& AskBar::dictation() const
{
    return m_services.dictation ? *m_services.dictation : Dictation::shared();
}

QScreen* AskBar::screen() const
{
    if (m_services.screen)
        return m_services.screen();
    return NotchScreen::current();
}

void AskBar::readSelection()
{
    const Grab::Selection s = m_services.selection ? m_services.selection() : Grab::selection();
    m_model->setContext(s.text);
    m_model->setTarget(s.target);
    m_model->setUseContext(s.text.has_value());
}

// A question in flight keeps its state: its answer still lands.
void AskBar::resetAnswer()
{
    if (m_model->phase().kind == AskModel::Phase::Kind::asking)
        return;
    m_model->setPhase(AskModel::Phase::idle());
    m_model->setAnswer(QString());
    m_model->setProposal(nullptr);
}

void AskBar::toggle(AskModel::Mode mode)
{
    if (shown() && m_model->mode() == mode) {
        close();
        return;
    }
    if (m_model->talk()) {
        m_model->voice().end();
        m_model->setTalk(false);
        m_model->setShowText(false);
    }
    m_model->setMode(mode);
    readSelection();
    resetAnswer();
    makePanel();
    resize();
    front();
    const std::optional<QString>& context = m_model->context();
    Log::line("[ask]", QStringLiteral("open %1 · selection %2")
                           .arg(mode == AskModel::Mode::ask ? "ask" : "capture")
                           .arg(context ? AskRules::length(*context) : 0));
}

void AskBar::talk()
{
    if (!TovoSwitch::on() || OmbryModes::current() != OmbryMode::full)
        return;
    Talk& voice = m_model->voice();
    if (shown() && m_model->talk()) {
        if (m_model->phase().kind != AskModel::Phase::Kind::asking)
            voice.listen();
        return;
    }
    m_model->setMode(AskModel::Mode::ask);
    readSelection();
    m_model->setTalk(true);
    m_model->setShowText(false);
    resetAnswer();
    makePanel();
    front();
    TovoHub& hub = m_services.model.hub ? *m_services.model.hub : TovoHub::shared();
    if (hub.session()) {
        voice.listen();
    } else {
        m_model->setPhase(AskModel::Phase::failed(TovoPost::kSignedOut));
        voice.end();
    }
    resize();
}

void AskBar::close()
{
    dictation().stop();
    m_model->voice().end();
    m_model->forgetCode();
    m_model->setTalk(false);
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        Log::line("[ask]", QStringLiteral("closed"));
    }
}

AskBar::Layout AskBar::layout(const AskModel& m)
{
    using Kind = AskModel::Phase::Kind;
    return {.talk = m.talk(),
            .context = m.context().has_value(),
            .failed = m.phase().kind == Kind::failed,
            .needCode = m.needCode(),
            .codeError = m.codeError().has_value(),
            .answerShown =
                (m.phase().kind == Kind::answered && (!m.talk() || m.showText())) || m.proposal()};
}

int AskBar::height(const Layout& l)
{
    int h = 118;
    if (l.talk)
        h += 58;
    if (l.context)
        h += 32;
    if (l.failed)
        h += 40;
    if (l.needCode)
        h += l.codeError ? 128 : 110;
    if (l.answerShown)
        h = std::max(h, 520);
    return h;
}

void AskBar::resize()
{
    QScreen* s = screen();
    if (!m_panel || !s)
        return;
    const QRect frame = s->geometry();
    // the panels and bars at the top of the desktop play the part of the safe area
    const int inset = std::max(s->availableGeometry().top() - frame.top(), 0);
    const int h = height(*m_model);
    m_panel->setGeometry(frame.left() + frame.width() / 2 - width / 2, frame.top() + inset + 8,
                         width, h);
    m_panel->update();
}

void AskBar::makePanel()
{
    if (m_panel)
        return;
    m_panel = std::make_unique<InputPanel>(QRect(0, 0, width, 118));
    // on every desktop, out of the task bar and the window cycle, above the notch
    m_panel->setWindowFlags(m_panel->windowFlags() | Qt::X11BypassWindowManagerHint);
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setWindowTitle(QStringLiteral("Ask TOVO"));
    m_panel->onCancel = [this] { close(); };
    m_panel->onCommit = [this] { m_model->send(); };
    auto* layout = new QVBoxLayout(m_panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // the view never sizes the window
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* view = new AskView(*m_model,
                             {.close = [this] { close(); },
                              .dictation = &dictation(),
                              .talk = &m_model->voice(),
                              .resize = [this] { resize(); }},
                             m_panel.get());
    layout->addWidget(view);
}

void AskBar::front()
{
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}
