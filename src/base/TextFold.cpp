#include "base/TextFold.h"

namespace TextFold {

QString fold(const QString& text, Form form)
{
    const QString decomposed = text.normalized(
        form == Form::compatibility ? QString::NormalizationForm_KD : QString::NormalizationForm_D);
    const QString folded = decomposed.toCaseFolded();
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out;
}

} // namespace TextFold
