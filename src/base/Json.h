#pragma once

// The JSON library with its two document types compiled once, in Json.cpp,
// rather than again in every file that reads or writes JSON.
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template class nlohmann::basic_json<>;
extern template class nlohmann::detail::serializer<nlohmann::ordered_json>;
extern template class nlohmann::detail::serializer<nlohmann::json>;
