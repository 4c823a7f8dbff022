#pragma once
// A validation run that lasts too long is ended by the units themselves: the first instruction
// step past the run's time limit logs the time-out and switches the run's ending timer on; past
// the limit, while that timer runs, no unit executes any more.

namespace orbel {

// The instruction step's check while a validation run goes. Past the limit with the ending
// timer not yet running, the time-out is logged (LogValidationTimeOut), the run's end asked for
// (gEndValidationRun) and false is answered: the instruction runs as usual. Past the limit with
// the timer running the answer is true: the step returns without executing. Outside a run, or
// within the limit, false.
bool ValidationTimeOutStops();

// The time-out's entry: the limit raised by 10 s and the block of the time-out written to the
// validation log (the raised limit in whole minutes, the unloaded baskets).
void LogValidationTimeOut();

} // namespace orbel
