#include "generator/PutSteps.h"

#include "generator/MovementProcedure.h"

namespace orbel {

void MakePutSteps(MovementContext& context) {
    (void)context;
}

} // namespace orbel
