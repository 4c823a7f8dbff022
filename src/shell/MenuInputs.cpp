/*
 * Keeps one shared event, constructed on the first call.
 */
#include "shell/MenuInputs.h"

namespace orbel {

Event<FrameInputs&>& gFrameInputsEvent() {
    static Event<FrameInputs&> event;
    return event;
}

} // namespace orbel
