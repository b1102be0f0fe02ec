#pragma once

#include "Tovo/health/Git.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A repository of the test's own, reached through file://, with commits that
// touch the deploy paths.
class LocalRepo : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(git({"init", "--bare", "-b", "main", bare()}), 0);
        ASSERT_EQ(git({"-C", bare(), "config", "uploadpack.allowFilter", "true"}), 0);
        ASSERT_EQ(git({"clone", bare(), work()}), 0);
    }

    int git(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("/usr/bin/git", QStringList{"-c", "user.name=t", "-c", "user.email=t@t", "-c",
                                            "protocol.file.allow=always"} +
                                    args);
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            ADD_FAILURE() << p.readAll().toStdString();
        return p.exitCode();
    }

    void commit(const QStringList& paths)
    {
        for (const QString& path : paths) {
            const QString file = work() + "/" + path;
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("change\n");
        }
        ASSERT_EQ(git({"-C", work(), "add", "-A"}), 0);
        ASSERT_EQ(git({"-C", work(), "commit", "-q", "-m", "change"}), 0);
        ASSERT_EQ(git({"-C", work(), "push", "-q", "origin", "HEAD:main"}), 0);
    }

    QString lastCommit()
    {
        QProcess p;
        p.start("/usr/bin/git", {"-C", work(), "rev-parse", "HEAD"});
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAll()).trimmed();
    }

    QString bare() const { return dir.filePath("origin.git"); }
    QString work() const { return dir.filePath("work"); }
    QString mirror() const { return dir.filePath("cache/repo.git"); }
    QString url() const { return "file://" + bare(); }

    Git::Tools tools{.schemes = {"https", "ssh", "file"}};
    QTemporaryDir dir;
};
