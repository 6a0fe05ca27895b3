// The time-step loop: each pass advances the flow time, logs it, polls the toolkit, refreshes the
// progress log dialog and runs the kernel's phases in their fixed order, until the run is finished at
// its stop time or with its moving wall near the far side of the box.
#include "app/displays/displays.h"
#include "app/geometry/close_request.h"
#include "app/kernel/kernel_move.h"
#include "app/kernel/sample_flowfield.h"
#include "app/run/main_program.h"
#include "app/state/box.h"
#include "app/state/display.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "base/fatal.h"
#include "base/list_io.h"
#include "base/units.h"
#include "resources/dialog_ids.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/number_text.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int MANY_MOLECULES = 1000000;  // above this the toolkit is polled between phases too

// One poll: a close request stops the program; an expose redraws the displays; every other result,
// the empty poll included, lets the displays read their controls.
void poll()
{
    DISPLAY.MESSAGE_TYPE = poll_close_request();
    if (DISPLAY.MESSAGE_TYPE == MsgExpose)
        REDRAW_ALL_DISPLAYS();
    HANDLE_DISPLAY_CONTROLS();
}

void poll_if_many()
{
    if (MOLECULES.NM > MANY_MOLECULES)
        poll();
}

void phase(const char* text)
{
    WDialogSelect(IDD_LOG);
    WDialogPutString(IDC_LOG_PHASE, text);
}

// Refreshes the fields of the progress log dialog, in their fixed order.
void refresh_log_dialog()
{
    const float scale = BOX.SCALE_FACTOR;
    WDialogSelect(IDD_LOG);
    WDialogPutReal(IDC_LOG_TIME, static_cast<float>(RUN.TIME / scale), "(G13.7)");
    WDialogPutReal(IDC_LOG_SAMPLE_TIME, static_cast<float>(SAMPLES.SAMPLE_START_TIME / scale), "(G11.5)");
    WDialogPutInteger(IDC_LOG_MOLECULES, MOLECULES.NM);
    WDialogPutInteger(IDC_LOG_SAMPLE_MOLECULES, SAMPLES.NM_SAMPLE_START);
    WDialogPutDouble(IDC_LOG_MOVES, RUN.MOVE_COUNT, "(F13.0)");
    WDialogPutDouble(IDC_LOG_COLLISIONS, RUN.COLLISION_COUNT, "(F12.0)");
    WDialogPutDouble(IDC_LOG_REFLECTIONS, RUN.SURFACE_HIT_COUNT, "(F10.0)");
    WDialogPutDouble(IDC_LOG_ENTRIES, RUN.ENTRY_COUNT, "(F10.0)");
    if (GAS.GAS_REACTIONS > 0) {
        int r = DISPLAY.LOG_REACTION.current;
        if (r >= 1 && r <= GAS.GAS_REACTIONS)
            WDialogPutDouble(IDC_LOG_REACTIONS, GAS.REACTION_COUNT(r), "(F9.0)");
    }
    WDialogPutInteger(IDC_LOG_ROUNDOFF, RUN.ROUNDOFF_COUNT);
    WDialogPutReal(IDC_LOG_SEP_MFP, RUN.SEP_MFP_RATIO, "(G10.3)");
    WDialogPutInteger(IDC_LOG_SAMPLES, SAMPLES.SAMPLE_COUNT);
    if (RUN.TIME < RUN.OUTPUT_INTERVAL) {
        std::string value;
        IRealToString(static_cast<float>(RUN.OUTPUT_INTERVAL / scale), value, "(G12.6)");
        WDialogPutString(IDC_LOG_NOTE, "Flowfield and surface displays commence at time   " + value);
    }
}

// The flow time as it is held, an 8-byte real, in seconds: a flow time beyond the 4-byte reals (a
// finite 1E300 s) is shown as it is, not as inf.
std::string time_text(double time)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, time / BOX.SCALE_FACTOR);
    return std::string(buffer, result.ptr);
}

// Whether the flow time has reached the stop time. A comparison that cannot be made (NaN) counts as
// reached.
bool stop_time_reached()
{
    return !(RUN.TIME < static_cast<double>(RUN.STOP_TIME));
}

