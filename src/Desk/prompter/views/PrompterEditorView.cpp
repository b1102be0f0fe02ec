#include "Desk/prompter/views/PrompterEditorView.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterRules.h"
#include "base/Defaults.h"
#include "ui/DefaultButton.h"
#include "ui/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PrompterEditorView::PrompterEditorView(Defaults& settings, std::function<void()> onStart,
                                       QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_onStart(std::move(onStart))
{
    setMinimumSize(420, 320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto* note = new QLabel(
        QStringLiteral("Paste what you'll say. Under the camera, the lines follow your voice, "
                       "on this computer."),
        this);
    note->setWordWrap(true);
    note->setFont(Font::ui(12, Font::Weight::regular));
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note);

    m_editor = new QPlainTextEdit(this);
    m_editor->setFont(Font::ui(15, Font::Weight::regular));
    m_editor->setFrameShape(QFrame::NoFrame);
    // lines wrap at the field's width: there is never anything to scroll sideways
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(8);
    m_editor->setObjectName(QStringLiteral("script"));
    // the field's own background stays hidden on a faint rounded plate
    m_editor->setStyleSheet(QStringLiteral(
        "QPlainTextEdit#script { background: rgba(127,127,127,13); border-radius: 10px; }"));
    column->addWidget(m_editor, 1);

    auto* row = new QHBoxLayout();
    m_count = new QLabel(this);
    m_count->setFont(Font::ui(10, Font::Weight::regular));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_count);
    row->addStretch(1);
    m_start = new QPushButton(QStringLiteral("Start under the camera"), this);
    DefaultButton::set(m_start, this);
    row->addWidget(m_start);
    column->addLayout(row);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &PrompterEditorView::edited);
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (m_onStart)
            m_onStart();
    });
    reload();
}

void PrompterEditorView::reload()
{
    const QString stored = m_settings.string(Prompter::kKey).value_or(QString());
    if (stored != m_editor->toPlainText()) {
        m_loading = true;
        m_editor->setPlainText(stored);
        m_loading = false;
    }
    showCount();
}

void PrompterEditorView::edited()
{
    if (!m_loading)
        m_settings.set(Prompter::kKey, m_editor->toPlainText());
    showCount();
}

void PrompterEditorView::showCount()
{
    const QString text = m_editor->toPlainText();
    m_count->setText(QString::number(PrompterRules::script(text).shown.size()) +
                     QStringLiteral(" words"));
    m_start->setEnabled(!text.trimmed().isEmpty());
}
