#pragma once

#include "Tovo/PostRig.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/sales/SlipModel.h"
#include "support/Until.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

inline const QStringList kDollarSlip = {"Ordering customer: Nadia Kerr",
                                        "Beneficiary: Pseudo Builders", "Amount: USD 12,500.00",
                                        "Value date: 13/04/2026", "Ref: FT26281ABC12"};

// The model over a signed-in hub and the recording transport; the slip's
// lines, the veil and the browser are the test's.
struct SlipRig
{
    PostRig post;
    QTemporaryDir dir;
    std::map<QString, QStringList> lines; // file name → what the reader finds
    std::map<QString, std::shared_ptr<QPromise<QStringList>>> held; // answered by the test
    bool sharing = false;
    QList<QUrl> opened;
    std::unique_ptr<SlipModel> model;

    explicit SlipRig(const QStringList& features = {"slip", "file"})
    {
        post.hub->setFeatures(features);
        SlipModel::Services services;
        services.hub = post.hub.get();
        services.lines = [this](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            if (const auto it = held.find(name); it != held.end())
                return it->second->future();
            const auto it = lines.find(name);
            return QtFuture::makeReadyFuture(it == lines.end() ? QStringList() : it->second);
        };
        services.sharing = [this] { return sharing; };
        services.open = [this](const QUrl& url) { opened.append(url); };
        services.webURL = [](const QString& path) {
            return std::optional(QUrl(QStringLiteral("http://kesh.test/") + path));
        };
        model = std::make_unique<SlipModel>(services);
    }

    QUrl file(const QString& name, const QByteArray& bytes = "slip bytes")
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    }

    bool wait(const QFuture<void>& future)
    {
        return until([&] { return future.isFinished(); });
    }

    QUrl loadSlip(const QStringList& read, const QString& name = "slip.png")
    {
        lines[name] = read;
        const QUrl url = file(name);
        EXPECT_TRUE(wait(model->load(url)));
        return url;
    }

    QStringList sentKeys() const
    {
        QStringList keys;
        for (const HTTPRequest& r : post.recorder->sent())
            keys << r.method + u' ' + r.path;
        return keys;
    }

    std::optional<HTTPRequest> sent(const char* path) const
    {
        for (const HTTPRequest& r : post.recorder->sent())
            if (r.path == QLatin1String(path))
                return r;
        return std::nullopt;
    }
};
