/*
 * Keeps one generator, made on first call, whose sequence all callers share.
 */
#include "platform/Random.h"

namespace orbel {

RandomSource& gRandom() {
    static RandomSource source;
    return source;
}

} // namespace orbel
