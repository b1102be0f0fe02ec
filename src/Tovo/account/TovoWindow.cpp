#include "Tovo/account/TovoWindow.h"

#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/TovoRepliesSection.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "ui/OmbryFront.h"
#include "ui/Symbols.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QLabel* caption(const QString& text = {}, const char* color = nullptr)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(QLatin1String(color ? color : "palette(mid)")));
    return label;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPixmap dot(const QColor& color)
{
    QPixmap pixmap(7, 7);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 7, 7));
    return pixmap;
}

QColor dotColor(const TovoStatus& status, const QColor& secondary)
{
    switch (status.kind) {
    case TovoStatus::Kind::signedIn:
        return QColor(0x34, 0xc7, 0x59);
    case TovoStatus::Kind::revoked:
    case TovoStatus::Kind::expired:
    case TovoStatus::Kind::unreachable:
    case TovoStatus::Kind::refused:
        return QColor(0xff, 0x95, 0x00);
    case TovoStatus::Kind::notChecked:
    case TovoStatus::Kind::checking:
    case TovoStatus::Kind::signedOut:
    case TovoStatus::Kind::olderServer:
        return secondary;
    }
    return secondary;
}

// The symbol of the veil's state row.
QPixmap symbol(const QString& name, const QColor& color)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1;
    QPixmap pixmap(QSize(14, 14) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(&painter, name, QRectF(0, 0, 14, 14), color);
    return pixmap;
}

} // namespace

QWidget* TovoWindow::window()
{
    return stored().data();
}

void TovoWindow::show()
{
    if (!stored()) {
        auto* window =
            new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setWindowTitle(QStringLiteral("TOVO"));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new TovoSheet(TovoHub::shared(), VeilCenter::shared(), &TovoLive::shared(), window));
        layout->addStretch();
        window->setFixedSize(400, 420);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        stored() = window;
    }
    OmbryFront::bring(stored());
    // every opening re-checks the session; the hub ignores it while busy
    TovoHub::shared().refresh();
}

TovoSheet::TovoSheet(TovoHub& hub, VeilCenter& veil, QWidget* parent)
    : TovoSheet(hub, veil, nullptr, parent)
{}

TovoSheet::TovoSheet(TovoHub& hub, VeilCenter& veil, TovoLive* live, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_veil(veil)
{
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(buildServer());
    layout->addWidget(divider());
    layout->addWidget(buildAccount());
    layout->addWidget(buildForm());
    if (live) {
        // the open buyer messages, only while the feed is signed in
        m_repliesDivider = divider();
        m_replies = new TovoRepliesSection(*live, veil);
        layout->addWidget(m_repliesDivider);
        layout->addWidget(m_replies);
        m_repliesDivider->setVisible(m_replies->shown());
        connect(m_replies, &TovoRepliesSection::shownChanged, this,
                [this] { m_repliesDivider->setVisible(m_replies->shown()); });
    }
    layout->addWidget(divider());
    layout->addWidget(buildVeil());

    connect(&m_hub, &TovoHub::changed, this, &TovoSheet::update);
    connect(&m_veil, &VeilCenter::reasonsChanged, this, &TovoSheet::update);
    connect(&m_veil, &VeilCenter::lastRefusalChanged, this, &TovoSheet::update);
    update();
}

QString TovoSheet::day(const std::optional<QDateTime>& date)
{
    if (!date)
        return QStringLiteral("—");
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(date->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

std::optional<QDateTime> TovoSheet::expiry(const QString& expiresAt)
{
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime at = QDateTime::fromString(expiresAt, format);
        if (at.isValid())
            return at;
    }
    return std::nullopt;
}

QWidget* TovoSheet::buildServer()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Server (") + TovoBase::hostLabel() + QLatin1Char(')'));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* base = new QLabel(m_hub.base().label());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    base->setFont(mono);
    base->setStyleSheet(QStringLiteral("color: palette(mid);"));
    head->addWidget(title);
    head->addStretch();
    head->addWidget(base);
    column->addLayout(head);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_dot = new QLabel;
    m_dot->setFixedSize(7, 7);
    m_statusText = new QLabel;
    m_busy = new QProgressBar;
    m_busy->setRange(0, 0);
    m_busy->setFixedSize(40, 8);
    m_busy->setTextVisible(false);
    m_checkAgain = new QPushButton(QStringLiteral("Check Again"));
    connect(m_checkAgain, &QPushButton::clicked, this, [this] { m_hub.refresh(); });
    row->addWidget(m_dot);
    row->addWidget(m_statusText);
    row->addWidget(m_busy);
    row->addWidget(m_checkAgain);
    row->addStretch();
    column->addLayout(row);

    m_olderNote = caption(TovoBase::hostLabel() +
                          QStringLiteral(" doesn't have the notch routes yet. Nothing was sent; "
                                         "TOVO stays off until the server is updated."));
    m_peerNote = caption();
    column->addWidget(m_olderNote);
    column->addWidget(m_peerNote);
    return box;
}

QWidget* TovoSheet::buildAccount()
{
    m_account = new QWidget;
    auto* column = new QVBoxLayout(m_account);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_signedInAs = new QLabel;
    m_endsLine = caption();
    m_keptIn = caption();
    m_signOut = new QPushButton(QStringLiteral("Sign Out"));
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_hub.signOut(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_signOut);
    column->addWidget(m_signedInAs);
    column->addWidget(m_endsLine);
    column->addWidget(m_keptIn);
    column->addLayout(row);
    return m_account;
}

QWidget* TovoSheet::buildForm()
{
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(caption(QStringLiteral(
        "Sign in with your TOVO account and the six-digit code from your authenticator.")));
    m_login = new QLineEdit;
    m_login->setPlaceholderText(QStringLiteral("Identifier (login, e-mail or number)"));
    m_password = new QLineEdit;
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_code = new QLineEdit;
    m_code->setPlaceholderText(QStringLiteral("Six-digit code"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_code->setFont(mono);
    m_formError = caption({}, "#ff3b30");
    m_signIn = new QPushButton(QStringLiteral("Sign In"));
    m_signIn->setDefault(true);
    connect(m_login, &QLineEdit::textChanged, this, &TovoSheet::updateSignInEnabled);
    connect(m_password, &QLineEdit::textChanged, this, &TovoSheet::updateSignInEnabled);
    connect(m_code, &QLineEdit::textChanged, this, &TovoSheet::normaliseCode);
    connect(m_signIn, &QPushButton::clicked, this, &TovoSheet::pressSignIn);
    for (QLineEdit* field : {m_login, m_password, m_code})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_signIn->isEnabled())
                pressSignIn();
        });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_signIn);
    column->addWidget(m_login);
    column->addWidget(m_password);
    column->addWidget(m_code);
    column->addWidget(m_formError);
    column->addLayout(row);
    return m_form;
}

