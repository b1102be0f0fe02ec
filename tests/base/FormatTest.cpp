#include "base/Format.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

TEST(Format, ShortestReadsBackWithAFraction)
{
    struct Case
    {
        double value;
        const char* want;
    };
    const Case cases[] = {
        {2.0, "2.0"},
        {0.5, "0.5"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-3.0, "-3.0"},
        {80.0, "80.0"},
        {1.0 / 3, "0.3333333333333333"},
        {1e21, "1e+21"},
        {0.0, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(Format::shortest(c.value).toStdString(), c.want);
        EXPECT_EQ(Format::shortest(c.value).toDouble(), c.value);
    }
}

namespace {

// Puts the C numbers and the system's locale folder back, however the test ends.
struct NumericLocaleGuard
{
    ~NumericLocaleGuard()
    {
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    }
};

} // namespace

// The test builds its own decimal-comma locale: most machines have none installed.
TEST(Format, PrintfStyleIgnoresLocale)
{
    const QString sources = QStringLiteral("/usr/share/i18n/locales/de_DE");
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        GTEST_SKIP() << "localedef is missing (Debian package libc-bin)";
    if (!QFile::exists(sources))
        GTEST_SKIP() << sources.toStdString() << " is missing (Debian package locales)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess build;
    build.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                            QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!build.waitForFinished(120000)) {
        build.kill();
        build.waitForFinished(5000);
        FAIL() << "localedef did not finish within 120 s";
    }
    if (!QFile::exists(dir.filePath(QStringLiteral("de_DE.UTF-8/LC_NUMERIC"))))
        GTEST_SKIP() << "localedef could not make de_DE.UTF-8: "
                     << build.readAllStandardError().toStdString();

    const NumericLocaleGuard guard;
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the C library refused the locale localedef made";
    char viaC[16];
    std::snprintf(viaC, sizeof viaC, "%.1f", 1.5);
    ASSERT_STREQ(viaC, "1,5")
        << "the locale in force has no decimal comma: the test proves nothing";

    EXPECT_EQ(Format::str("%.1f", 1.5).toStdString(), "1.5");
    EXPECT_EQ(Format::str("%.1f ms, %+.3f", 12.26, 0.5).toStdString(), "12.3 ms, +0.500");
}
