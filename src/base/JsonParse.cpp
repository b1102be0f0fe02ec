#include "base/JsonParse.h"

namespace JsonParse {

std::optional<nlohmann::ordered_json> parse(QByteArrayView text)
{
    using Json = nlohmann::ordered_json;
    bool tooDeep = false;
    // depth counts the containers already open; the parser itself keeps no
    // call stack, so it walks any nesting and only the result is refused
    const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            tooDeep = tooDeep || depth >= maxDepth;
        return !tooDeep;
    };
    Json document = Json::parse(text.begin(), text.end(), limit, false);
    if (tooDeep || document.is_discarded())
        return std::nullopt;
    return document;
}

} // namespace JsonParse
