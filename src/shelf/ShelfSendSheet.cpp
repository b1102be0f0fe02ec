#include "shelf/ShelfSendSheet.h"

#include "Tovo/live/TovoLive.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "shelf/ShelfSendModel.h"
#include "ui/Inks.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 18;
constexpr int kSpacing = 10;
constexpr int kReadingHeight = 280;

QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
QFont callout()
{
    return sized(12);
}
QFont caption()
{
    return sized(10);
}
QFont headline()
{
    return sized(13, QFont::DemiBold);
}

QLabel* wrapped(const QString& text, const QFont& font, const QString& color)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return label;
}

QString capitalised(const QString& kind)
{
    return kind.left(1).toUpper() + kind.mid(1).toLower();
}

QWidget* spinner()
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 0); // busy
    bar->setTextVisible(false);
    bar->setFixedSize(16, 16);
    return bar;
}

QHBoxLayout* labelled(const QString& label, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    row->addWidget(control, 1);
    return row;
}

} // namespace

ShelfSendSheet::ShelfSendSheet(ShelfSendModel& model, std::function<void()> send, QWidget* parent)
    : ShelfSendSheet(model, std::move(send), Services{}, parent)
{}

ShelfSendSheet::ShelfSendSheet(ShelfSendModel& model, std::function<void()> send, Services services,
                               QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_send(std::move(send))
    , m_services(std::move(services))
{
    if (!m_services.veil)
        m_services.veil = &VeilCenter::shared();
    if (!m_services.webURL)
        m_services.webURL = [](const QString& path) { return TovoLive::shared().webURL(path); };
    if (!m_services.open)
        m_services.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!m_services.beep)
        m_services.beep = [] { QApplication::beep(); };
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // the typed fields write into the model and are not rebuilt for it
    connect(&m_model, &ShelfSendModel::phaseChanged, this, &ShelfSendSheet::rebuild);
    connect(&m_model, &ShelfSendModel::modeChanged, this, &ShelfSendSheet::rebuild);
    connect(&m_model, &ShelfSendModel::projectsChanged, this, &ShelfSendSheet::rebuild);
    connect(&m_model, &ShelfSendModel::urlChanged, this, &ShelfSendSheet::rebuild);
    connect(&m_model, &ShelfSendModel::lectureChanged, this, &ShelfSendSheet::rebuild);
    connect(&m_model, &ShelfSendModel::linkChanged, this, &ShelfSendSheet::rebuild);
    rebuild();
}

