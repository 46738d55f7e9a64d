#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Reading the fields of a record object sent by the game service. A missing or null key gives
// nothing; a present value of another JSON type throws nlohmann's type_error. Integers accept any
// number and truncate it.
namespace JsonRecordFields {

using Json = nlohmann::ordered_json;

const Json* present(const Json& object, const char* key);

std::optional<QString> string(const Json& object, const char* key);
std::optional<int> integer(const Json& object, const char* key);
std::optional<double> real(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);

// Checks the type of a key whose value is not kept.
void expectString(const Json& object, const char* key);
void expectNumber(const Json& object, const char* key);
void expectBoolean(const Json& object, const char* key);

} // namespace JsonRecordFields
