#include "Tovo/connection/WhoDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

WhoDTO::Named WhoDTO::Named::read(const Json& o)
{
    return {optional<QString>(o, "id"), optional<QString>(o, "name")};
}

WhoDTO::Late WhoDTO::Late::read(const Json& o)
{
    return {optional<ServerMoney>(o, "amount"), optional<qint64>(o, "days")};
}

WhoDTO::Next WhoDTO::Next::read(const Json& o)
{
    return {optional<QString>(o, "date"), optional<ServerMoney>(o, "remaining")};
}

WhoDTO::LastPay WhoDTO::LastPay::read(const Json& o)
{
    return {optional<QString>(o, "date"), optional<ServerMoney>(o, "amount"),
            optional<QString>(o, "receiptNo")};
}

WhoDTO::Sale WhoDTO::Sale::read(const Json& o)
{
    return {optional<QString>(o, "saleId"),     optional<QString>(o, "unit"),
            optional<QString>(o, "project"),    optional<ServerMoney>(o, "price"),
            optional<ServerMoney>(o, "paid"),   optional<ServerMoney>(o, "balance"),
            optional<Late>(o, "overdue"),       optional<Next>(o, "nextDue"),
            optional<LastPay>(o, "lastPayment")};
}

WhoDTO::Candidate WhoDTO::Candidate::read(const Json& o)
{
    return {optional<QString>(o, "clientId"), optional<QString>(o, "name"),
            optional<QList<QString>>(o, "units")};
}

WhoDTO::UnitOnly WhoDTO::UnitOnly::read(const Json& o)
{
    return {optional<QString>(o, "unit"), optional<QString>(o, "project"),
            optional<QString>(o, "status"), optional<ServerMoney>(o, "price")};
}

WhoDTO::Links WhoDTO::Links::read(const Json& o)
{
    return {optional<QString>(o, "dossier")};
}

WhoDTO WhoDTO::read(const Json& o)
{
    return {optional<QString>(o, "q"),         optional<QString>(o, "kind"),
            optional<QString>(o, "match"),     optional<Named>(o, "client"),
            optional<QList<Sale>>(o, "sales"), optional<QList<Candidate>>(o, "candidates"),
            optional<qint64>(o, "more"),       optional<UnitOnly>(o, "unitOnly"),
            optional<Links>(o, "links")};
}

std::optional<WhoDTO> WhoDTO::fromJson(const Json& value)
{
    return decode<WhoDTO>(value);
}