QWidget* TovoSheet::buildVeil()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_veilSymbol = new QLabel;
    m_veilSymbol->setFixedSize(14, 14);
    m_veilState = new QLabel;
    m_veilButton = new QPushButton;
    m_veilButton->setToolTip(QStringLiteral("Ctrl+Alt+V"));
    connect(m_veilButton, &QPushButton::clicked, this, [this] { m_veil.hotkey(); });
    row->addWidget(m_veilSymbol);
    row->addWidget(m_veilState);
    row->addStretch();
    row->addWidget(m_veilButton);
    m_veilReasons = caption();
    m_veilRefusal = caption({}, "#ff9500");
    m_veilCaption = caption(QStringLiteral(
        "⌃⌥V veils anytime. It lifts only a hand veil or a display you can see; a mirror, the "
        "camera, a meeting or a recording keeps it on."));
    column->addLayout(row);
    column->addWidget(m_veilReasons);
    column->addWidget(m_veilRefusal);
    column->addWidget(m_veilCaption);
    return box;
}

bool TovoSheet::veiled() const
{
    return !m_veil.reasons().empty();
}

void TovoSheet::update()
{
    const TovoStatus& status = m_hub.status();
    const bool busy = m_hub.busy();
    const bool signedIn = status == TovoStatus::signedIn();
    m_dot->setPixmap(dot(dotColor(status, palette().color(QPalette::Mid))));
    m_statusText->setText(status.sentence());
    m_busy->setVisible(busy);
    m_checkAgain->setVisible(!busy && !signedIn);
    const bool older = status == TovoStatus::olderServer();
    m_olderNote->setVisible(older);
    m_peerNote->setVisible(m_hub.peerNote().has_value());
    m_peerNote->setText(m_hub.peerNote().value_or(QString()));

    const auto& session = m_hub.session();
    const bool showAccount = signedIn && session;
    m_account->setVisible(showAccount);
    m_form->setVisible(!showAccount && !older);
    if (session) {
        m_signedInAs->setText(QStringLiteral("Signed in as ") +
                              Sensitive::name(session->name, veiled()) + QStringLiteral(" (") +
                              Sensitive::name(session->login, veiled()) + QLatin1Char(')'));
        m_endsLine->setText(QStringLiteral("Session ends ") + day(expiry(session->expiresAt)) +
                            QStringLiteral(" — 30 days from sign-in, then the code again"));
    }
    m_keptIn->setText(QStringLiteral("Kept in the ") + m_hub.vault().storage());
    m_signOut->setEnabled(!busy);
    m_formError->setVisible(m_hub.formError().has_value());
    m_formError->setText(m_hub.formError().value_or(QString()));
    updateSignInEnabled();

    updateVeil();
}

void TovoSheet::updateVeil()
{
    const std::vector<VeilReason> reasons = m_veil.reasons();
    const bool on = !reasons.empty();
    m_veilSymbol->setPixmap(symbol(on ? QStringLiteral("eye.slash.fill") : QStringLiteral("eye"),
                                   palette().color(QPalette::WindowText)));
    m_veilState->setText(on ? QStringLiteral("Veil on — initials and $•••")
                            : QStringLiteral("Veil off"));
    m_veilButton->setText(on ? QStringLiteral("Lift") : QStringLiteral("Veil Now"));
    // the same action as the global key, also while this window has the focus;
    // after the text, which sets a shortcut of its own
    m_veilButton->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    QStringList lines;
    for (const VeilReason& r : reasons)
        lines << QStringLiteral("· ") + r.sentence();
    m_veilReasons->setText(lines.join(u'\n'));
    m_veilReasons->setVisible(on);
    const std::optional<QString>& refusal = m_veil.lastRefusal();
    m_veilRefusal->setText(refusal.value_or(QString()));
    m_veilRefusal->setVisible(refusal.has_value());
}

void TovoSheet::updateSignInEnabled()
{
    // the identifier counts as typed: blanks alone enable it, and the hub refuses them
    m_signIn->setEnabled(!m_hub.busy() && !m_login->text().isEmpty() &&
                         !m_password->text().isEmpty() && m_code->text().size() == 6);
}

void TovoSheet::normaliseCode(const QString& typed)
{
    const QString digits = TovoHub::digitsOf(typed).left(6);
    if (digits != typed)
        m_code->setText(digits); // comes back here once, unchanged
    updateSignInEnabled();
}

void TovoSheet::pressSignIn()
{
    const QString login = m_login->text();
    const QString password = m_password->text();
    const QString code = m_code->text();
    // the password leaves the sheet with the press, whatever the outcome
    m_password->clear();
    m_code->clear();
    m_hub.signIn(login, password, code);
}
