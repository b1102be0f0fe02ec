#include "shelf/MissionDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

MissionDTO MissionDTO::read(const Json& o)
{
    return {required<QString>(o, "id"),       optional<QString>(o, "status"),
            optional<qint64>(o, "queueRank"), optional<QString>(o, "finishedAt"),
            optional<QString>(o, "error"),    optional<QString>(o, "lecture"),
            optional<QString>(o, "link")};
}

std::optional<MissionDTO> MissionDTO::fromJson(const Json& value)
{
    return decode<MissionDTO>(value);
}
