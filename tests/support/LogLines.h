#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

// The lines with the tag `tag` ("[mic]") that `body` printed on standard output.
inline QStringList linesPrinted(const char* tag, const std::function<void()>& body)
{
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    QStringList lines;
    for (const QString& l : QString::fromStdString(testing::internal::GetCapturedStdout())
                                .split(u'\n', Qt::SkipEmptyParts))
        if (l.startsWith(QLatin1String(tag)))
            lines << l;
    return lines;
}
