#include "settingswindow/PrompterPage.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterEditor.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

PrompterPage::PrompterPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* card = new SCard(QStringLiteral("Your script"));
    m_edit = new QPushButton(QStringLiteral("Edit"));
    connect(m_edit, &QPushButton::clicked, this, &PrompterPage::edit);
    m_scriptRow = new SRow(QString(), std::nullopt, m_edit);
    card->add(m_scriptRow);
    m_write = new QPushButton(QStringLiteral("Write it"));
    connect(m_write, &QPushButton::clicked, this, &PrompterPage::edit);
    m_emptyRow = new SRow(QStringLiteral("No script yet"),
                          QStringLiteral("Write it once; it stays until you change it."), m_write);
    card->add(m_emptyRow);
    card->add(new SDivider);
    m_show = new QPushButton(QStringLiteral("Show"));
    connect(m_show, &QPushButton::clicked, this, [this] {
        if (m_s.show)
            m_s.show();
        else
            Prompter::shared().toolTapped();
    });
    card->add(new SRow(QStringLiteral("Show it under the camera now"), std::nullopt, m_show));
    cards->addWidget(card);

    PageBinds::follow(this, {Prompter::kKey}, [this] { redraw(); });
    redraw();
}

int PrompterPage::wordCount(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return int(text.split(blanks, Qt::SkipEmptyParts).size());
}

void PrompterPage::edit()
{
    // one editor window, brought forward on every open
    if (m_s.edit)
        m_s.edit();
    else
        PrompterEditor::show();
}

void PrompterPage::redraw()
{
    const int count = wordCount(Defaults::standard().string(Prompter::kKey).value_or(QString()));
    m_scriptRow->titleLabel()->setText(QString::number(count) + QStringLiteral(" words"));
    m_scriptRow->setVisible(count > 0);
    m_emptyRow->setVisible(count == 0);
    m_show->setEnabled(count > 0);
}
