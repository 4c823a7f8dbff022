/*
 * Keeps one shared hooks object, built on the first call.
 */
#include "generator/GeneratorHooks.h"

namespace orbel {

GeneratorHooks& gGeneratorHooks() {
    static GeneratorHooks hooks;
    return hooks;
}

} // namespace orbel
