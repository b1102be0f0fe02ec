#include "Desk/lane/HookFile.h"

#include "base/JsonParse.h"

namespace {

using Json = nlohmann::ordered_json;

// An optional key: absent or null gives none; `ok` drops to false on a wrong type.
const Json* optionalKey(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool optionalText(const Json& object, const char* key, std::optional<QString>& out)
{
    const Json* value = optionalKey(object, key);
    if (!value)
        return true;
    if (!value->is_string())
        return false;
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

bool requiredText(const Json& object, const char* key, QString& out)
{
    std::optional<QString> text;
    if (!optionalText(object, key, text) || !text)
        return false;
    out = *text;
    return true;
}

} // namespace

std::optional<HookFile> HookFile::decode(QByteArrayView json)
{
    const std::optional<Json> doc = JsonParse::parse(json);
    if (!doc || !doc->is_object())
        return std::nullopt;
    HookFile file;
    if (!optionalText(*doc, "term", file.term))
        return std::nullopt;
    if (const Json* at = optionalKey(*doc, "at")) {
        if (!at->is_number())
            return std::nullopt;
        file.at = at->get<double>();
    }
    const auto event = doc->find("event");
    if (event == doc->end() || !event->is_object())
        return std::nullopt;
    Event& e = file.event;
    if (!requiredText(*event, "session_id", e.session_id) ||
        !requiredText(*event, "hook_event_name", e.hook_event_name) ||
        !optionalText(*event, "cwd", e.cwd) || !optionalText(*event, "message", e.message) ||
        !optionalText(*event, "tool_name", e.tool_name))
        return std::nullopt;
    return file;
}
