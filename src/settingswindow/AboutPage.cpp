#include "settingswindow/AboutPage.h"

#include "base/BundleInfo.h"
#include "base/SelfTestSummary.h"
#include "platform/files/InstallRoot.h"
#include "settingswindow/PageCards.h"
#include "settingswindow/SettingsWindow.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"
#include "ui/Symbols.h"
#include "update/InstallCopy.h"
#include "update/SigningFacts.h"
#include "update/UpdateRules.h"
#include "update/Updater.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The advice banner's surface: the orange at 0.12 with a 1 pt edge at 0.4.
class BannerSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = IOS::orange();
        fill.setAlphaF(0.12);
        QColor edge = IOS::orange();
        edge.setAlphaF(0.4);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, fill);
        p.setPen(QPen(edge, 1));
        p.drawPath(path);
    }
};

QLabel* trailing(const QString& text, QWidget* parent = nullptr)
{
    return SettingsInk::label(text, 13, parent, true);
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

AboutPage::AboutPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_updater(services.updater ? *services.updater : Updater::shared())
    , m_install(services.install ? *services.install : InstallCopy::shared())
    , m_services(std::move(services))
{
    m_cards = PageCards::column(this, face);
    connect(&m_updater, &Updater::changed, this, &AboutPage::render);
    connect(&m_install, &InstallCopy::changed, this, &AboutPage::render);
    render();
}

AboutPage::~AboutPage()
{
    if (m_child) {
        m_child->disconnect(this);
        m_child->kill();
        m_child->waitForFinished(1000);
    }
}

void AboutPage::render()
{
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // out of the page at once; deleted once its own events are done
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const InstallRules::Advice advice = m_install.advice();
    const QString folder = InstallRules::folder(InstallCopy::runningPath());
    switch (advice.kind) {
    case InstallRules::Advice::Kind::offerInstall:
        m_cards->addWidget(banner(
            QStringLiteral("You are running a copy outside Applications"),
            QStringLiteral("It runs from ") + folder +
                QStringLiteral(". Quitting and opening Ombry again from the desktop's application "
                               "menu opens the copy in Applications — maybe an older one."),
            m_install.working() ? QStringLiteral("Installing…")
                                : QStringLiteral("Install in Applications"),
            !m_install.working(), [this] { m_install.install(); }));
        break;
    case InstallRules::Advice::Kind::openNewer:
        m_cards->addWidget(banner(
            QStringLiteral("Applications has a newer Ombry"),
            QStringLiteral("This copy is build ") + QString::number(UpdateRules::currentBuild()) +
                QStringLiteral("; the one in Applications is build ") +
                QString::number(advice.build) + u'.',
            QStringLiteral("Open it instead"), !m_install.working(), [this] {
                const QString exe = InstallRules::target() + u'/' + BundleInfo::executable();
                if (!m_updater.relaunch(exe))
                    m_install.setRelaunchProblem();
            }));
        break;
    case InstallRules::Advice::Kind::inApplications:
        break;
    }
    if (m_install.problem()) {
        QLabel* problem = SettingsInk::label(*m_install.problem(), 12, nullptr);
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: %1").arg(IOS::red().name()));
        problem->setObjectName(QStringLiteral("installProblem"));
        m_cards->addWidget(problem);
    }
    m_cards->addWidget(thisCopyCard());
    m_cards->addWidget(updatesCard());
    m_cards->addWidget(selfTestCard());
    m_cards->addStretch();
}

QWidget* AboutPage::banner(const QString& title, const QString& line, const QString& button,
                           bool enabled, std::function<void()> action)
{
    auto* surface = new BannerSurface;
    surface->setObjectName(QStringLiteral("banner"));
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* symbol = new QLabel;
    symbol->setPixmap(
        Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 20, IOS::orange()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel* titleLabel = SettingsInk::label(title, 13.5, nullptr, false, true);
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    QLabel* lineLabel = SettingsInk::label(line, 12, nullptr, true);
    lineLabel->setWordWrap(true);
    texts->addWidget(lineLabel);
    row->addLayout(texts, 1);
    auto* push = new QPushButton(button);
    push->setEnabled(enabled);
    push->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                       "border-radius: 11px; padding: 4px 12px; }"
                                       "QPushButton:disabled { background: %2; }")
                            .arg(IOS::orange().name(), IOS::orange().lighter(140).name()));
    connect(push, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    row->addWidget(push, 0, Qt::AlignVCenter);
    return surface;
}

QWidget* AboutPage::status(const QString& text, bool red)
{
    QLabel* label = SettingsInk::label(text, 12, nullptr, !red);
    if (red)
        label->setStyleSheet(QStringLiteral("color: %1").arg(IOS::red().name()));
    label->setWordWrap(true);
    label->setContentsMargins(14, 0, 14, 9);
    label->setObjectName(QStringLiteral("status"));
    return label;
}

QWidget* AboutPage::thisCopyCard()
{
    auto* card = new SCard(QStringLiteral("This copy"));
    QLabel* version = trailing(orDash(BundleInfo::version()) + QStringLiteral(" (") +
                               orDash(BundleInfo::build()) + u')');
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->add(new SRow(QStringLiteral("Version"), std::nullopt, version));
    card->add(new SDivider);
    // one line, a long folder shortened in its middle
    const QString folder = InstallRules::folder(InstallCopy::runningPath());
    card->add(new SRow(QStringLiteral("Running from"), std::nullopt,
                       new SMiddleLine(folder, InstallCopy::runningPath())));
    card->add(new SDivider);
    const SigningFacts facts = SigningFacts::current();
    // a file of the copy that bundle.json does not vouch for is named
    QString signer = QStringLiteral("Not signed (not a release)");
    if (facts.team)
        signer = QStringLiteral("Developer ID · team ") + *facts.team;
    else if (facts.unmatched.size() == 1)
        signer = QStringLiteral("Not signed (%1 does not match)").arg(facts.unmatched.front());
    else if (!facts.unmatched.isEmpty())
        signer = QStringLiteral("Not signed (%1 do not match)")
                     .arg(facts.unmatched.join(QStringLiteral(", ")));
    card->add(new SRow(QStringLiteral("Signed by"), std::nullopt, new SMiddleLine(signer, signer)));
    card->add(new SDivider);
    const QString entitlements =
        facts.entitlements == SigningFacts::expected()
            ? QStringLiteral("The %1 expected · hardened runtime %2")
                  .arg(SigningFacts::expected().size())
                  .arg(facts.hardened ? QStringLiteral("on") : QStringLiteral("off"))
            : QStringLiteral("%1 — not the expected set").arg(facts.entitlements.size());
    card->add(new SRow(QStringLiteral("Entitlements"), std::nullopt, trailing(entitlements)));
    return card;
}

QWidget* AboutPage::updatesCard()
{
    const QString host = UpdateRules::host();
    auto* card = new SCard(QStringLiteral("Updates"),
                           QStringLiteral("Ombry looks at ") + host +
                               QStringLiteral(" once a day — a plain request: no identifier, no "
                                              "cookie. An update is installed only after its "
                                              "signature is checked."));
    // read once for both rows, so that they tell the same story: a check
    // that failed before any good one is no "Not checked yet"
    enum class Checked { never, failed, good };
    const Checked checked = m_updater.checkedAt() ? Checked::good
                            : m_updater.problem() ? Checked::failed
                                                  : Checked::never;
    QString published = QStringLiteral("—");
    if (m_updater.published())
        published = m_updater.published()->version + QStringLiteral(" (") +
                    QString::number(m_updater.published()->build) + u')';
    else if (checked == Checked::never)
        published = QStringLiteral("Not checked yet");
    card->add(new SRow(QStringLiteral("On ") + host, m_updater.problem(), trailing(published)));
    card->add(new SDivider);
    if (m_updater.available()) {
        const bool replace = m_updater.canReplace();
        auto* button =
            new QPushButton(replace ? QStringLiteral("Update now") : QStringLiteral("Download"));
        button->setEnabled(!m_updater.busy());
        connect(button, &QPushButton::clicked, &m_updater, &Updater::update);
        card->add(new SRow(
            QStringLiteral("Ombry ") + m_updater.available()->version + QStringLiteral(" is ready"),
            replace ? std::nullopt
                    : std::optional<QString>(QStringLiteral(
                          "This copy can't replace itself: Download, then install it with make "
                          "install.")),
            button));
    } else {
        auto* button = new QPushButton(QStringLiteral("Check now"));
        button->setEnabled(!m_updater.busy());
        connect(button, &QPushButton::clicked, &m_updater, &Updater::check);
        QString title;
        switch (checked) {
        case Checked::never:
            title = QStringLiteral("Not checked yet");
            break;
        case Checked::failed:
            title = QStringLiteral("Couldn't check");
            break;
        case Checked::good:
            title = QStringLiteral("Ombry is up to date");
            break;
        }
        card->add(new SRow(title, std::nullopt, button));
    }
    const Updater::Phase& phase = m_updater.phase();
    switch (phase.kind) {
    case Updater::Phase::Kind::idle:
        break;
    case Updater::Phase::Kind::checking:
        card->add(status(QStringLiteral("Checking…"), false));
        break;
    case Updater::Phase::Kind::downloading:
        card->add(status(QStringLiteral("Downloading and checking the signature…"), false));
        break;
    case Updater::Phase::Kind::installing:
        card->add(status(QStringLiteral("Restarting Ombry…"), false));
        break;
    case Updater::Phase::Kind::failed:
        card->add(status(phase.sentence, true));
        break;
    }
    return card;
}

QWidget* AboutPage::selfTestCard()
{
    auto* card = new SCard(QStringLiteral("Self-test"),
                           QStringLiteral("The same copy, run headless: what you see here is not "
                                          "touched."));
    auto* button = new QPushButton(QStringLiteral("Run"));
    button->setObjectName(QStringLiteral("runSelfTest"));
    button->setEnabled(!m_running);
    connect(button, &QPushButton::clicked, this, &AboutPage::run);
    card->add(new SRow(m_running    ? QStringLiteral("Running…")
                       : m_selfTest ? QStringLiteral("Done")
                                    : QStringLiteral("Check that every part answers"),
                       std::nullopt, button));
    if (m_selfTest) {
        QLabel* text = new QLabel(*m_selfTest);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        text->setFont(mono);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setContentsMargins(14, 9, 14, 9);
        text->setObjectName(QStringLiteral("selfTestSummary"));
        card->add(text);
    }
    return card;
}

void AboutPage::run()
{
    if (m_running)
        return;
    const QString exe =
        m_services.executable.isEmpty() ? InstallRoot::running().executable : m_services.executable;
    if (exe.isEmpty())
        return;
    m_running = true;
    m_selfTest.reset();
    m_output.clear();
    auto* child = new QProcess(this);
    m_child = child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRISEL_SELFTEST"), QStringLiteral("1"));
    child->setProcessEnvironment(env);
    child->setStandardErrorFile(QProcess::nullDevice());
    connect(child, &QProcess::readyReadStandardOutput, this,
            [this, child] { m_output += child->readAllStandardOutput(); });
    connect(child, &QProcess::started, this, [this, child] {
        QTimer::singleShot(m_services.watchdogMs, child, [child] {
            if (child->state() != QProcess::NotRunning)
                child->kill();
        });
    });
    connect(child, &QProcess::finished, this, [this, child] {
        m_output += child->readAllStandardOutput();
        finish(SelfTestSummary::summary(QString::fromUtf8(m_output)));
    });
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(QStringLiteral("Couldn't start the self-test."));
    });
    child->start(exe, {});
    render();
}

void AboutPage::finish(const QString& text)
{
    if (!m_running)
        return;
    m_running = false;
    m_selfTest = text;
    if (m_child) {
        m_child->deleteLater();
        m_child = nullptr;
    }
    render();
    emit selfTestChanged();
}

namespace AboutBadge {

std::optional<QString> text(const Updater& updater)
{
    if (updater.available())
        return QStringLiteral("Update");
    // painted with the sidebar row: the running path alone, no installed copy read
    if (InstallRules::inApplications(InstallCopy::runningPath()))
        return std::nullopt;
    return QStringLiteral("Test copy");
}

void wire(Updater& updater, InstallCopy& install)
{
    SettingsWindow& window = SettingsWindow::shared();
    window.aboutBadge = [u = QPointer<Updater>(&updater)] { return u ? text(*u) : std::nullopt; };
    QObject::connect(&updater, &Updater::availableChanged, &updater,
                     [] { SettingsWindow::shared().aboutBadgeChanged(); });
    QObject::connect(&install, &InstallCopy::changed, &install,
                     [] { SettingsWindow::shared().aboutBadgeChanged(); });
}

} // namespace AboutBadge
