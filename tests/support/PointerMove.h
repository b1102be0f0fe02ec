#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// Moves the pointer through XTest, an input event of the user's for the X
// server. Two places, so the pointer moves wherever an earlier test left it.
inline void movePointer()
{
    QProcess move;
    move.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("17"), QStringLiteral("23"),
                QStringLiteral("mousemove"), QStringLiteral("18"), QStringLiteral("24")});
    ASSERT_TRUE(move.waitForFinished(10000));
    ASSERT_EQ(move.exitCode(), 0);
}
