#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <optional>

// Reading JSON that a service sent. A document is built only up to a nesting depth: deeper
// nesting costs memory out of all proportion to the text (two million "[" make a couple of
// hundred megabytes of empty arrays), and copying, writing and destroying such a document
// recurse as deep as it goes.
namespace boundedjson {

// Deeper than any document the services send, as in the realtime protocol.
inline constexpr int kMaxNestingDepth = 32;

// The document of `utf8`, or nothing when it nests deeper than `maxDepth`. Text that is not JSON
// throws nlohmann's parse_error, as the library's own parser does.
std::optional<nlohmann::ordered_json> parse(const QByteArray& utf8,
                                            int maxDepth = kMaxNestingDepth);

} // namespace boundedjson
