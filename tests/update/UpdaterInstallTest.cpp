#include "update/UpdaterInstall.h"

#include "base/Defaults.h"
#include "pills/TovoPills.h"
#include "platform/HttpClient.h"
#include "platform/files/FileOps.h"
#include "platform/files/InstallRoot.h"
#include "support/TlsServer.h"
#include "support/Until.h"
#include "update/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>

namespace {

constexpr qint64 kRunning = 2610091529;

// An Ed25519 key made for the test.
struct Key
{
    std::shared_ptr<EVP_PKEY> key;
    static Key make()
    {
        return {std::shared_ptr<EVP_PKEY>(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                          &EVP_PKEY_free)};
    }
    QString publicBase64() const
    {
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key.get(), raw, &size);
        return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(raw), 32).toBase64());
    }
    QByteArray sign(const QByteArray& data) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        QByteArray sig(64, 0);
        size_t size = 64;
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()),
                       size_t(data.size()));
        return sig;
    }
};

// One archive entry: a name, a Unix mode with its type, and what it holds.
struct Item
{
    QByteArray name;
    mode_t mode = S_IFREG | 0644;
    QByteArray body;
};

QByteArray bundleJson(qint64 build, const char* exe = "ombry",
                      const char* id = "com.pendrel.tamrish")
{
    return QStringLiteral(R"({"CFBundleIdentifier":"%1","CFBundleExecutable":"%2",)"
                          R"("CFBundleShortVersionString":"2026.10.9","CFBundleVersion":"%3"})")
        .arg(QLatin1String(id), QLatin1String(exe))
        .arg(build)
        .toUtf8();
}

// The items of a good release: a folder, the executable, a file in a sub-folder.
std::vector<Item> release(qint64 build = kRunning + 1)
{
    return {{"Ombry/", S_IFDIR | 0755, {}},
            {"Ombry/bundle.json", S_IFREG | 0644, bundleJson(build)},
            {"Ombry/ombry", S_IFREG | 0755, "#!/bin/sh\necho new\n"},
            {"Ombry/lib/", S_IFDIR | 0755, {}},
            {"Ombry/lib/data.txt", S_IFREG | 0644, "new data"}};
}

QByteArray zipOf(const std::vector<Item>& items)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const Item& i : items) {
        zip_int64_t index = -1;
        if (S_ISDIR(i.mode)) {
            index = zip_dir_add(z, i.name.chopped(i.name.endsWith('/') ? 1 : 0).constData(), 0);
        } else {
            zip_source_t* s =
                zip_source_buffer(z, i.body.constData(), zip_uint64_t(i.body.size()), 0);
            index = zip_file_add(z, i.name.constData(), s, 0);
        }
        if (index >= 0)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(i.mode) << 16);
        else
            ADD_FAILURE() << "the archive refused " << i.name.constData();
    }
    zip_close(z);
    QFile f(QFile::decodeName(path));
    f.open(QIODevice::ReadOnly);
    // the archive library keeps names unique: a '#' becomes a '.' afterwards, in the local
    // and the central header alike, to repeat a name
    return f.readAll().replace("data#txt", "data.txt");
}

// Every path under `folder` with its kind, mode and content.
QByteArray treeHash(const QString& folder)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString& p : paths) {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(p).constData(), &st);
        h.addData(p.toUtf8());
        h.addData(QByteArray::number(st.st_mode));
        QFile f(p);
        if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return h.result();
}

class UpdaterInstall : public testing::Test
{
protected:
    UpdaterInstall()
    {
        root = parent.filePath(QStringLiteral("Ombry"));
        QDir().mkpath(root + QStringLiteral("/lib"));
        write(QStringLiteral("bundle.json"), bundleJson(kRunning), 0644);
        write(QStringLiteral("ombry"), "#!/bin/sh\necho old\n", 0755);
        write(QStringLiteral("old-only.txt"), "old", 0644);
        server.answer("/version.json",
                      {.body = R"({"version":"2026.10.9","build":2610091530,)"
                               R"("zip":"/download/Ombry.zip","dmg":"/download/Ombry.zip"})"});
        pills.onShow = [this](const PillContent& c) { lines << std::get<NotePill>(c).line; };
        renew();
    }
    ~UpdaterInstall() override { FileOps::setExchangeCall({}); }

