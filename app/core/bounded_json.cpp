/*
 * Parses JSON text through nlohmann's SAX interface into an ordered document while counting how
 * deep objects and arrays nest. The builder forwards each event to the library's own DOM builder.
 * On an opening bracket past the limit it refuses the event, which stops the parse. parse() then
 * discards the partly built document and returns nothing.
 */
#include "core/bounded_json.h"

namespace {

using Json = nlohmann::ordered_json;

// The library's DOM builder, giving up as soon as the nesting goes deeper than allowed.
class DepthLimitedBuilder {
public:
    // The second argument lets the inner builder throw parse errors, so malformed text raises an
    // exception instead of returning false.
    DepthLimitedBuilder(Json& result, int maxDepth) : m_dom(result, true), m_maxDepth(maxDepth) {}

    bool tooDeep() const { return m_tooDeep; }

    bool null() { return m_dom.null(); }
    bool boolean(bool value) { return m_dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return m_dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return m_dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return m_dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return m_dom.string(value); }
    bool binary(Json::binary_t& value) { return m_dom.binary(value); }
    bool key(Json::string_t& value) { return m_dom.key(value); }
    // The depth is checked before the object is built, so an over-deep level is never allocated.
    bool start_object(std::size_t size) { return enter() && m_dom.start_object(size); }
    bool end_object() {
        // This keeps the depth equal to the number of containers that are still open.
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t size) { return enter() && m_dom.start_array(size); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    // A template, so that the library's builder throws the error as its own type.
    template <typename Error>
    bool parse_error(std::size_t position, const std::string& token, const Error& error) {
        return m_dom.parse_error(position, token, error);
    }

private:
    // With a limit of 32, the 33rd nested "[" raises the depth to 33, sets the flag and returns
    // false. That stops sax_parse at once.
    bool enter() {
        if (++m_depth <= m_maxDepth) return true;
        m_tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    int m_maxDepth;
    int m_depth = 0;
    bool m_tooDeep = false;
};

} // namespace

std::optional<Json> boundedjson::parse(const QByteArray& utf8, int maxDepth) {
    Json result;
    DepthLimitedBuilder builder(result, maxDepth);
    const bool complete =
        Json::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &builder);
    // A stopped parse leaves `result` half built, so it is dropped. The flag also marks a depth
    // refusal even if the parser reported completion.
    if (!complete || builder.tooDeep()) return std::nullopt;
    return result;
}
