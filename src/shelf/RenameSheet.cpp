#include "shelf/RenameSheet.h"

#include "shelf/RenameModel.h"
#include "ui/Inks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

RenameSheet::RenameSheet(RenameModel& model, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Name"));
    column->addWidget(m_field);

    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    QPalette ink = m_note->palette();
    ink.setColor(QPalette::WindowText, TovoInk::terracotta());
    m_note->setPalette(ink);
    column->addWidget(m_note);

    auto* row = new QHBoxLayout;
    m_undo = new QPushButton(QStringLiteral("Undo rename"), this);
    m_for = new QLabel(QStringLiteral("for 10 s"), this);
    QFont caption = m_for->font();
    caption.setPixelSize(11);
    m_for->setFont(caption);
    m_for->setForegroundRole(QPalette::PlaceholderText);
    m_rename = new QPushButton(QStringLiteral("Rename"), this);
    m_rename->setDefault(true);
    row->addWidget(m_undo);
    row->addWidget(m_for);
    row->addStretch(1);
    row->addWidget(m_rename);
    column->addLayout(row);

    connect(m_field, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setName(text); });
    const auto rename = [this] {
        if (m_actions.rename)
            m_actions.rename();
    };
    connect(m_field, &QLineEdit::returnPressed, this, rename);
    connect(m_rename, &QPushButton::clicked, this, rename);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        if (m_actions.undo)
            m_actions.undo();
    });
    connect(&m_model, &RenameModel::changed, this, &RenameSheet::refresh);
    refresh();
}

void RenameSheet::refresh()
{
    if (m_field->text() != m_model.name())
        m_field->setText(m_model.name());
    const std::optional<QString> note = m_model.note();
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    const bool offered = m_model.undo().has_value();
    m_undo->setVisible(offered);
    m_for->setVisible(offered);
}
