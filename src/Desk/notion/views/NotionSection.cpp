#include "Desk/notion/views/NotionSection.h"

#include "Desk/notion/NotionModel.h"
#include "Desk/notion/NotionPageLink.h"
#include "base/Defaults.h"
#include "ui/Inks.h"
#include "ui/SheetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace SheetKit;
using Kind = NotionModel::State::Kind;

constexpr int kSpacing = 8; // pt between the parts

QPushButton* pushButton(const QString& title)
{
    auto* b = new QPushButton(title);
    b->setFont(SheetKit::font(Text::callout));
    return b;
}

} // namespace

NotionSection::NotionSection(Services services, QWidget* parent)
    : QWidget(parent)
    , m(std::move(services))
    , m_model(m.model ? m.model : &NotionModel::shared())
{
    if (!m.settings)
        m.settings = &Defaults::standard();
    if (!m.openUrl)
        m.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kSpacing);

    m_keyRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_keyRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_key = new QLineEdit;
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(QStringLiteral("Paste the integration key"));
    m_connect = new QPushButton(QStringLiteral("Connect"));
    row->addWidget(m_key, 1, Qt::AlignVCenter);
    row->addWidget(m_connect, 0, Qt::AlignVCenter);
    connect(m_key, &QLineEdit::returnPressed, this, &NotionSection::submit);
    connect(m_connect, &QPushButton::clicked, this, &NotionSection::submit);
    connect(m_key, &QLineEdit::textChanged, this, &NotionSection::updateConnect);

    for (auto signal : {&NotionModel::stateChanged, &NotionModel::hasKeyChanged,
                        &NotionModel::workspaceChanged, &NotionModel::sourcesChanged,
                        &NotionModel::hiddenChanged, &NotionModel::dateChoiceChanged,
                        &NotionModel::skippedChanged, &NotionModel::lastReadChanged})
        connect(m_model, signal, this, &NotionSection::rebuild);
    rebuild();
}

QPushButton* NotionSection::button(const QString& title) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == title && b->isVisibleTo(this))
            return b;
    return nullptr;
}

void NotionSection::submit()
{
    const QString text = m_key->text();
    m_key->clear();
    if (text.trimmed().isEmpty() || !m_model)
        return;
    m_model->connect(text);
}

void NotionSection::updateConnect()
{
    const bool checking = m_model && m_model->state().kind == Kind::checking;
    m_connect->setEnabled(!m_key->text().trimmed().isEmpty() && !checking);
}

void NotionSection::rebuild()
{
    m_column->removeWidget(m_keyRow);
    m_keyRow->hide();
    clear(m_column);
    m_databases = nullptr;
    updateConnect();
    if (!m_model)
        return;
    const NotionModel& model = *m_model;
    addHeader();

    const bool failed = model.state().kind == Kind::failed;
    const auto failure = [&] {
        if (failed)
            m_column->addWidget(
                label(model.state().text, Text::callout, TovoInk::terracotta(), true));
    };
    const auto keyRow = [&] {
        m_column->addWidget(m_keyRow);
        m_keyRow->show();
    };

    if (!model.hasKey()) {
        m_column->addWidget(label(
            QStringLiteral("The dates in your Notion databases — a task due, a visit planned — "
                           "beside your meetings. Create an internal integration (read content "
                           "only), copy its key, then in Notion open each database → ••• → "
                           "Connections → add it."),
            Text::callout, Tone::secondary, true));
        failure();
        keyRow();
        auto* links = new QHBoxLayout;
        QPushButton* open = pushButton(QStringLiteral("Open Notion integrations"));
        connect(open, &QPushButton::clicked, this, [this] {
            m.openUrl(QUrl(QStringLiteral("https://") + NotionPageLink::integrations(*m.settings)));
        });
        links->addWidget(open);
        links->addStretch();
        m_column->addLayout(links);
        return;
    }

    if (failed) {
        failure();
        keyRow();
    }
    if (!model.skipped().isEmpty())
        m_column->addWidget(label(QStringLiteral("Not shared any more: ") +
                                      model.skipped().join(QStringLiteral(", ")),
                                  Text::caption, Tone::secondary, true));
    addDatabases();
    auto* actions = new QHBoxLayout;
    QPushButton* disconnect = pushButton(QStringLiteral("Disconnect"));
    QPushButton* read = pushButton(QStringLiteral("Read now"));
    connect(disconnect, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->disconnect();
    });
    connect(read, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->refresh(true);
    });
    actions->addWidget(disconnect);
    actions->addStretch();
    actions->addWidget(read);
    m_column->addLayout(actions);
}

void NotionSection::addHeader()
{
    const NotionModel& model = *m_model;
    auto* head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("Notion"), Text::headline), 0, Qt::AlignBaseline);
    if (model.hasKey() && !model.workspace().isEmpty())
        head->addWidget(label(model.workspace(), Text::callout, Tone::secondary), 0,
                        Qt::AlignBaseline);
    head->addStretch();
    if (model.hasKey()) {
        if (model.state().kind == Kind::checking)
            head->addWidget(busy(), 0, Qt::AlignVCenter);
        else if (model.state().kind == Kind::ready && model.lastRead())
            head->addWidget(
                label(QStringLiteral("read ") +
                          QLocale::system().toString(model.lastRead()->toLocalTime().time(),
                                                     QLocale::ShortFormat),
                      Text::caption, Tone::tertiary),
                0, Qt::AlignBaseline);
    }
    m_column->addLayout(head);
}

void NotionSection::addDatabases()
{
    const NotionModel& model = *m_model;
    m_databases = new Disclosure(QStringLiteral("Databases"), m_showSources);
    connect(m_databases, &Disclosure::expandedChanged, this,
            [this](bool on) { m_showSources = on; });
    QVBoxLayout* body = m_databases->body();
    body->setSpacing(6);
    body->setContentsMargins(0, 4, 0, 0);
    if (model.sources().isEmpty())
        body->addWidget(label(QStringLiteral("No database with a date is shared yet. In Notion: "
                                             "open the database → ••• → Connections → add your "
                                             "integration, then Read now."),
                              Text::callout, Tone::secondary, true));
    for (const NotionSource& source : model.sources()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* shown = new QCheckBox(source.name);
        shown->setFont(SheetKit::font(Text::callout));
        shown->setChecked(!model.hidden().contains(source.id));
        connect(shown, &QCheckBox::toggled, this, [this, id = source.id](bool on) {
            if (m_model)
                m_model->setShown(id, on);
        });
        row->addWidget(shown);
        row->addSpacing(4);
        row->addStretch();
        if (source.dates.size() == 1) {
            row->addWidget(label(source.dates.first().name, Text::caption, Tone::tertiary));
        } else if (source.dates.size() >= 2) {
            auto* menu = new QComboBox;
            menu->setFont(SheetKit::font(Text::callout));
            menu->setToolTip(QStringLiteral("Which date puts a page on your agenda"));
            menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const NotionProp& prop : source.dates)
                menu->addItem(prop.name, prop.id);
            if (const std::optional<NotionProp> chosen =
                    NotionModel::chosenDate(source, model.dateChoice()))
                menu->setCurrentIndex(menu->findData(chosen->id));
            connect(menu, &QComboBox::activated, this, [this, menu, id = source.id](int index) {
                if (m_model)
                    m_model->setDate(id, menu->itemData(index).toString());
            });
            row->addWidget(menu);
        }
        body->addLayout(row);
    }
    m_column->addWidget(m_databases);
}
