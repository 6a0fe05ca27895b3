// The sampling and output phases of the time-step loop.
#ifndef QR4T_APP_KERNEL_SAMPLE_FLOWFIELD_H
#define QR4T_APP_KERNEL_SAMPLE_FLOWFIELD_H

#include "base/array.h"

// "Sampling": adds every molecule's count, velocity moments and internal energies to the sums of its
// cell and species, counts the sample and records a point of the molecule-number history.
void SAMPLE_FLOWFIELD();

// "Output": the surface result VARS, the flowfield result VAR and SPECIES_VAR from the sums of the
// present sample, the new cell and overall time steps, the next output and sample times, and the
// sample reset of unsteady sampling.
void OUTPUT_PROPERTIES();

// Whether the run is finished at the flow time with the steps that the output in hand has just set: the
// time-step loop's end rule, set by the loop while it runs (nullptr otherwise: an output that ends no
// run). OUTPUT_PROPERTIES asks it once the new steps are set, as the end at the moving wall reads them;
// the run's last output, whichever path made it, keeps in a cell whose window was too short for a result
// from the gas it holds the field of the output before.
extern bool (*output_ends_run)();

// The parts of OUTPUT_PROPERTIES, for tests. IC(c) (one entry per cell) is 1 when cell c's sample may
// set its time step.
void surface_properties();
void flowfield_properties(Array<int, 1>& IC);
void adapt_time_steps(const Array<int, 1>& IC);

#endif
