#pragma once

#include "base/ServerMoney.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/who: whom a name, dov, phone number or receipt belongs to.
// Every field may be missing.
struct WhoDTO
{
    struct Named
    {
        std::optional<QString> id;
        std::optional<QString> name;

        static Named read(const nlohmann::ordered_json& object);
        bool operator==(const Named&) const = default;
    };

    struct Late
    {
        std::optional<ServerMoney> amount;
        std::optional<qint64> days; // days late

        static Late read(const nlohmann::ordered_json& object);
        bool operator==(const Late&) const = default;
    };

    struct Next
    {
        std::optional<QString> date; // of the next payment due
        std::optional<ServerMoney> remaining;

        static Next read(const nlohmann::ordered_json& object);
        bool operator==(const Next&) const = default;
    };

    struct LastPay
    {
        std::optional<QString> date;
        std::optional<ServerMoney> amount;
        std::optional<QString> receiptNo;

        static LastPay read(const nlohmann::ordered_json& object);
        bool operator==(const LastPay&) const = default;
    };

    struct Sale
    {
        std::optional<QString> saleId;
        std::optional<QString> unit;
        std::optional<QString> project;
        std::optional<ServerMoney> price;
        std::optional<ServerMoney> paid;
        std::optional<ServerMoney> balance; // what remains to be paid
        std::optional<Late> overdue;
        std::optional<Next> nextDue;
        std::optional<LastPay> lastPayment;

        static Sale read(const nlohmann::ordered_json& object);
        bool operator==(const Sale&) const = default;
    };

    struct Candidate
    {
        std::optional<QString> clientId;
        std::optional<QString> name;
        std::optional<QStringList> units;

        static Candidate read(const nlohmann::ordered_json& object);
        bool operator==(const Candidate&) const = default;
    };

    struct UnitOnly // a unit that matched without a sale
    {
        std::optional<QString> unit;
        std::optional<QString> project;
        std::optional<QString> status; // the unit's sales status
        std::optional<ServerMoney> price;

        static UnitOnly read(const nlohmann::ordered_json& object);
        bool operator==(const UnitOnly&) const = default;
    };

    struct Links
    {
        std::optional<QString> dossier; // an anchor in the web app: "#dossier/<id>"

        static Links read(const nlohmann::ordered_json& object);
        bool operator==(const Links&) const = default;
    };

    std::optional<QString> q;     // the query as the server returns it
    std::optional<QString> kind;  // "dov", "phone", "receipt" or "name"
    std::optional<QString> match; // "client", "many", "unit"...
    std::optional<Named> client;
    std::optional<QList<Sale>> sales;
    std::optional<QList<Candidate>> candidates; // when the query is not unique
    std::optional<qint64> more;
    std::optional<UnitOnly> unitOnly;
    std::optional<Links> links;

    static WhoDTO read(const nlohmann::ordered_json& object);
    static std::optional<WhoDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const WhoDTO&) const = default;
};
