#include "base/SelfTestSummary.h"

#include <QStringList>

namespace SelfTestSummary {
namespace {

bool lineEnd(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return; with a line feed after it, one end
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// The non-empty lines; CR LF makes one empty piece at most, which is dropped.
QStringList lines(const QString& output)
{
    QStringList out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= output.size(); ++i) {
        if (i < output.size() && !lineEnd(output.at(i)))
            continue;
        if (i > from)
            out.append(output.mid(from, i - from));
        from = i + 1;
    }
    return out;
}

bool failed(const QString& line)
{
    return line.startsWith(QLatin1String("FAIL ")) || line.startsWith(QLatin1String("FAIL\t"));
}

} // namespace

QString summary(const QString& output)
{
    const QStringList all = lines(output);
    int passed = 0;
    QStringList failures;
    QString verdict = QStringLiteral("No verdict (it stopped early)");
    for (const QString& line : all) {
        if (line.startsWith(QLatin1String("PASS")))
            ++passed;
        else if (failed(line))
            failures.append(line);
    }
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->startsWith(QLatin1String("SELFTEST"))) {
            verdict = *it;
            break;
        }
    }
    QString text = verdict + QStringLiteral(" · ") + QString::number(passed) +
                   QStringLiteral(" passed, ") + QString::number(failures.size()) +
                   QStringLiteral(" failed");
    if (!failures.isEmpty())
        text += QLatin1Char('\n') + failures.mid(0, kShownFailures).join(QLatin1Char('\n'));
    return text;
}

} // namespace SelfTestSummary
