/*
 * Limits a requested bot level to the engine's range, 1 to 7.
 */
#include "services/analysis_engine_types.h"

#include <algorithm>

int clampSkillLevel(int level) {
    return std::clamp(level, 1, 7);
}
