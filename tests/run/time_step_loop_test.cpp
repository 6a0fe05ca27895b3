// The time-step loop with a recording stand-in for the kernel: phase order for both indexing modes,
// the polls between phases above 1,000,000 molecules, the silent stop on a close request, and the end
// of a run at its stop time or with its moving wall at the far side.
#include "app/kernel/sample_flowfield.h"
#include "app/run/main_program.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/clear_state.h"
#include "app/state/divisions.h"
#include "app/state/display.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "base/units.h"
#include "toolkit/headless/headless.h"
#include "toolkit/win/entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PHASES;

void record(const char* name)
{
    PHASES.emplace_back(name);
}

class TimeStepLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("qr4t_loop_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        HEADLESS.reset();
        PHASES.clear();
        clear_every_state_group();
        BOX.SCALE_FACTOR = 1.0f;
        MOLECULES.NM = 10;
        RUN.DTM = 1.0f;
        RUN.STOP_TIME = 3.5f;    // four passes: times 1, 2, 3, 4 (a pass starts while TIME < STOP_TIME)
        RUN.SAMPLE_TIME = 1.5f;  // samples at times 2, 3, 4 (the sample interval is 0)
        RUN.OUTPUT_TIME = 3.5f;  // output at time 4, in the last pass
        RUN.OUTPUT_INTERVAL = 10.0f;
        RUN_PHASES.MOVE_MOLECULES = [] { record("move"); };
        RUN_PHASES.ENTER_MOLECULES = [] { record("enter"); };
        RUN_PHASES.INDEX_MOLECULES = [] { record("index"); };
        RUN_PHASES.COLLIDE_MOLECULES = [] { record("collide"); };
        // The sample and the output move their times on and count as the kernel's do; an unsteady
        // output (sampling mode 0) begins a new sample.
        RUN_PHASES.SAMPLE_FLOWFIELD = [] {
            record("sample");
            ++SAMPLES.SAMPLE_COUNT;
            RUN.SAMPLE_TIME += RUN.SAMPLE_INTERVAL;
        };
        RUN_PHASES.CHECK_INDEX = [] { record("check"); };
        RUN_PHASES.OUTPUT_PROPERTIES = [] {
            record(SAMPLES.SAMPLE_COUNT > 0 ? "output" : "output-of-no-sample");
            ++RUN.OUTPUT_COUNT;
            RUN.OUTPUT_TIME += RUN.OUTPUT_INTERVAL;
            RUN.SAMPLE_TIME += RUN.SAMPLE_GAP;
            if (RUN.SAMPLING_MODE == 0)
                SAMPLES.SAMPLE_COUNT = 0;
        };
        RUN_PHASES.WRITE_RESTART = [] { record("restart"); };
        unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    }
    void TearDown() override
    {
        unit_close_all();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::string joined() const
    {
        std::string s;
        for (const auto& p : PHASES)
            s += p + " ";
        return s;
    }
    // A run of a table's row: no phase recorded, the log new, the flow time `time`, and side 1 a wall at
    // speed 1 from XMIN 0 to XMAX `wall_at` (0: no wall).
    static void start_row(double time, float wall_at)
    {
        PHASES.clear();
        unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
        RUN.TIME = time;
        BOX.BOUNDARY_CODE(1) = wall_at > 0.0f ? BOUNDARY_MOVING_WALL : BOUNDARY_PLANE;
        BOX.WALL_SPEED = 1.0f;
        BOX.XMAX = wall_at;
    }
    static std::string diag()
    {
        std::ifstream f("DIAG.TXT", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir_, old_;
};

TEST_F(TimeStepLoopTest, NormalIndexingPhaseOrder)
{
    RUN.INDEX_MODE = INDEX_NORMAL;
    TIME_STEP_LOOP();
    EXPECT_EQ(joined(), "move enter index collide "
                        "move enter index collide sample "
                        "move enter index collide sample "
                        "move enter index collide sample output restart ");
    // One time-step line per pass, 76 characters and CR LF each, then the line of the run's end.
    std::string log = diag();
    ASSERT_GT(log.size(), 4u * 78u);
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_EQ(log.substr(78 * pass, 5), " TIME") << pass;
    EXPECT_EQ(log.substr(4 * 78, 14), " The flow time");
}

TEST_F(TimeStepLoopTest, ContinuousIndexingChecksTheIndexBeforeOutput)
{
    RUN.INDEX_MODE = INDEX_CONTINUOUS;
    TIME_STEP_LOOP();
    EXPECT_EQ(joined(), "move enter collide "
                        "move enter collide sample "
                        "move enter collide sample "
                        "move enter collide sample check output restart ");
}

TEST_F(TimeStepLoopTest, SampleAndOutputNeedTimeStrictlyAbove)
{
    RUN.SAMPLE_TIME = 2.0f;
    RUN.OUTPUT_TIME = 3.0f;
    TIME_STEP_LOOP();
    EXPECT_EQ(joined(), "move enter index collide move enter index collide move enter index collide sample "
                        "move enter index collide sample output restart ");
}

// The phases of the last pass and what follows it.
std::string last_pass(const std::string& phases)
{
    return phases.substr(phases.rfind("move "));
}

// A run whose stop time comes between two outputs threw away the passes made since its last output:
// they were computed, and its last set was that of the output before, so every continuation computed
// them again, and a run whose first output lay beyond its stop time wrote no set but the initial one,
// with nothing in the log. Now a run that is finished between two outputs makes an output after its
// last pass (from the sample it holds, or one taken then when it holds none), with the output and sample
// times moving on from it as from any output, and says why it ended; the last pass is the one whose
// flow time reaches the stop time, or the last before the pass whose flow time puts the moving wall at
// or beyond the far side XMAX (no cells here: their largest step is 0). A run whose last pass makes its
// output makes no other.
TEST_F(TimeStepLoopTest, ARunFinishedBetweenOutputsMakesAnOutputAfterItsLastPass)
{
    const std::string stop_line = "The flow time 4 s has reached the stop time 3.5 s: the run is finished";
    const struct {
        const char* what;
        float output_time;  // the first
        int sampling_mode;  // 0 unsteady: an output begins a new sample
        float sample_gap;
        float wall_at;  // XMAX for a wall at speed 1 from XMIN 0 (no wall: 0)
        int passes;
        const char* last;  // the phases of the last pass and after it
        int outputs;
        std::string line;  // of the run's end
    } rows[] = {
        {"the stop time between two outputs", 2.5f, 1, 0.0f, 0.0f, 4,
         "move enter index collide sample output restart ", 2, stop_line},
        {"no sample since the last output", 2.5f, 0, 5.0f, 0.0f, 4,
         "move enter index collide sample output restart ", 2, stop_line},
        {"the first output beyond the stop time", 20.0f, 0, 0.0f, 0.0f, 4,
         "move enter index collide sample output restart ", 1, stop_line},
        {"the stop time reached at an output", 3.5f, 0, 0.0f, 0.0f, 4,
         "move enter index collide sample output restart ", 1, stop_line},
        {"the moving wall beyond the far side", 20.0f, 0, 0.0f, 2.5f, 2,
         "move enter index collide sample output restart ", 1,
         "The moving wall has come near the far side of the box: the wall at x = 2 m, 0.5 m from XMAX = 2.5 "
         "m, "
         "at the flow time 2 s: the run is finished"},
        {"the moving wall at the far side", 20.0f, 0, 0.0f, 3.0f, 2,
         "move enter index collide sample output restart ", 1,
         "The moving wall has come near the far side of the box: the wall at x = 2 m, 1 m from XMAX = 3 m, "
         "at "
         "the flow time 2 s: the run is finished"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_row(0.0, row.wall_at);
        RUN.STOP_TIME = row.wall_at > 0.0f ? 100.0f : 3.5f;
        RUN.OUTPUT_COUNT = 0;
        SAMPLES.SAMPLE_COUNT = 0;
        RUN.SAMPLE_TIME = 1.5f;
        RUN.SAMPLE_INTERVAL = 0.25f;
        RUN.OUTPUT_TIME = row.output_time;
        RUN.SAMPLING_MODE = row.sampling_mode;
        RUN.SAMPLE_GAP = row.sample_gap;
        testing::internal::CaptureStderr();
        TIME_STEP_LOOP();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(RUN.TIME, double(row.passes));
        EXPECT_EQ(last_pass(joined()), row.last);
        EXPECT_EQ(RUN.OUTPUT_COUNT, row.outputs);
        // The times of the last output move on from it, within what the restart reader takes: the next
        // output within an interval of the flow time, the sample within two.
        EXPECT_GT(RUN.OUTPUT_TIME, RUN.TIME);
        EXPECT_LE(RUN.OUTPUT_TIME, RUN.TIME + RUN.OUTPUT_INTERVAL);
        EXPECT_LE(RUN.SAMPLE_TIME, RUN.TIME + 2.0 * RUN.OUTPUT_INTERVAL);
        EXPECT_EQ(err, row.line + "\n");
        const std::string log = diag();
        EXPECT_EQ(log.substr(log.size() - row.line.size() - 3), " " + row.line + "\r\n");
    }
}

// A finished run continued from its last set makes no pass and says why it is finished. A flow time of
// 1E300 s, finite as an 8-byte real, was shown as "inf": the flow time is shown as it is held.
TEST_F(TimeStepLoopTest, AFinishedRunMakesNoPassAndSaysWhy)
{
    const struct {
        const char* what;
        double time;
        float wall_at;  // XMAX for a wall at speed 1 from XMIN 0 (no wall: 0)
        std::string line;
    } rows[] = {
        {"at the stop time", 3.5, 0.0f,
         "The flow time 3.5 s has reached the stop time 3.5 s: the run is finished and makes no pass"},
        {"a flow time of 1E300 s", 1.0e300, 0.0f,
         "The flow time 1e+300 s has reached the stop time 3.5 s: the run is finished and makes no pass"},
        {"with the moving wall at the far side", 2.0, 2.0f,
         "The moving wall has come near the far side of the box: the wall at x = 2 m, 0 m from XMAX = 2 m, "
         "at "
         "the flow time 2 s: the run is finished and makes no pass"},
        {"with the moving wall a time step from the far side", 1.0, 2.0f,
         "The moving wall has come near the far side of the box: the wall at x = 1 m, 1 m from XMAX = 2 m, "
         "at "
         "the flow time 1 s: the run is finished and makes no pass"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_row(row.time, row.wall_at);
        testing::internal::CaptureStderr();
        TIME_STEP_LOOP();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line + "\n");
        EXPECT_EQ(joined(), "");
        EXPECT_EQ(RUN.TIME, row.time);
        EXPECT_EQ(diag(), " " + row.line + "\r\n");
    }
}

// The molecules whose clocks lead the flow time meet the moving wall up to a cell step ahead of it: in
// the pass whose flow time put the wall at XMAX, and the passes before it within the largest cell step,
// they met the wall at or beyond XMAX, with no room in front of it, and were driven ever faster (a closed
// box's last set held 456 moves cut short at their sub-step budget and 2.3E8 K, against 6.9E4 K at the
// output before). The run now ends before the pass whose flow time plus the largest cell step puts the
// wall there, with its final output. Where that output's new steps let another pass be made before
// the wall's end, the run goes on (its continuation would), so that its last set is finished.
// The wall moves at 1 from XMIN 0; DTM 1.
TEST_F(TimeStepLoopTest, TheRunEndsBeforeAMoleculeCouldMeetTheWallAtTheFarSide)
{
    const struct {
        const char* what;
        float wall_at;                  // XMAX
        std::vector<float> cell_steps;  // CELL_DATA field 13 of the cells
        float dtm_after_final = 0.0f;   // DTM that the final output sets (0: kept)
        double end_time;
        int outputs;
    } rows[] = {
        {"no cells", 3.2f, {}, 0.0f, 3.0, 1},
        {"the largest cell step 0.5", 3.2f, {0.25f, 0.5f, 0.125f}, 0.0f, 2.0, 1},
        {"no cells, the wall at 3.05", 3.05f, {}, 0.0f, 3.0, 1},
        {"the largest cell step 0.1", 3.05f, {0.1f}, 0.0f, 2.0, 1},
        {"the largest cell step 1.5", 3.2f, {1.5f}, 0.0f, 1.0, 1},
        // Finished at 2 (2 + 1 + 0.5 reaches 3.4); the final output's DTM of 0.5 lets the pass to 2.5
        // be made (2 + 0.5 + 0.5 < 3.4), and the next would reach it: a second final output.
        {"the final output's steps allow more passes", 3.4f, {0.5f}, 0.5f, 2.5, 2},
        // A new run finished before its first pass (0 + 1 + 0.5 reaches 1.2) makes its output of the
        // initial state.
        {"a new run finished before its first pass", 1.2f, {0.5f}, 0.0f, 0.0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_row(0.0, row.wall_at);
        RUN.DTM = 1.0f;
        RUN.STOP_TIME = 100.0f;
        RUN.OUTPUT_COUNT = 0;
        SAMPLES.SAMPLE_COUNT = 0;
        RUN.OUTPUT_TIME = 50.0f;
        RUN.OUTPUT_INTERVAL = 50.0f;
        RUN.SAMPLE_TIME = 0.5f;
        RUN.SAMPLE_INTERVAL = 0.25f;
        CELLS.CELL_COUNT = static_cast<int>(row.cell_steps.size());
        CELLS.CELL_DATA.allocate(CELL_DATA_FIELDS, std::max(CELLS.CELL_COUNT, 1));
        for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
            CELLS.CELL_DATA(CELL_TIME_STEP, c) = row.cell_steps[c - 1];
        static float dtm_after_final;
        dtm_after_final = row.dtm_after_final;
        RUN_PHASES.OUTPUT_PROPERTIES = [] {
            record("output");
            ++RUN.OUTPUT_COUNT;
            RUN.OUTPUT_TIME += RUN.OUTPUT_INTERVAL;
            if (dtm_after_final > 0.0f)
                RUN.DTM = dtm_after_final;
        };
        testing::internal::CaptureStderr();
        TIME_STEP_LOOP();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(RUN.TIME, row.end_time);
        EXPECT_EQ(RUN.OUTPUT_COUNT, row.outputs);
        // The wall stands short of XMAX at every clock a molecule of the last pass can have.
        const float largest =
            row.cell_steps.empty() ? 0.0f : *std::max_element(row.cell_steps.begin(), row.cell_steps.end());
        EXPECT_LT(RUN.TIME + largest, row.wall_at);
        if (row.end_time > 0.0)
            EXPECT_EQ(last_pass(joined()), "move enter index collide sample output restart ");
        else
            EXPECT_EQ(joined(), "sample output restart ");
    }
    CELLS = Cells{};
}

// The end rule took its margin from the gas: the largest step of any cell, and the pass's step. A cell
// the wall had emptied kept its last step (up to 10 mean steps), and a cold still gas ahead of the wall
// held steps in which the wall crossed most of the box: pistons ended a tenth of the way across, saying
// they had reached the far side, and their sets, continued, made no pass. A hot squeezed gas's steps
// shrank, and its wall came to 4.7E-5 m of XMAX, with thousands of moves cut short at their sub-step
// budget. The margin is now the lattice's: the steps are bounded so that the wall crosses at most a
// sixth of an element in one and DTM is at most two of them, and the run ends before a pass whose
// molecules could meet the wall within half an element of XMAX, with the wall within an element of it;
// a continued run's steps are bounded in the same way before its first pass.
// The wall moves at 1 from XMIN 0 to XMAX 4, elements of 0.4: the steps are bounded at 1/15, DTM at 2/15.
TEST_F(TimeStepLoopTest, TheRunEndsWithTheWallWithinAnElementOfTheFarSide)
{
    const float element = 0.4f;
    const struct {
        const char* what;
        std::vector<float> cell_steps;  // CELL_DATA field 13 of the cells
        float dtm;
        double start;  // flow time at the start: 0 a new run, else one continued from its set
    } rows[] = {
        {"too early: a cell the wall emptied keeps a step of 10 mean steps", {0.25f, 0.25f, 5.0f}, 0.1f, 0.0},
        {"too early: the still gas ahead holds a step of most of the box", {3.0f}, 1.2f, 0.0},
        {"too early, continued from a set whose steps were not bounded", {0.25f, 5.0f}, 0.1f, 2.0},
        {"too late: the steps of a hot squeezed gas", {0.004f, 0.001f}, 0.002f, 0.0},
        {"steps at the bound", {element / 6.0f}, element / 3.0f, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_row(row.start, 4.0f);
        DIVISIONS.ELEMENT_WIDTH_X = element;
        RUN.DTM = row.dtm;
        RUN.STOP_TIME = 100.0f;
        RUN.OUTPUT_COUNT = row.start > 0.0 ? 1 : 0;
        SAMPLES.SAMPLE_COUNT = 0;
        RUN.OUTPUT_TIME = 50.0f;
        RUN.OUTPUT_INTERVAL = 50.0f;
        RUN.SAMPLE_TIME = static_cast<float>(row.start + 0.5);
        RUN.SAMPLE_INTERVAL = 0.25f;
        CELLS.CELL_COUNT = static_cast<int>(row.cell_steps.size());
        CELLS.CELL_DATA.allocate(CELL_DATA_FIELDS, CELLS.CELL_COUNT);
        for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
            CELLS.CELL_DATA(CELL_TIME_STEP, c) = row.cell_steps[c - 1];
        testing::internal::CaptureStderr();
        TIME_STEP_LOOP();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(joined().find("move "), std::string::npos) << "no pass made";
        // The wall ends within an element of XMAX, and no molecule of the last pass met it within half
        // an element: its clock led the flow time by less than the largest step.
        const double gap = 4.0 - RUN.TIME;
        EXPECT_GT(gap, 0.5 * element);
        EXPECT_LE(gap, element * (1.0 + 1e-6));
        float largest = 0.0f;
        for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
            largest = std::max(largest, CELLS.CELL_DATA(CELL_TIME_STEP, c));
        EXPECT_LE(largest, element / 6.0 * (1.0 + 1e-6));
        EXPECT_LE(RUN.DTM, element / 3.0 * (1.0 + 1e-6));
        EXPECT_LT(RUN.TIME + largest, 4.0 - 0.5 * element);
        EXPECT_EQ(err.rfind("The moving wall has come near the far side of the box: the wall at x = ", 0), 0u)
            << err;
    }
    CELLS = Cells{};
}

// The run's last output keeps, in a cell whose window was too short for a result from the gas it holds,
// the field of the output before; it asks the loop's end rule (output_ends_run) once it has set its new
// steps, as the end at the moving wall reads them. The rule was applied only where the output was made
// after a run finished between two outputs: not where the pass that reaches the stop time makes an
// ordinary output (a sparse unsteady case whose step grew 1000-fold at output 1 showed a result in none
// of its cells in its last set), nor where an ordinary output's new steps bring the wall's end, and
// where a final output's steps let the run go on, that output kept fields though others followed. On
// every path the outputs are told no, ..., no, and the last yes; outside the loop nothing is asked.
TEST_F(TimeStepLoopTest, OnlyTheRunsLastOutputIsToldThatItEndsTheRun)
{
    const struct {
        const char* what;
        float output_time;  // the first
        float output_interval;
        float wall_at;           // XMAX for a wall at speed 1 from XMIN 0 (no wall: 0)
        float dtm_after = 0.0f;  // the DTM that each output sets (0: kept)
        int outputs;
    } rows[] = {
        {"the stop time reached at an ordinary output", 3.5f, 10.0f, 0.0f, 0.0f, 1},
        {"an output in every pass", 0.5f, 1.0f, 0.0f, 0.0f, 4},
        {"the stop time between two outputs", 2.5f, 10.0f, 0.0f, 0.0f, 2},
        {"the wall's end between two outputs", 20.0f, 50.0f, 3.2f, 0.0f, 1},
        // Finished at 2 after an output of DTM 8 (2 + 8 reaches 10).
        {"the wall's end brought by an output's steps", 1.5f, 50.0f, 10.0f, 8.0f, 1},
        // Finished at 2 (2 + 1 reaches 2.8); the final output's DTM of 0.5 lets the pass to 2.5 be made.
        {"the final output's steps allow more passes", 20.0f, 50.0f, 2.8f, 0.5f, 2},
    };
    static std::vector<std::string> told;  // what each output was told, in order
    static float dtm_after;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_row(0.0, row.wall_at);
        RUN.DTM = 1.0f;
        RUN.STOP_TIME = row.wall_at > 0.0f ? 100.0f : 3.5f;
        RUN.OUTPUT_COUNT = 0;
        SAMPLES.SAMPLE_COUNT = 0;
        RUN.SAMPLE_TIME = 0.5f;  // a sample in every pass (the sample interval is 0)
        RUN.OUTPUT_TIME = row.output_time;
        RUN.OUTPUT_INTERVAL = row.output_interval;
        told.clear();
        dtm_after = row.dtm_after;
        RUN_PHASES.OUTPUT_PROPERTIES = [] {
            ++RUN.OUTPUT_COUNT;
            RUN.OUTPUT_TIME += RUN.OUTPUT_INTERVAL;
            if (dtm_after > 0.0f)
                RUN.DTM = dtm_after;
            told.push_back(output_ends_run == nullptr ? "not asked" : output_ends_run() ? "yes" : "no");
        };
        testing::internal::CaptureStderr();
        TIME_STEP_LOOP();
        testing::internal::GetCapturedStderr();
        std::vector<std::string> last_told(told.size(), "no");
        if (!last_told.empty())
            last_told.back() = "yes";
        EXPECT_EQ(told, last_told);
        EXPECT_EQ(RUN.OUTPUT_COUNT, row.outputs);
        EXPECT_EQ(output_ends_run, nullptr) << "asked only while the loop runs";
    }
}

TEST_F(TimeStepLoopTest, PollsBetweenPhasesOnlyAboveAMillionMolecules)
{
    RUN.STOP_TIME = 2.5f;  // three passes; the second and third sample, the third outputs
    for (int nm : {1000000, 1000001}) {
        HEADLESS.reset();
        HEADLESS.peek_types.assign(100, MsgResize);  // a message at every poll makes the polls countable
        MOLECULES.NM = nm;
        RUN.TIME = 0.0;
        RUN.OUTPUT_TIME = 2.5f;
        unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
        TIME_STEP_LOOP();
        int polls = HEADLESS.count("WMsgPeek");
        // 1,000,000: once per pass. Above: plus after moving and entering in every pass, before
        // sampling in the two sampling passes, and after output and restart files in the third.
        EXPECT_EQ(polls, nm == 1000000 ? 3 : 3 + 3 * 2 + 2 + 2) << nm;
    }
}

TEST_F(TimeStepLoopTest, ExposeRedrawsTheLiveDisplays)
{
    // The first poll brings an expose: the history plot (whose background rectangle shows it) is drawn
    // once, by that poll alone.
    HEADLESS.peek_types = {MsgExpose};
    TIME_STEP_LOOP();
    EXPECT_EQ(HEADLESS.count("IGrRectangle -1 -50 101 120"), 1);
}

TEST_F(TimeStepLoopTest, CloseRequestStopsWithoutRestartFiles)
{
    // The second poll of the third pass (after moving) brings the close request.
    MOLECULES.NM = 2000000;
    HEADLESS.peek_types = {MsgNone, MsgNone, MsgNone, MsgNone, MsgNone,        MsgNone,
                           MsgNone, MsgNone, MsgNone, MsgNone, MsgCloseRequest};
    EXPECT_THROW(TIME_STEP_LOOP(), ProgramStopRequest);
    EXPECT_EQ(joined().find("restart"), std::string::npos);
}

// The progress log as the loop fills it: field 1020 announces when the displays commence while the
// flow time is below the first output, and each sampling pass clears it, so the field is empty after
// every pass that sampled. (This is why a screenshot of the re-entry case after 20 passes shows no such
// line: with its time step of 5.33E-06 s and first sample at 1.0E-04 s it samples from pass 19 on.)
// Field 1053 holds the count of the logged reaction, and is never written without gas reactions.
TEST_F(TimeStepLoopTest, ProgressLogAnnouncesTheDisplaysUntilTheFirstSample)
{
    RUN.STOP_TIME = 2.5f;  // three passes: no sample at time 1, samples at 2 and 3
    GAS = GasState{};
    TIME_STEP_LOOP();
    std::vector<std::string> field_1020;
    for (const std::string& c : HEADLESS.calls)
        if (c.rfind("WDialogPutString 1020", 0) == 0)
            field_1020.push_back(c);
    const std::string announce =
        "WDialogPutString 1020 |Flowfield and surface displays commence at time    10.0000|";
    EXPECT_EQ(field_1020, (std::vector<std::string>{announce, announce, "WDialogPutString 1020 ||", announce,
                                                    "WDialogPutString 1020 ||"}));
    EXPECT_EQ(HEADLESS.texts[std::make_pair(120, 1020)], "") << "empty after a pass with a sample";
    EXPECT_EQ(HEADLESS.count("WDialogPutDouble 1053"), 0) << "no gas reactions: field 1053 is left alone";

    // With gas reactions the count of the logged reaction is written in every pass.
    HEADLESS.reset();
    RUN.TIME = 0.0;
    GAS.GAS_REACTIONS = 2;
    GAS.REACTION_COUNT.allocate(2);
    GAS.REACTION_COUNT(2) = 7.0;
    DISPLAY.LOG_REACTION.set(2);
    unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    TIME_STEP_LOOP();
    EXPECT_EQ(HEADLESS.count("WDialogPutDouble 1053 |7.|"), 3);
    GAS = GasState{};
    DISPLAY = DisplaySettings{};
}

}  // namespace