// Whether the next pass could let a molecule meet the moving wall within half an element of the far side
// XMAX (moving_wall_met_at_far_side): the molecules whose clocks lead the flow time meet the wall up to
// a cell step ahead of it. Near XMAX a molecule has no room in front of the wall: reflected at every
// sub-step, it is driven ever faster until its move uses up its sub-step budget, and the gas heats
// without bound (the last set of a closed box held 2.3E8 K, against 6.9E4 K at the output before). The
// margin is the lattice's, not the gas's: a hot squeezed gas whose steps shrank let its wall come to
// 4.7E-5 m of XMAX, with 25,941 moves cut short, while a cold or still gas ahead of the wall, or a cell
// the wall had emptied, held a step that ended the run with the wall a tenth of the way across.
bool wall_reaches_far_side()
{
    return moving_wall_met_at_far_side(RUN.TIME + RUN.DTM);
}

// A run ends at its stop time, or before the pass in which a molecule could meet the moving wall within
// half an element of the far side of the box.
bool run_is_finished()
{
    return stop_time_reached() || wall_reaches_far_side();
}

// Says why the run is finished, in the log and on standard error, each reason that holds on a line of
// its own; `tail` ends each line (a finished run continued from its last set makes no pass, and says
// so).
void say_run_finished(const std::string& tail)
{
    const double scale = BOX.SCALE_FACTOR;
    std::vector<std::string> lines;
    if (stop_time_reached())
        lines.push_back("The flow time " + time_text(RUN.TIME) + " s has reached the stop time " +
                        value_text(RUN.STOP_TIME / scale) + " s: the run is finished" + tail);
    if (wall_reaches_far_side()) {
        // The end of the wall's travel: the far side, or the surface in its path that comes first.
        const float wall = moving_wall_position(RUN.TIME);
        const bool at_surface = moving_wall_end_x() < BOX.XMAX;
        const double end = at_surface ? moving_wall_surface_x() : double(BOX.XMAX);
        const std::string where = at_surface ? "a surface in its path" : "the far side of the box";
        const std::string from = at_surface ? "the surface at x = " : "XMAX = ";
        lines.push_back("The moving wall has come near " + where +
                        ": the wall at x = " + value_text(wall / scale) + " m, " +
                        value_text(static_cast<float>((end - wall) / scale)) + " m from " + from +
                        value_text(static_cast<float>(end / scale)) + " m, at the flow time " +
                        time_text(RUN.TIME) + " s: the run is finished" + tail);
    }
    for (const std::string& text : lines) {
        write_list(UNIT_DIAG, {text});
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

// "Sampling", with the poll before it.
void sample()
{
    poll_if_many();
    phase("Sampling");
    WDialogPutString(IDC_LOG_NOTE, std::string(58, ' '));
    RUN_PHASES.SAMPLE_FLOWFIELD();
}

// "Index Check" (continuous indexing), "Output" and "Restart Files", with the polls after them.
void output_and_restart_files()
{
    if (RUN.INDEX_MODE == INDEX_CONTINUOUS) {
        phase("Index Check");
        RUN_PHASES.CHECK_INDEX();
    }
    phase("Output");
    RUN_PHASES.OUTPUT_PROPERTIES();
    poll_if_many();
    phase("Restart Files");
    RUN_PHASES.WRITE_RESTART();
    poll_if_many();
}

// One pass; true when it made an output.
bool pass()
{
    const double before = RUN.TIME;
    RUN.TIME += RUN.DTM;
    // A time step of 0, a negative or NaN one, or one too small to change the flow time would repeat
    // this pass for ever without progress.
    if (!(RUN.TIME > before))
        fatal_stop("The overall time step DTM = " + value_text(RUN.DTM / BOX.SCALE_FACTOR) +
                   " s at flow time " + time_text(before) +
                   " s does not advance the run; check the stream, species and run settings of QR4TD.DAT");
    write_list(UNIT_DIAG,
               {"TIME", RUN.TIME / BOX.SCALE_FACTOR, " NM", MOLECULES.NM, " COLLS", RUN.COLLISION_COUNT});
    poll();
    refresh_log_dialog();

    phase("Moving");
    RUN_PHASES.MOVE_MOLECULES();
    poll_if_many();
    phase("Entering");
    RUN_PHASES.ENTER_MOLECULES();
    poll_if_many();
    if (RUN.INDEX_MODE == INDEX_NORMAL) {
        phase("Indexing");
        RUN_PHASES.INDEX_MOLECULES();
    }
    phase("Collisions");
    RUN_PHASES.COLLIDE_MOLECULES();
    if (!(RUN.TIME > RUN.SAMPLE_TIME))
        return false;

    sample();
    if (!(RUN.TIME > RUN.OUTPUT_TIME))
        return false;

    output_and_restart_files();
    return true;
}

// The output of a run that is finished between two outputs (its stop time, or its first output, lies
// past the last output it made, or its moving wall has reached the far side): without it the passes
// made since the last output were computed and thrown away, and computed again by every continuation,
// so that the run never had a finished set. The output is made at the flow time reached, as an output
// on time is: from the sample held (a steady run's accumulated sample, or the samples an unsteady run
// has taken of its averaging part so far) or, where none has been taken since the sample began, from
// one taken now, so that the results show the flow at the end and not an empty sample. The next output
// and sample times then move on from this output as from any other: the output time an interval past
// the flow time, the sample time a sample interval and the gap (the restart reader holds them within
// an interval, and two, of the flow time; moved on from the times due, they would lie beyond).
//
// A final window too short for a result in a cell (a sample or two of an unsteady run, some 30 molecules
// a cell where a result needs more than 50) keeps the cell's field of the last output where that field
// still stands for the gas the window sampled, as the run's last output does on every path
// (output_ends_run).
void final_output()
{
    if (SAMPLES.SAMPLE_COUNT == 0)
        sample();
    RUN.OUTPUT_TIME = static_cast<float>(RUN.TIME);
    RUN.SAMPLE_TIME = static_cast<float>(RUN.TIME + RUN.SAMPLE_INTERVAL);
    output_and_restart_files();
}

// Lets every output of the loop ask the loop's end rule whether it is the run's last, with the steps it
// has set (output_ends_run), while the loop runs; a close request leaves the loop by an exception.
struct EndRuleOfOutputs {
    EndRuleOfOutputs() { output_ends_run = run_is_finished; }
    ~EndRuleOfOutputs() { output_ends_run = nullptr; }
    EndRuleOfOutputs(const EndRuleOfOutputs&) = delete;
    EndRuleOfOutputs& operator=(const EndRuleOfOutputs&) = delete;
};

}  // namespace

// The passes until the run is finished, at its stop time or with its moving wall within an element of
// the far side; the last pass is the one whose flow time reaches the stop time, or the last before a pass
// in which a molecule could meet the wall within half an element of XMAX. A run finished between two
// outputs makes an output there (final_output), so that its last set holds every pass; a run that is
// finished already (continued from its finished set) makes no pass. Either way it says so and ends as
// every ordinary stop does.
//
// The steps of the initial state, and those of a set written before the wall bounded them, are bounded
// by the moving wall's travel first (bound_steps_by_moving_wall), as every output bounds them: the rule
// is the same for a new run and a continued one.
//
// A new run can be finished before its first pass (a moving wall in a box one element long in x, which
// the margin and the bounded steps may leave no pass). It makes its output of the initial state, so that
// its last set is one of an output, as every finished run's is (continued, it makes no pass).
//
// The wall's end depends on the time steps, which an output sets anew: where the final output's steps
// let another pass be made before the wall's end, the run goes on (as its continuation would), so that
// its last set is one that is finished.
void TIME_STEP_LOOP()
{
    const EndRuleOfOutputs end_rule;
    const bool new_run = RUN.TIME == 0.0 && RUN.OUTPUT_COUNT == 0;
    bound_steps_by_moving_wall();
    if (run_is_finished() && !new_run) {
        say_run_finished(" and makes no pass");
    } else {
        bool passed = false;       // a pass was made
        bool output_made = false;  // by the last pass
        do {
            while (!run_is_finished()) {
                output_made = pass();
                passed = true;
            }
            if (!output_made)
                final_output();
        } while (!run_is_finished());
        say_run_finished(passed ? "" : " and makes no pass");
    }
    unit_close(UNIT_DIAG);
}
