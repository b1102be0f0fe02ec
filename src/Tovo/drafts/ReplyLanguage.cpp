#include "Tovo/drafts/ReplyLanguage.h"

#include <QRegularExpression>

namespace ReplyLanguage {

namespace {

// clang-format off
const QStringList kWords = {
    "kifak", "kifik", "shou", "chou", "yalla", "habibi", "ktir", "kteer", "tayeb", "mni7",
    "inshallah", "nshalla", "ma3ak", "ma3ik", "lesh", "leh", "baddi", "bade", "hala2", "halla2",
};
// clang-format on

bool counts(const QString& word)
{
    static const QRegularExpression ordinal(QStringLiteral("^\\d+(st|nd|rd|th)$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (ordinal.match(word).hasMatch())
        return false;
    if (kWords.contains(word))
        return true;
    bool digit = false;
    bool letter = false;
    for (const QChar c : word) {
        digit = digit || QStringLiteral("2356789").contains(c);
        letter = letter || c.isLetter();
    }
    return digit && letter && word.size() > 2;
}

bool arabicScript(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

} // namespace

bool isArabizi(const QString& text)
{
    static const QRegularExpression gaps(QStringLiteral("[^\\p{L}\\p{N}]+"));
    int n = 0;
    for (const QString& word : text.toLower().split(gaps, Qt::SkipEmptyParts)) {
        if (counts(word) && ++n >= 2)
            return true;
    }
    return false;
}

QStringList registers(const QString& text, const std::optional<QString>& detected)
{
    QString buyer;
    if (arabicScript(text) || isArabizi(text))
        buyer = QStringLiteral("ar");
    else if (detected == u"fr")
        buyer = QStringLiteral("fr");
    if (buyer.isEmpty() || buyer == u"en")
        return {QStringLiteral("en")};
    return {buyer, QStringLiteral("en")};
}

} // namespace ReplyLanguage