void ShelfSendSheet::rebuild()
{
    if (m_page) {
        // the old layout may be the one whose button or field is calling: it goes later
        layout()->removeWidget(m_page);
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    m_page = new QWidget(this);
    auto* stack = new QVBoxLayout(m_page);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    stack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const ShelfSendModel::Phase& phase = m_model.phase();
    using Kind = ShelfSendModel::Phase::Kind;
    switch (phase.kind) {
    case Kind::editing:
        buildForm(stack, false);
        break;
    case Kind::failed:
        buildForm(stack, true);
        break;
    case Kind::sending:
        buildBusy(stack, QStringLiteral("Sending…"), false);
        break;
    case Kind::reading:
        buildBusy(stack, phase.text, true);
        break;
    case Kind::done: {
        auto* label = new QLabel(phase.text);
        label->setFont(headline());
        stack->addWidget(label);
        break;
    }
    case Kind::read:
        buildRead(stack);
        break;
    }
    layout()->addWidget(m_page);
    m_page->show(); // a child added to a shown sheet stays hidden until told
}

void ShelfSendSheet::buildForm(QBoxLayout* layout, bool failed)
{
    const bool file = m_model.mode() == ShelfSendModel::Mode::file;
    auto* name = new QLineEdit(m_model.name());
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    connect(name, &QLineEdit::textEdited, &m_model, &ShelfSendModel::setName);
    layout->addWidget(name);

    if (file) {
        auto* kind = new QComboBox;
        kind->setObjectName(QStringLiteral("kind"));
        for (const QString& k : ShelfSendModel::kinds())
            kind->addItem(capitalised(k), k);
        kind->setCurrentIndex(std::max(0, kind->findData(m_model.kind())));
        connect(kind, &QComboBox::activated, this,
                [this, kind](int index) { m_model.setKind(kind->itemData(index).toString()); });
        layout->addLayout(labelled(QStringLiteral("Kind"), kind));
    }

    auto* project = new QComboBox;
    project->setObjectName(QStringLiteral("project"));
    project->addItem(QStringLiteral("No project"), QString());
    for (const NameIndexDTO::Project& p : m_model.projects())
        project->addItem(p.name.value_or(QStringLiteral("—")), p.id);
    project->setCurrentIndex(std::max(0, project->findData(m_model.projectId())));
    connect(project, &QComboBox::activated, this, [this, project](int index) {
        m_model.setProjectId(project->itemData(index).toString());
    });
    layout->addLayout(labelled(QStringLiteral("Project"), project));

    if (file) {
        auto* note = new QLineEdit(m_model.note());
        note->setObjectName(QStringLiteral("note"));
        note->setPlaceholderText(QStringLiteral("Note (optional)"));
        connect(note, &QLineEdit::textEdited, &m_model, &ShelfSendModel::setNote);
        layout->addWidget(note);
    } else {
        layout->addWidget(
            wrapped(QStringLiteral("Tovo's assistant reads it and says what it found. "
                                   "Nothing is written until you enter it in Tovo "
                                   "yourself."),
                    callout(), QStringLiteral("palette(mid)")));
    }
    if (failed) {
        QLabel* why = wrapped(m_model.phase().text, callout(), TovoInk::terracotta().name());
        why->setObjectName(QStringLiteral("failure"));
        layout->addWidget(why);
    }

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* button =
        new QPushButton(file ? QStringLiteral("File into Tovo") : QStringLiteral("Give to Tovo"));
    button->setObjectName(QStringLiteral("send"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, [this] { m_send(); });
    row->addWidget(button);
    layout->addLayout(row);
}

void ShelfSendSheet::buildBusy(QBoxLayout* layout, const QString& text, bool reading)
{
    auto* row = new QHBoxLayout;
    row->addWidget(spinner());
    row->addWidget(new QLabel(text));
    row->addStretch();
    layout->addLayout(row);
    if (reading)
        layout->addWidget(wrapped(QStringLiteral("You can close this window: Tovo keeps reading."),
                                  caption(), QStringLiteral("palette(mid)")));
}

void ShelfSendSheet::buildRead(QBoxLayout* layout)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reading"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setMaximumHeight(kReadingHeight);
    const QString lecture = m_model.lecture().value_or(QStringLiteral("—"));
    auto* gate = new VeilGate(*m_services.veil, [lecture] {
        auto* text = new QLabel(lecture);
        text->setObjectName(QStringLiteral("lecture"));
        text->setFont(callout());
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return text;
    });
    scroll->setWidget(gate);
    layout->addWidget(scroll);

    auto* row = new QHBoxLayout;
    row->addStretch();
    if (m_model.link()) {
        auto* button = new QPushButton(QStringLiteral("Enter into Tovo"));
        button->setObjectName(QStringLiteral("enter"));
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, &ShelfSendSheet::enter);
        row->addWidget(button);
    }
    layout->addLayout(row);
}

// Return presses the phase's default button: send in the form, enter on a reading.
void ShelfSendSheet::keyPressEvent(QKeyEvent* event)
{
    const bool ret = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    using Kind = ShelfSendModel::Phase::Kind;
    const Kind kind = m_model.phase().kind;
    if (ret && (kind == Kind::editing || kind == Kind::failed)) {
        m_send();
        return;
    }
    if (ret && kind == Kind::read && m_model.link()) {
        enter();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShelfSendSheet::enter()
{
    // while someone else may see the screen, the reading stays here
    if (m_services.veil->sharing() || !m_model.link()) {
        m_services.beep();
        return;
    }
    const std::optional<QUrl> url = m_services.webURL(*m_model.link());
    if (!url) {
        m_services.beep();
        return;
    }
    m_services.open(*url);
}
