// The process-wide run state.
#include "app/state/run.h"

// Holds the single process-wide run state and forms a new run's times from its flow-data settings,
// each later time built from the output interval already rounded to a 4-byte real.
RunState RUN;

RunTimes run_times(const RunState& R)
{
    RunTimes t;
    t.STOP_TIME = static_cast<float>(100000.0 * R.REF_TIME);
    t.OUTPUT_INTERVAL = static_cast<float>(double(R.OUTPUT_INTERVAL_REF) * R.REF_TIME);
    t.SAMPLE_INTERVAL =
        static_cast<float>(double(t.OUTPUT_INTERVAL) * R.AVERAGING_FRACTION / R.SAMPLES_PER_OUTPUT);
    // Example: output interval 10, averaging fraction 0.5 and 5 samples give a sample interval of
    // 1, a gap of 5 and a first sample time of 6.
    t.SAMPLE_GAP = static_cast<float>(t.OUTPUT_INTERVAL - double(t.OUTPUT_INTERVAL) * R.AVERAGING_FRACTION);
    t.STEADY_START_TIME = static_cast<float>(double(R.STEADY_AFTER_OUTPUTS) * t.OUTPUT_INTERVAL);
    t.SAMPLE_TIME = static_cast<float>(double(t.SAMPLE_GAP) + t.SAMPLE_INTERVAL);
    return t;
}