    // A fresh updater, as after a launch.
    void renew()
    {
        updater = std::make_unique<Updater>(Updater::Setup{
            .trust = {server.url(QString()).toString(), publicKey},
            .http = &client,
            .defaults = defaults.get(),
            .pills = &pills,
            .root = root,
            .currentBuild = kRunning,
            .launch =
                [this](const QString& program, const QStringList& args,
                       const QProcessEnvironment& env) {
                    launched.push_back({program, args, env});
                    return true;
                },
            .quit = [this] { ++quits; },
        });
    }

    void write(const QString& name, const QByteArray& body, int mode)
    {
        QFile f(root + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(body);
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), mode_t(mode));
    }

    void serve(const QByteArray& archive, std::optional<QByteArray> signature)
    {
        server.answer("/download/Ombry.zip", {.body = archive});
        if (signature)
            server.answer("/download/Ombry.zip.sig", {.body = *signature});
        else
            server.answer("/download/Ombry.zip.sig", {.status = 404});
    }

    // Looks, then installs; the phase the install ended in.
    Updater::Phase install()
    {
        updater->check();
        EXPECT_TRUE(until([&] { return !updater->busy(); }));
        EXPECT_TRUE(updater->available());
        EXPECT_TRUE(updater->canReplace());
        updater->update();
        EXPECT_TRUE(until([&] { return !updater->busy() || quits > 0; }, 60000));
        return updater->phase();
    }

    QStringList staging() const
    {
        return QDir(parent.path())
            .entryList({QStringLiteral(".ombry-update-*")}, QDir::AllEntries | QDir::Hidden);
    }

    struct Launch
    {
        QString program;
        QStringList args;
        QProcessEnvironment env;
    };

    QTemporaryDir parent;
    QString root;
    Key key = Key::make();
    QString publicKey = key.publicBase64();
    TlsServer server;
    HttpClient client{server.identity().clientTrust()};
    std::unique_ptr<Defaults> defaults = Defaults::inMemory();
    TovoPills pills;
    std::vector<Launch> launched;
    int quits = 0;
    QStringList lines; // the second lines of the pills offered
    std::unique_ptr<Updater> updater;
};

TEST_F(UpdaterInstall, ASignedNewerArchiveSwapsInAndRelaunches)
{
    qputenv("BRISEL_SELFTEST", "1");
    const QByteArray archive = zipOf(release());
    serve(archive, key.sign(archive));
    const Updater::Phase phase = install();
    qunsetenv("BRISEL_SELFTEST");

    EXPECT_EQ(phase.kind, Updater::Phase::Kind::installing) << phase.sentence.toStdString();
    QFile bundle(root + QStringLiteral("/bundle.json"));
    ASSERT_TRUE(bundle.open(QIODevice::ReadOnly));
    EXPECT_EQ(bundle.readAll(), bundleJson(kRunning + 1));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/old-only.txt")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/lib/data.txt")));
    EXPECT_EQ(staging(), QStringList());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(root + QStringLiteral("/ombry")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(launched[0].args,
              (QStringList{QStringLiteral("-c"), Updater::relaunchScript(), QStringLiteral("sh"),
                           QString::number(::getpid()), root + QStringLiteral("/ombry")}));
    for (const char* mode :
         {"BRISEL_SELFTEST", "BRISEL_SNAPSHOT", "BRISEL_TOVO_CLI", "BRISEL_TOVO_SNAPSHOT"})
        EXPECT_FALSE(launched[0].env.contains(QString::fromLatin1(mode))) << mode;
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("Click to update")) << "an install root may be replaced";
}

