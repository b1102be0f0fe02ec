#include "Desk/lane/LaneMissionsDTO.h"

#include "base/Json.h"

namespace {

using Json = nlohmann::ordered_json;

// Absent or null: none. A value of another type clears `ok`.
std::optional<QString> text(const Json& object, const char* key, bool& ok)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string()) {
        ok = false;
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

std::optional<LaneMissionsDTO::Count> count(const Json& object, const char* key, bool& ok)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object()) {
        ok = false;
        return std::nullopt;
    }
    LaneMissionsDTO::Count out;
    const auto n = it->find("count");
    if (n != it->end() && !n->is_null()) {
        if (!n->is_number_integer()) {
            ok = false;
            return std::nullopt;
        }
        out.count = n->get<qint64>();
    }
    return out;
}

} // namespace

std::optional<LaneMissionsDTO> LaneMissionsDTO::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    bool ok = true;
    LaneMissionsDTO out;
    if (const auto it = json.find("running"); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            return std::nullopt;
        out.running =
            Running{text(*it, "id", ok), text(*it, "since", ok), text(*it, "timeoutAt", ok)};
    }
    out.queued = count(json, "queued", ok);
    out.drafts = count(json, "drafts", ok);
    const auto recent = json.find("recent");
    if (recent == json.end() || !recent->is_array())
        return std::nullopt;
    for (const Json& item : *recent) {
        if (!item.is_object())
            return std::nullopt;
        const std::optional<QString> id = text(item, "id", ok);
        if (!id)
            return std::nullopt;
        out.recent.push_back(Recent{*id, text(item, "title", ok), text(item, "status", ok),
                                    text(item, "finishedAt", ok)});
    }
    if (!ok)
        return std::nullopt;
    return out;
}
