#include "Tovo/talk/views/TalkStrip.h"

#include "Tovo/ask/AskModel.h"
#include "Tovo/talk/Talk.h"
#include "Tovo/talk/views/TalkCircle.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString ink(double alpha)
{
    return QStringLiteral("color: rgba(255,255,255,%1); background: transparent; border: none;")
        .arg(int(alpha * 255));
}

QIcon symbolIcon(const QString& symbol)
{
    QPixmap pm(32, 32);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(&p, symbol, QRectF(0, 0, 16, 16), QColor(255, 255, 255, 191));
    return QIcon(pm);
}

} // namespace

TalkStrip::TalkStrip(AskModel& model, Talk& talk, std::function<void()> resize, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_talk(talk)
    , m_resize(std::move(resize))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_circle = new TalkCircle(this);
    connect(m_circle, &TalkCircle::clicked, &m_talk, &Talk::circle);
    row->addWidget(m_circle);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_line = new QLabel(this);
    m_line->setWordWrap(true);
    m_line->setFont(Font::ui(13, Font::Weight::semibold));
    m_line->setStyleSheet(ink(1));
    m_under = new QLabel(this);
    m_under->setWordWrap(true);
    texts->addWidget(m_line);
    texts->addWidget(m_under);
    row->addLayout(texts, 1);

    m_speaker = new QToolButton(this);
    m_speaker->setFixedSize(28, 28);
    m_speaker->setAutoRaise(true);
    m_speaker->setStyleSheet(ink(0.75));
    connect(m_speaker, &QToolButton::clicked, &m_talk, &Talk::toggleVoice);
    row->addWidget(m_speaker);
    column->addLayout(row);

    m_showText = new QPushButton(QStringLiteral("Show the text"), this);
    m_showText->setFlat(true);
    m_showText->setFont(Font::ui(11, Font::Weight::regular));
    m_showText->setStyleSheet(ink(0.6));
    connect(m_showText, &QPushButton::clicked, this, [this] {
        m_model.setShowText(true);
        if (m_resize)
            m_resize();
    });
    column->addWidget(m_showText, 0, Qt::AlignLeft);

    connect(&m_talk, &Talk::changed, this, &TalkStrip::sync);
    connect(&m_model, &AskModel::changed, this, &TalkStrip::sync);
    sync();
}

TalkStrip::~TalkStrip() = default;

void TalkStrip::sync()
{
    m_circle->setPhase(m_talk.phase());
    m_line->setText(m_talk.line());
    // the heard words while there are some, else why the answer stayed silent
    if (!m_talk.heard().isEmpty()) {
        m_under->setText(u'\u201C' + m_talk.heard() + u'\u201D');
        m_under->setFont(Font::ui(12, Font::Weight::regular));
        m_under->setStyleSheet(ink(0.7));
        m_under->setMaximumHeight(m_under->fontMetrics().lineSpacing() * 2);
    } else {
        m_under->setText(m_talk.silent().value_or(QString()));
        m_under->setFont(Font::ui(11, Font::Weight::regular));
        m_under->setStyleSheet(ink(0.55));
        m_under->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    m_under->setVisible(!m_under->text().isEmpty());
    const bool on = m_talk.voiceOn();
    m_speaker->setIcon(
        symbolIcon(on ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash")));
    m_speaker->setToolTip(on ? QStringLiteral("Voice on — tap to show answers instead")
                             : QStringLiteral("Voice off — tap to hear answers"));
    m_showText->setVisible(m_model.phase().kind == AskModel::Phase::Kind::answered &&
                           !m_model.showText() && !m_model.answer().isEmpty());
}