// Runs a program to its end; its standard output, or none when it failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST_F(UpdaterInstall, TheReleaseToolsOutputInstalls)
{
    QTemporaryDir work;
    const QString keyFile = work.filePath(QStringLiteral("release.pem"));
    ASSERT_TRUE(runTool(QStringLiteral("openssl"),
                        {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                         QStringLiteral("ed25519"), QStringLiteral("-out"), keyFile}));
    const auto der =
        runTool(QStringLiteral("openssl"),
                {QStringLiteral("pkey"), QStringLiteral("-in"), keyFile, QStringLiteral("-pubout"),
                 QStringLiteral("-outform"), QStringLiteral("DER")});
    ASSERT_TRUE(der);
    publicKey = QString::fromLatin1(der->right(32).toBase64());
    renew();

    const QString release = work.filePath(QStringLiteral("Ombry"));
    QDir().mkpath(release + QStringLiteral("/lib"));
    {
        QFile exe(release + QStringLiteral("/ombry"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\necho released\n");
        QFile data(release + QStringLiteral("/lib/data.txt"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write("released data");
    }
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(
        runTool(QStringLiteral(OMBRY_RELEASE_TOOL),
                {release, keyFile, out, QStringLiteral("--version"), QStringLiteral("2026.10.9"),
                 QStringLiteral("--build"), QString::number(kRunning + 1)}));
    const QByteArray feed = readAll(out + QStringLiteral("/version.json"));
    const auto info = UpdateRules::parse(feed, server.url(QString()).toString());
    ASSERT_TRUE(info) << feed.toStdString();
    EXPECT_EQ(info->build, kRunning + 1);
    EXPECT_EQ(info->zip, info->dmg);
    const QString zip = out + u'/' + QFileInfo(info->zip).fileName();
    server.answer("/version.json", {.body = feed});
    server.answer(info->zip.toUtf8(), {.body = readAll(zip)});
    server.answer(info->zip.toUtf8() + ".sig", {.body = readAll(zip + QStringLiteral(".sig"))});

    EXPECT_EQ(install().kind, Updater::Phase::Kind::installing)
        << updater->phase().sentence.toStdString();
    EXPECT_EQ(readAll(root + QStringLiteral("/lib/data.txt")), "released data");
    const auto bundle = InstallRoot::read(root);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->version, QString::number(kRunning + 1));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/bundle.json.sig")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/old-only.txt")));
}

TEST_F(UpdaterInstall, FilesBeforeTheirFoldersAndAFolderAfterItsFilesUnpack)
{
    const QByteArray archive =
        zipOf({{"Ombry/lib/deep/x.txt", S_IFREG | 0644, "x"},
               {"Ombry/bundle.json", S_IFREG | 0644, bundleJson(kRunning + 1)},
               {"Ombry/ombry", S_IFREG | 0755, "new"},
               {"Ombry/lib/", S_IFDIR | 0755, {}},
               {"Ombry/", S_IFDIR | 0755, {}}});
    serve(archive, key.sign(archive));
    EXPECT_EQ(install().kind, Updater::Phase::Kind::installing)
        << updater->phase().sentence.toStdString();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/lib/deep/x.txt")));
}

struct Refused
{
    const char* name;
    std::function<std::vector<Item>()> items;
    QString sentence;
    // what is served: by default the archive and its own signature
    std::function<std::optional<QByteArray>(const Key&, QByteArray& archive)> signature;
};

std::vector<Item> with(std::vector<Item> items, const Item& extra)
{
    items.push_back(extra);
    return items;
}

