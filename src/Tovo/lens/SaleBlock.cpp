#include "Tovo/lens/SaleBlock.h"

#include "Tovo/lens/LensPresenter.h"
#include "ui/Inks.h"
#include "ui/SheetKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace SaleBlock {

bool overdue(const WhoDTO::Sale& sale)
{
    return sale.overdue && sale.overdue->amount && sale.overdue->amount->amount &&
           !sale.overdue->amount->amount->isZero() && !sale.overdue->amount->amount->negative;
}

QVBoxLayout* make(const WhoDTO::Sale& sale, bool veiled)
{
    using namespace SheetKit;
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    QStringList title;
    for (const std::optional<QString>& part : {sale.unit, sale.project})
        if (part)
            title.append(*part);
    QLabel* head = label(title.join(QStringLiteral(" · ")), Text::callout, Tone::secondary);
    head->setFont(font(Text::callout, true));
    block->addWidget(head);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    int row = 0;
    const bool late = overdue(sale) && !veiled;
    for (const LensPresenter::CardLine& line : LensPresenter::card(sale, veiled)) {
        grid->addWidget(label(line.label, Text::callout, Tone::secondary), row, 0, Qt::AlignLeft);
        QLabel* value = late && line.label == QLatin1String("Overdue")
                            ? label(line.value, Text::callout, TovoInk::terracotta())
                            : label(line.value, Text::callout);
        grid->addWidget(value, row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    block->addLayout(grid);
    return block;
}

} // namespace SaleBlock
