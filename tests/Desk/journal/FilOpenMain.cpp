// Opens a journal file with the key the Secret Service holds for it and
// prints one line per row: kind, title and line, tab-separated. Exits 1 when
// the key or the file does not open.
#include "Desk/journal/FilRow.h"
#include "Desk/journal/FilVault.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const auto keychain = Keychain::createSystem();
    const Keychain::Lookup key = keychain->lookup(FilVault::kService, FilVault::kAccount);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (key.kind != Keychain::Lookup::Kind::found || !file.open(QIODevice::ReadOnly))
        return 1;
    const std::optional<QByteArray> plain = Crypto::aes256GcmOpen(key.secret, file.readAll());
    const std::optional<QList<FilRow>> rows = plain ? FilRow::decode(*plain) : std::nullopt;
    if (!rows)
        return 1;
    for (const FilRow& r : *rows)
        std::printf("%s\t%s\t%s\n", r.kind.toUtf8().constData(), r.title.toUtf8().constData(),
                    r.line.toUtf8().constData());
    return 0;
}