TEST_F(UpdaterInstall, AnythingButASoundSignedNewerArchiveChangesNothing)
{
    using namespace UpdateInstall;
    const Key other = Key::make();
    const Refused cases[] = {
        {"one_flipped_byte", [] { return release(); }, notSigned(),
         [](const Key& k, QByteArray& a) {
             const QByteArray sig = k.sign(a);
             a[a.size() / 2] = char(a[a.size() / 2] ^ 0x01);
             return std::optional(sig);
         }},
        {"another_key", [] { return release(); }, notSigned(),
         [&other](const Key&, QByteArray& a) { return std::optional(other.sign(a)); }},
        {"no_signature", [] { return release(); }, notSigned(),
         [](const Key&, QByteArray&) { return std::optional<QByteArray>(); }},
        {"signature_of_63_bytes", [] { return release(); }, notSigned(),
         [](const Key& k, QByteArray& a) { return std::optional(k.sign(a).left(63)); }},
        {"the_running_build", [] { return release(kRunning); }, notNewer(), {}},
        {"another_identifier",
         [] {
             auto items = release();
             items[1].body = bundleJson(kRunning + 1, "ombry", "com.example.other");
             return items;
         },
         notSigned(),
         {}},
        {"climbing_name",
         [] {
             return with(release(), {"Ombry/../x", S_IFREG | 0644, "x"});
         },
         wouldNotUnpack(),
         {}},
        {"absolute_name",
         [] {
             return with(release(), {"/etc/x", S_IFREG | 0644, "x"});
         },
         wouldNotUnpack(),
         {}},
        {"symbolic_link",
         [] {
             return with(release(), {"Ombry/link", S_IFLNK | 0777, "/etc"});
         },
         wouldNotUnpack(),
         {}},
        {"device_node",
         [] {
             return with(release(), {"Ombry/dev", S_IFCHR | 0644, {}});
         },
         wouldNotUnpack(),
         {}},
        {"repeated_file",
         [] {
             return with(release(), {"Ombry/lib/data#txt", S_IFREG | 0644, "again"});
         },
         wouldNotUnpack(),
         {}},
        {"file_and_folder_of_one_name",
         [] {
             return with(release(), {"Ombry/lib/data.txt/", S_IFDIR | 0755, {}});
         },
         wouldNotUnpack(),
         {}},
        {"outside_the_top_folder",
         [] {
             return with(release(), {"Other/x", S_IFREG | 0644, "x"});
         },
         wouldNotUnpack(),
         {}},
        {"no_bundle_json",
         [] {
             auto items = release();
             items.erase(items.begin() + 1);
             return items;
         },
         noFolder(),
         {}},
        {"executable_without_its_bit",
         [] {
             auto items = release();
             items[2].mode = S_IFREG | 0644;
             return items;
         },
         wouldNotUnpack(),
         {}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        const QByteArray before = treeHash(parent.path());
        QByteArray archive = zipOf(c.items());
        const auto sig = c.signature ? c.signature(key, archive) : std::optional(key.sign(archive));
        serve(archive, sig);
        const Updater::Phase phase = install();
        EXPECT_EQ(phase, Updater::Phase::failed(c.sentence)) << phase.sentence.toStdString();
        EXPECT_EQ(treeHash(parent.path()), before) << "the root and its parent are as they were";
        EXPECT_TRUE(launched.empty());
    }
}

TEST_F(UpdaterInstall, AnExchangeTheFileSystemRefusesLeavesTheOldRoot)
{
    FileOps::setExchangeCall([](const char*, const char*) {
        errno = EINVAL;
        return -1;
    });
    const QByteArray before = treeHash(parent.path());
    const QByteArray archive = zipOf(release());
    serve(archive, key.sign(archive));
    EXPECT_EQ(install(), Updater::Phase::failed(UpdateInstall::notReplaced(EINVAL)));
    EXPECT_EQ(treeHash(parent.path()), before);
}

TEST_F(UpdaterInstall, AnArchiveTrickledPastItsDeadlineDidNotFinishAndChangesNothing)
{
    const QByteArray before = treeHash(parent.path());
    const QByteArray archive = zipOf(release());
    server.answer("/download/Ombry.zip", {.body = archive, .trickleMs = 1000});
    server.answer("/download/Ombry.zip.sig", {.body = key.sign(archive)});
    QObject context;
    std::optional<std::optional<QString>> failure;
    UpdateInstall::run({.zip = server.url(QStringLiteral("/download/Ombry.zip")),
                        .root = root,
                        .current = kRunning,
                        .publicKey = publicKey,
                        .host = QStringLiteral("127.0.0.1"),
                        .http = &client,
                        .archiveDeadline = 2},
                       &context, [&failure](const std::optional<QString>& f) { failure = f; });
    // the archive alone would take minutes at a byte a second
    ASSERT_TRUE(until([&failure] { return failure.has_value(); }, 30000));
    EXPECT_EQ(*failure, std::optional(UpdateInstall::notFinished()));
    EXPECT_LT(server.bodyBytesSent, archive.size());
    EXPECT_EQ(treeHash(parent.path()), before);
}

TEST_F(UpdaterInstall, TheRelaunchScriptStartsTheProgramOnlyOnceTheOldOneHasGone)
{
    QTemporaryDir work;
    // a path that a shell would split, unquote or run if it were spliced into the script
    const QString folder = work.filePath(QStringLiteral("a b'c$(touch spliced)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/stand in");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // says whether the old process was still there when it started
        f.write("#!/bin/sh\nif /bin/kill -0 \"$OLD\" 2>/dev/null; then w=alive; else w=gone; fi\n"
                "echo $w > \"$(dirname \"$0\")/started\"\n");
    }
    ::chmod(QFile::encodeName(program).constData(), 0755);

    QProcess old;
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(old.waitForStarted());
    const QString pid = QString::number(old.processId());

    QProcess script;
    script.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OLD"), pid);
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Updater::relaunchScript(),
                                             QStringLiteral("sh"), pid, program});
    ASSERT_TRUE(script.waitForStarted());
    // the script has had time to start the program if it did not wait
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/started")));
    old.kill();
    ASSERT_TRUE(old.waitForFinished());
    ASSERT_TRUE(script.waitForFinished(30000));
    QFile started(folder + QStringLiteral("/started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), "gone\n");
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("spliced"))));
}

} // namespace
