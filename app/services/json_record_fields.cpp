/*
 * Typed readers for fields of the service's JSON records. `present` filters out missing and null
 * keys. The typed readers take the value through nlohmann's get, so a mismatched type throws
 * there. integer reads through real and then truncates and clamps the number. The expect functions
 * read a value and throw it away, so only the type check matters.
 */
#include "services/json_record_fields.h"

#include <cmath>
#include <limits>

namespace JsonRecordFields {

const Json* present(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> string(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// Integer, unsigned and floating JSON numbers all come back as a double.
std::optional<double> real(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) value->get<double>(); // throws the type error
    return value->get<double>();
}

std::optional<int> integer(const Json& object, const char* key) {
    auto number = real(object, key);
    if (!number) return std::nullopt;
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. NaN fails the test below and
    // lands at the int minimum, and 3e9 becomes the int maximum.
    const double truncated = std::trunc(*number);
    // Out of range (or not finite) values clamp rather than overflow.
    if (!(truncated >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (truncated > double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(truncated);
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    return value->get<bool>();
}

void expectString(const Json& object, const char* key) {
    string(object, key);
}
void expectNumber(const Json& object, const char* key) {
    real(object, key);
}
void expectBoolean(const Json& object, const char* key) {
    boolean(object, key);
}

} // namespace JsonRecordFields
