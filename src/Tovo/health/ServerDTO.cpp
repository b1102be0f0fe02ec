#include "Tovo/health/ServerDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

JobDTO JobDTO::read(const Json& o)
{
    return {required<QString>(o, "job"),    optional<QString>(o, "label"),
            optional<QString>(o, "where"),  required<QString>(o, "state"),
            optional<QString>(o, "lastAt"), optional<QString>(o, "lastLine")};
}

BeatsDTO BeatsDTO::read(const Json& o)
{
    return {required<QList<JobDTO>>(o, "jobs")};
}

std::optional<BeatsDTO> BeatsDTO::fromJson(const Json& value)
{
    return decode<BeatsDTO>(value);
}

ServiceDTO ServiceDTO::read(const Json& o)
{
    return {optional<bool>(o, "configured"), optional<bool>(o, "reachable"),
            optional<QString>(o, "commit"), optional<QString>(o, "reason")};
}

DeployDTO::Kesh DeployDTO::Kesh::read(const Json& o)
{
    return {optional<QString>(o, "commit")};
}

DeployDTO::App DeployDTO::App::read(const Json& o)
{
    return {optional<QString>(o, "commit"), optional<bool>(o, "ok"), optional<QString>(o, "line")};
}

DeployDTO DeployDTO::read(const Json& o)
{
    return {optional<Kesh>(o, "kesh"), optional<App>(o, "app"),
            optional<ServiceDTO>(o, "assistant"), optional<ServiceDTO>(o, "clients")};
}

std::optional<DeployDTO> DeployDTO::fromJson(const Json& value)
{
    return decode<DeployDTO>(value);
}
