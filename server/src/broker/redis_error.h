#pragma once

#include <stdexcept>

// A Redis command that got no reply: the server could not be reached, the connection was lost or
// closed before the reply came, or the reply did not come in time. What the server did with the
// command is unknown then.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
