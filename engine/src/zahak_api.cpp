#include "zahak.h"

// The search is not built yet: every call reports that the engine cannot play.
namespace {
constexpr int32_t kNotAvailable = -100;
}

int32_t ZahakSetPosition(const char*) {
    return kNotAvailable;
}

int32_t ZahakBestMoveAtLevel(int32_t, int64_t, char*, int32_t, int16_t*) {
    return kNotAvailable;
}
