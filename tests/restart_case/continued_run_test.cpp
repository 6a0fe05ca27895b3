// Whole runs of the program on the headless toolkit, continued from the restart sets they wrote: a
// surface reaction whose molecule waits on the surface, a set mixing two writes, a constant-pressure
// outlet's counts, and a table of runs started with the values at the edges of what the flow-data
// reader accepts, whose every set must read back and continue.
//
// The fault: while the first molecule of a two-molecule surface reaction waited on the surface, its
// reaction's SURF_REACTANTS entry was negated, the set written then carried the mark, and the reader
// refused it ("SURF_REACTANTS(1, 1) = -2 lies outside 1 to 3"); in a long run a third of the sets
// could not be continued while the run ended with status 0. Here a small case runs such a reaction at
// a useful rate: every set written while a molecule waits must read back, and continuing from it must
// give the state of the uninterrupted run (the random state, which the set does not hold, restored).
#include "app/run/main_program.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/results.h"
#include "base/random.h"
#include "resources/dialog_ids.h"
#include "tests/casedata/case_files.h"
#include "tests/restart/restart_test_support.h"
#include "toolkit/win/entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace {

int PASSES = 60;  // of the uninterrupted run; a close request answers the poll of the next

// A set the run wrote, kept aside, with the random state of the run at that moment.
struct KeptSet {
    std::filesystem::path folder;
    RandomState random;
    bool waiting;  // a molecule waited on the surface for its partner
};

std::vector<KeptSet> KEPT;
double STOP_AT = 0.0;  // flow time of the pass whose first poll answers with a close request
int PASS = 0;          // passes seen by the poll hook of the uninterrupted run

bool a_molecule_waits()
{
    for (int N = 1; N <= GAS.SURFACE_REACTIONS; ++N)
        for (int i = 1; i <= 2; ++i)
            if (GAS.SURF_REACTANTS(i, N) < 0)
                return true;
    return false;
}

// Molecules added to the count of those that left side 2 before each write: the count of a long run.
double LEFT_BEFORE_WRITE = 0.0;

// The restart phase of the run: the set written, then kept aside.
void write_and_keep()
{
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
        GAS.CP_LEFT_MAX_X(s) += LEFT_BEFORE_WRITE;
    WRITE_RESTART();
    KeptSet kept{std::filesystem::current_path() / ("set" + std::to_string(KEPT.size())), RANDOM_STATE,
                 a_molecule_waits()};
    std::filesystem::create_directory(kept.folder);
    for (const char* name : RESTART_FILE_NAME)
        if (std::filesystem::exists(name))
            std::filesystem::copy_file(name, kept.folder / name);
    std::filesystem::copy_file(SET_LIST_FILE, kept.folder / SET_LIST_FILE);
    KEPT.push_back(kept);
}

// The case: two species at a low density (few collisions, steps of a transit), the surface reaction
// taking one molecule of each and giving both back; about 2000 molecules, an output every few passes.
// `changes` replace its items.
void write_case(const std::string& indexing, const Items& changes = {})
{
    Items items = {{"SR_IN1", "1"},  {"SR_IN2", "2"},       {"SR_OUT1", "1"},
                   {"SR_OUT6", "2"}, {"STREAM_N", "1.E16"}, {"FNUM", "1.E16"},
                   {"MNM", "4000"},  {"OUTPUT", "300."},    {"INDEX", indexing}};
    for (const auto& [name, value] : changes)
        items[name] = value;
    write_file("QR4TD.DM1", flow_file(items));
    write_file("QR4SD.DM1", TETRAHEDRON);
}

// The poll hook of a new run: a close request at the first poll after PASSES passes, whose flow time
// STOP_AT keeps.
int close_after_passes()
{
    static double last = -1.0;
    if (!HEADLESS.loaded_dialogs.count(IDD_LOG) || RUN.TIME == last)
        return MsgNone;
    last = RUN.TIME;
    if (++PASS <= PASSES)
        return MsgNone;
    STOP_AT = RUN.TIME;
    return MsgCloseRequest;
}

// The poll hook of a continued run: a close request at the first poll after `passes` passes.
std::function<int()> close_after(int passes)
{
    return [passes, seen = 0, last = -1.0]() mutable {
        if (!HEADLESS.loaded_dialogs.count(IDD_LOG) || RUN.TIME == last)
            return int(MsgNone);
        last = RUN.TIME;
        return int(++seen > passes ? MsgCloseRequest : MsgNone);
    };
}

class ContinuedRunTest : public RestartTest {
protected:
    // Runs the program in the working folder with the given run type; the poll hook decides the stop.
    // Returns the fatal message, or "" when the program ended with status 0.
    static std::string run_program(int run_type, std::function<int()> peek)
    {
        unit_close_all();
        HEADLESS.reset();
        HEADLESS.record_calls = false;
        HEADLESS.answers.push_back({IDD_RUN_TYPE, IDC_CHOICE_1, run_type});
        HEADLESS.peek_hook = std::move(peek);
        bind_run_phases();
        RUN_PHASES.WRITE_RESTART = write_and_keep;
        try {
            EXPECT_EQ(MAIN_PROGRAM(), 0);
        } catch (const FatalStopped& stop) {
            unit_close_all();
            return stop.what();
        }
        return "";
    }

    // A new run of the case with the given indexing and changes for PASSES passes, every set kept; the
    // random state at its start in `start`.
    static std::string run_case(const char* indexing, RandomState& start, const Items& changes = {})
    {
        write_case(indexing, changes);
        KEPT.clear();
        PASS = 0;
        STOP_AT = 0.0;
        start = RANDOM_STATE;
        return run_program(3, close_after_passes);
    }

    // A run of the case with the changes: every set it wrote is read back, and the run continues from the
    // last one with status 0. Returns the first refusal or failure, "" when there is none.
    std::string sets_read_and_continue(const Items& changes, int passes)
    {
        return sets_of_case_read_and_continue([&changes] { write_case("0", changes); }, passes);
    }

    // Each run in a folder of its own under the test's, named by `kind` and the run's number: the
    // folder made the working one, the case files that `write_files` writes written there, no set kept
    // and no pass seen yet.
    void enter_new_run_folder(const char* kind, const std::function<void()>& write_files)
    {
        const std::filesystem::path folder = folder_ / (kind + std::to_string(++runs_));
        std::filesystem::create_directory(folder);
        std::filesystem::current_path(folder);
        write_files();
        KEPT.clear();
        PASS = 0;
        STOP_AT = 0.0;
    }

    // As sets_read_and_continue, for the case files that `write_files` writes, continued for
    // `continued` passes.
    std::string sets_of_case_read_and_continue(const std::function<void()>& write_files, int passes,
                                               int continued = 5)
    {
        enter_new_run_folder("run", write_files);
        PASSES = passes;
        std::string failure = run_program(3, close_after_passes);
        PASSES = 60;
        if (!failure.empty())
            return "the new run stopped: " + failure;
        if (KEPT.size() < 2)
            return std::to_string(KEPT.size()) + " sets written";
        const std::vector<KeptSet> kept = KEPT;
        for (const KeptSet& set : kept) {
            std::filesystem::current_path(set.folder);
            reopen_log();
            failure = read_set();
            if (!failure.empty())
                return set.folder.filename().string() + ": " + failure;
        }
        failure = run_program(1, close_after(continued));
        return failure.empty() ? "" : "the continued run stopped: " + failure;
    }

    // A new run of the case files that `write_files` writes, in a folder of its own, that must be
    // refused before it writes a set: each of `pieces` must be in the refusal.
    void expect_refused_before_any_set(const std::function<void()>& write_files,
                                       const std::vector<std::string>& pieces)
    {
        enter_new_run_folder("refused", write_files);
        const std::string message = run_program(3, close_after_passes);
        for (const std::string& piece : pieces)
            EXPECT_NE(message.find(piece), std::string::npos)
                << "message: " << message << "\nlacks: " << piece;
        EXPECT_TRUE(KEPT.empty()) << KEPT.size() << " sets written";
        std::filesystem::current_path(folder_);
    }

    int runs_ = 0;
};

TEST_F(ContinuedRunTest, SetsWrittenWhileAMoleculeWaitsOnTheSurfaceContinueTheRun)
{
    RandomState start;
    ASSERT_EQ(run_case("0", start), "");
    const DisplaySettings display = DISPLAY;
    const std::vector<std::string> uninterrupted = state_snapshot();
    std::vector<KeptSet> waiting;
    for (const KeptSet& set : KEPT)
        if (set.waiting)
            waiting.push_back(set);
    // The case must show the wait often, or the test shows nothing.
    EXPECT_GE(KEPT.size(), 10u);
    ASSERT_GE(waiting.size(), 3u) << KEPT.size() << " sets written";

    for (const KeptSet& set : waiting) {
        SCOPED_TRACE(set.folder.filename().string());
        std::filesystem::current_path(set.folder);
        clear_every_state_group();
        RANDOM_STATE = set.random;
        ASSERT_EQ(run_program(1, [] { return int(RUN.TIME >= STOP_AT ? MsgCloseRequest : MsgNone); }), "");
        // The continued run starts its displays afresh; everything else must be the uninterrupted run's.
        DISPLAY = display;
        const std::vector<std::string> continued = state_snapshot();
        for (int f = 0; f < RESTART_FILE_COUNT; ++f)
            EXPECT_TRUE(continued[f] == uninterrupted[f]) << RESTART_FILE_NAME[f] << " differs";
    }
    std::filesystem::current_path(folder_);
    RANDOM_STATE = start;
}

// A folder without its set list that mixes files of two writes of one run: each file whole and of the
// right length, so that the reader took the mix as one state and the run went on with status 0. Every
// set the run wrote is read without its list (its files agree), and the last set with one file of an
// earlier write in place of its own is refused, naming the files that disagree. With continuous
// indexing, which adds the cross-reference file.
TEST_F(ContinuedRunTest, SetWithoutItsListMixingTwoWritesIsRefused)
{
    RandomState start;
    ASSERT_EQ(run_case("1", start), "");
    RANDOM_STATE = start;
    ASSERT_GE(KEPT.size(), 10u);
    for (const KeptSet& set : KEPT) {
        SCOPED_TRACE(set.folder.filename().string());
        std::filesystem::current_path(set.folder);
        std::filesystem::remove(SET_LIST_FILE);
        reopen_log();
        EXPECT_EQ(read_set(), "");
    }

    const std::filesystem::path early = KEPT[KEPT.size() / 3].folder, last = KEPT.back().folder;
    for (int file : {FILE_MOLS_POS, FILE_MOLS_IP, FILE_MOLS_REST, FILE_XREF, FILE_RUN_STATE, FILE_CELLS}) {
        const char* name = RESTART_FILE_NAME[file];
        SCOPED_TRACE(name);
        std::filesystem::current_path(last);
        const std::string own = read_file(name);
        std::filesystem::copy_file(early / name, name, std::filesystem::copy_options::overwrite_existing);
        reopen_log();
        // Refused by the files' disagreement, or (a cross-reference of the other write) by a number
        // out of its range in this state, naming the file either way.
        const std::string message = read_set();
        EXPECT_NE(message, "");
        EXPECT_NE(message.find(name), std::string::npos) << message;
        write_file(name, own);
    }
    std::filesystem::current_path(folder_);
}

// A constant-pressure side 2 behind a stream side 1, the ordinary outlet: the count of the molecules
// that left through it grows with the run and is never entered again (only the balance of a separation
// case enters it). Its sets were refused once the count passed a million ("molecules due at side 2:
// more than 1000010 in one step"), about ten box transits into a run, while the run went on with
// status 0. Each set here carries the count of a long run.
TEST_F(ContinuedRunTest, SetsOfAConstantPressureOutletContinueTheRun)
{
    LEFT_BEFORE_WRITE = 5.0e6;
    const std::string failure = sets_read_and_continue({{"SIDE2", "6"}}, 12);
    LEFT_BEFORE_WRITE = 0.0;
    std::filesystem::current_path(folder_);
    ASSERT_EQ(failure, "");
    // The continued run holds the count it read back.
    EXPECT_GT(GAS.CP_LEFT_MAX_X(1), 1.0e7);
}

// What the flow-data reader accepts, the restart reader accepts: a run started with the values at the
// edges of the flow data's ranges, and with the values that every item of the kind may take, writes
// sets that read back and continue. An initial state 0, steady sampling after -1 output intervals and
// an initial gas 2 (whose secondary stream is read but not used) were refused in every set of the run,
// the first included, while the run went on with status 0.
TEST_F(ContinuedRunTest, SetsOfEveryValueTheFlowDataAcceptContinueTheRun)
{
    const std::string secondary = "5.\n1.E16\n400.\n0.\n0.\n0.\n0.5\n0.5";  // items 58 to 64
    const Items steady = {{"SAMPLING", "1"}, {"SECOND_SAMPLING", ""}};
    auto with = [](Items items, const Items& more) {
        items.insert(more.begin(), more.end());
        return items;
    };
    const struct {
        const char* what;
        Items changes;
    } rows[] = {
        {"initial state 0", {{"INITIAL_STATE", "0"}}},
        {"initial state 2", {{"INITIAL_STATE", "2"}}},
        {"initial state -7", {{"INITIAL_STATE", "-7"}}},
        {"initial gas 1", {{"INITIAL_GAS", "1"}, {"SECONDARY", secondary}}},
        {"initial gas 2", {{"INITIAL_GAS", "2"}, {"SECONDARY", secondary}}},
        {"initial gas -1", {{"INITIAL_GAS", "-1"}, {"SECONDARY", secondary}}},
        {"steady after -1 output intervals", with(steady, {{"STEADY", "-1"}})},
        {"steady after 0 output intervals", with(steady, {{"STEADY", "0"}})},
        {"steady after -2147483648 output intervals", with(steady, {{"STEADY", "-2147483648"}})},
        {"steady after 2147483647 output intervals", with(steady, {{"STEADY", "2147483647"}})},
        {"sampling type 2", {{"SAMPLING", "2"}, {"SECOND_SAMPLING", ""}}},
        {"averaging fraction 1E-3", {{"SECOND_SAMPLING", "1.E-3"}}},
        {"sub-cell mode 2", {{"SUBCELL", "2"}}},
        {"3 rotational degrees of freedom", {{"ROT1", "3"}}},
        {"one move and one sample", {{"MOVES1", "1"}, {"MOVES2", "1"}, {"SAMPLES", "1"}}},
        {"sides of codes 1, 5 and 6", {{"SIDE2", "6"}, {"SIDE3", "1"}, {"SIDE6", "5"}}},
        {"a moving wall at side 1", {{"SIDE1", "7"}, {"WALL", "100."}}},
        {"no sixth reflected molecule, the lowest code", {{"SR_OUT6", "-2147483647"}}},
        // The stream's edges: hot, cold, none, of one species, near the speed of light either way (the
        // constants of a side that a stream leaves at 700000 times its most probable speed were refused,
        // though no molecule enters there), and a moving wall as fast.
        {"stream temperature 1E6", {{"STREAM_T", "1.E6"}, {"OUTPUT", "0.01"}}},
        {"stream temperature 1", {{"STREAM_T", "1."}}},
        {"stream density 0", {{"STREAM_N", "0."}}},
        {"stream fractions 0 and 1", {{"FRAC1", "0."}}},
        {"stream velocity 2.9E8", {{"STREAM_U", "2.9E8"}, {"OUTPUT", "0.0001"}}},
        {"stream velocity -2.9E8", {{"STREAM_U", "-2.9E8"}, {"OUTPUT", "0.0001"}}},
        // Molecules beyond the speed of light: the stream at it, and a hot gas on a fast stream.
        {"stream velocity 3E8", {{"STREAM_U", "3.E8"}, {"OUTPUT", "0.0001"}}},
        {"stream velocity 2.9E8 at 1E6 K",
         {{"STREAM_U", "2.9E8"}, {"STREAM_T", "1.E6"}, {"OUTPUT", "0.0001"}}},
        {"a moving wall at 2.9E8", {{"SIDE1", "7"}, {"WALL", "2.9E8"}}},
        {"a secondary stream of density 0",
         {{"INITIAL_GAS", "1"}, {"SECONDARY", "5.\n0.\n400.\n0.\n0.\n0.\n0.\n0."}}},
        {"viscosity-temperature power law 0", {{"OMEGA1", "0."}}},
        {"viscosity-temperature power law 2", {{"OMEGA1", "2."}}},
        // The reference diameter at both ends of its range: a pair cross-section of 1.4E-45 m^2 (a
        // collision bound far below the least normal 4-byte real, which the kernel keeps there), and
        // one of 7.9E23 m^2 in a gas thin enough to run.
        {"reference diameter 2E-23", {{"DIAM1", "2.E-23"}}},
        {"reference diameter 1E12", {{"DIAM1", "1.E12"}, {"STREAM_N", "1.E-30"}, {"FNUM", "1.E-30"}}},
        // The largest rotational relaxation number (two of them summed overflowed a 4-byte integer).
        {"rotational relaxation number 2147483647", {{"ROT_RELAX1", "2147483647"}}},
        // The steric factor of the gas reaction near the top of the 4-byte reals: the recombination's
        // pre-exponential parameter that takes it closest below the largest (3.38E38; 1E33 is refused),
        // and the temperature exponent at both ends of its range.
        {"a steric factor of 3.4E38", {{"PRE", "9.9E32"}}},
        {"temperature exponent 10 of the recombination", {{"TEXP", "10."}}},
        {"temperature exponent -10 of the recombination", {{"TEXP", "-10."}}},
        // Exchanges of many internal degrees of freedom, up to the range's end: the 4-byte gamma functions
        // of the factor passed the largest real (from some 33 degrees), and the set-up refused the factor
        // as no number; the 8-byte ones hold their ratio.
        {"an exchange of 40 internal degrees of freedom",
         {{"P1", "0"}, {"P2", "1"}, {"P3", "2"}, {"DOF", "40."}}},
        {"an exchange of 100 internal degrees of freedom",
         {{"P1", "0"}, {"P2", "1"}, {"P3", "2"}, {"DOF", "100."}}},
        // Factors below the least normal 4-byte real, which the collisions form again in 8 bytes: an
        // exchange at a temperature exponent of -10 (6E-235), a recombination at a pre-exponential
        // parameter of 1E-44 (3.4E-39).
        {"temperature exponent -10 of an exchange",
         {{"P1", "0"}, {"P2", "1"}, {"P3", "2"}, {"TEXP", "-10."}}},
        {"pre-exponential parameter 1E-44 of the recombination", {{"PRE", "1.E-44"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(sets_read_and_continue(row.changes, 12), "");
        std::filesystem::current_path(folder_);
    }
}

// The folder of the small stream case of the headless run.
std::filesystem::path stream_case_folder()
{
    const char* source = std::getenv("QR4T_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "run_headless";
}

// The small stream case of the headless run (tests/run_headless/QR4TD.DM1) with lines replaced: line
// n of the file by the lines of `changes`[n] (one value, several that follow each other, or none).
std::string stream_case(const std::map<int, std::vector<std::string>>& changes)
{
    std::istringstream in(read_file(stream_case_folder() / "QR4TD.DM1"));
    std::string text, line;
    for (int n = 1; std::getline(in, line); ++n) {
        const auto change = changes.find(n);
        if (change == changes.end())
            text += line + "\n";
        else
            for (const std::string& value : change->second)
                text += value + "\n";
    }
    return text;
}

// The changes of the small stream case that make it a closed box (planes of symmetry at sides 2 to 6)
// whose side 1 is a wall moving at `speed`.
std::map<int, std::vector<std::string>> closed_box_wall(const char* speed)
{
    return {{31, {"7"}}, {32, {"2"}}, {33, {"2"}}, {34, {"2"}}, {35, {"2"}}, {36, {"2", speed}}};
}

// Sound runs that reach past bounds the restart reader once kept from the stream alone: each case is a
// few lines of the small stream case, and every set of its run must read back and continue with
// status 0. The molecule weights of the first cases are raised from those of the cases found (their
// refusals depend on the gas, not on the number of simulated molecules) so that each run takes a
// moment; the hot stream keeps its 8000 molecules, of which a few carry energies above 1E-15 J.
TEST_F(ContinuedRunTest, SetsOfSoundRunsPastTheStreamsScalesContinueTheRun)
{
    const std::string surface = read_file(stream_case_folder() / "QR4SD.DM1");
    const struct {
        const char* what;
        std::map<int, std::vector<std::string>> changes;
        int passes;
        int continued;  // passes of the continued run
    } rows[] = {
        // A run that ends at its stop time (a secondary gas at rest fills the box; reference time 1E-8 s,
        // one output at the end). The output after the last pass shrank DTM from 2E-5 to 2E-8, and the
        // finished run's set was refused: "items 71 (TIME) and 72 (STOP_TIME): value 0.010199999 and
        // 0.01: the flow time lies beyond the stop time by more than a step DTM = 2.1295025e-07". Its
        // continuation makes no pass.
        {"a run that ends at its stop time",
         {{25, {"1.E18"}},
          {38, {"1", "-1.", "1.E22", "300.", "0.", "0.", "0.", "1."}},
          {39, {"1.E20"}},
          {40, {"1.E-8"}},
          {42, {"100000."}}},
         1000,
         5},
        // A closed box with a slab beyond x = 1.8 ten thousand times denser than the rest: the cells'
        // steps are raised to a tenth of their mean, thousands of the dense cells' collision times, and
        // the set was refused: "cell 8: value 201419.3 pair selections: more than 56000 in one step from
        // its 56 molecules".
        {"a dense gas beside a thin one",
         {{25, {"1.E19"}},
          {27, {"0."}},
          {31, {"2"}},
          {32, {"2"}},
          {33, {"2"}},
          {34, {"2"}},
          {35, {"2"}},
          {36, {"2"}},
          {38, {"1", "1.8", "1.E23", "300.", "0.", "0.", "0.", "1."}},
          {39, {"1.E20"}},
          {42, {"1."}}},
         6,
         5},
        // A secondary gas a million times colder than the stream fills the box: the cells' steps follow
        // its transit, and the set was refused: "QR4TC2.RES item CELL_DATA(13, 1): value 1.9956505:
        // outside 1.1754944e-38 to 1.0857419" (ten box crossings at the stream's most probable speed).
        // Its steps are thousands of the cold gas's collision times: a few passes later each pass makes
        // millions of collisions, so the continued run makes one.
        {"a secondary gas a million times colder than the stream",
         {{25, {"1.E16"}},
          {38, {"1", "-1.", "1.E22", "3.E-4", "0.", "0.", "0.", "1."}},
          {39, {"1.E19"}},
          {42, {"1."}}},
         2,
         1},
        // A secondary gas a million times hotter than the stream, of hard spheres, fills the box (the
        // stream at rest, species 1 without rotation, whose relaxation number line goes): its pairs
        // raise the collision bounds, and the set was refused: "QR4TC2.RES item CELL_DATA(14, 1): value
        // 6.891366e-13: outside 1.1754944e-38 to 3.248621e-13" (a margin over the stream's speeds).
        {"a secondary gas a million times hotter than the stream",
         {{20, {"0.5"}},
          {22, {"0"}},
          {23, {}},
          {27, {"0."}},
          {38, {"1", "-1.", "1.E20", "3.E8", "0.", "0.", "0.", "1."}},
          {39, {"1.E18"}},
          {42, {"1."}}},
         6,
         5},
        // A stream at 1E7 K enters molecules with rotational energies above 1E-15 J, and its first set
        // was refused: "QR4TM2.RES item PV(4, 86): value 1.0916016e-15: outside 0 to 1e-15".
        {"a stream at 1E7 K", {{26, {"1.E7"}}, {42, {"0.01"}}}, 3, 5},
        // A closed box of 1 m, one division, whose gas holds a heavy trace species (a fraction of
        // 1E-6: no molecule of it exists) that sets the cells' step: a move spans some 28 box widths
        // and meets dozens of faces. A path from within the tolerance of a face was pulled back
        // beyond it, and the move's cap of 100 sub-steps ended some moves there: "QR4TM1.RES item
        // MOL_POS(3, 115): value -9.904623e-05: outside 0 to 10". 1000 molecules here, the case
        // found had 10000; an output every pass once the first has grown the step.
        {"a step of many box widths",
         {{2, {"1."}},
          {6, {"1."}},
          {7, {"1"}},
          {8, {"1"}},
          {9, {"1"}},
          {13, {"2"}},
          {18, {"3.5E-9", "273.", "0.75", "1.E-21", "0", "", "3.5E-10"}},
          {25, {"1.E15"}},
          {27, {"0."}},
          {30, {"1.E-6", "0.999999"}},
          {31, {"2"}},
          {32, {"2"}},
          {33, {"2"}},
          {34, {"2"}},
          {35, {"2"}},
          {36, {"2"}},
          {39, {"1.E12"}},
          {40, {"1.E-3"}},
          {42, {"0.5"}}},
         30,
         5},
        // Constant-pressure sides 1 and 2 with a separation at x = 1 and a stream of 1E7 m/s (speed
        // ratio 23692.8 at side 1), a secondary gas at rest beyond it. Every set, the initial one too,
        // was refused: "EFACE(5 to 7, 1, 2, 1) ... the constants do not belong to the speed ratio
        // -23692.828", the stream's constants at side 2, which draws the secondary gas.
        {"constant-pressure sides at a speed ratio of 2.4E4",
         {{27, {"1.E7"}},
          {31, {"6"}},
          {32, {"6"}},
          {35, {"2"}},
          {36, {"2"}},
          {38, {"1", "1.", "1.E20", "300.", "0.", "0.", "0.", "1."}},
          {39, {"1.E18"}},
          {40, {"1.E-9"}}},
         6,
         5},
        // As above with the secondary gas at 1E7 m/s too: side 2 admits by its balance the secondary gas
        // at the speed ratio -23692.8, whose 4-byte constant B (561350080, where its own S and A give
        // 561350105.56) put the acceptance's peak at 7.9E-12: the first pass never ended.
        {"a constant-pressure balance at a speed ratio of -2.4E4",
         {{27, {"1.E7"}},
          {31, {"6"}},
          {32, {"6"}},
          {35, {"2"}},
          {36, {"2"}},
          {38, {"1", "1.", "1.E20", "300.", "1.E7", "0.", "0.", "1."}},
          {39, {"1.E18"}},
          {40, {"1.E-9"}}},
         6,
         5},
        // A reference diameter of 1E-22 m: the collision bound the set-up formed, 3.3E-41, lay below the
        // least normal 4-byte real, and every set was refused: "QR4TC2.RES item CELL_DATA(14, 1): value
        // 3.314e-41: outside 1.1754944e-38 to ...". The kernel keeps the bound a normal real.
        {"a reference diameter of 1E-22 m", {{18, {"1.E-22"}}}, 6, 5},
        // A rotational relaxation number of 2E9: the pair constants summed two of them in a 4-byte
        // integer (signed overflow), the relaxation probability was -6.8E-9, rotation never relaxed and
        // every set was refused ("SPECIES_PAIR_DATA(7, 1, 1) ... outside 0 to 2"). The largest number
        // the reader takes as well.
        {"a rotational relaxation number of 2E9", {{23, {"2000000000"}}}, 40, 5},
        {"a rotational relaxation number of 2147483647", {{23, {"2147483647"}}}, 40, 5},
        // A box 1E4 m from the origin: the 4-byte reals there (scaled by 10) lie 1/128 of an element's
        // width apart, within the hundredth the reader asks for.
        {"a box 1E4 m from the origin", {{1, {"1.E4"}}, {2, {"10002."}}}, 40, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string flow = stream_case(row.changes);
        EXPECT_EQ(sets_of_case_read_and_continue(
                      [&] {
                          write_file("QR4TD.DM1", flow);
                          write_file("QR4SD.DM1", surface);
                      },
                      row.passes, row.continued),
                  "");
        std::filesystem::current_path(folder_);
    }
}

// Fault: a closed tetrahedron at 1E8 K outgasses with its top face 1 mm under a plane of symmetry (side
// 4) of a box 1 cm deep in y. Its molecules' placement steps reach several box depths, and a placement
// carried past the plane by more than the depth was mirrored once and kept outside the box: the run
// ended with status 0, and the set of its first output was refused ("Restart file QR4TM1.RES item
// MOL_POS(2, 830): value -18.86195: outside 0 to 10"). Every set of the run must read back and continue.
TEST_F(ContinuedRunTest, SetsOfABodyOutgassingUnderAPlaneOfSymmetryContinueTheRun)
{
    const std::string flow = stream_case({{4, {"0.01"}}, {8, {"1"}}, {25, {"1.E18"}}, {39, {"1.E14"}}});
    const char* const tetrahedron = R"(1         surfaces
4         points
4         solid triangles
0         flow entry triangles
0.8 0.009 1.5
1.2 0.009 1.5
0.8 0.005 1.5
0.8 0.009 2.5
1 2 3     the face z = 1.5, facing -z
1         solid
1.E8      temperature
0.        specular fraction
0.        adsorbed fraction of species 1
1.E-5     outgas mass flux of species 1
1 4 2     the top face y = 0.009, facing +y
0
1 3 4
0
2 4 3
0
)";
    EXPECT_EQ(sets_of_case_read_and_continue(
                  [&] {
                      write_file("QR4TD.DM1", flow);
                      write_file("QR4SD.DM1", tetrahedron);
                  },
                  3),
              "");
    std::filesystem::current_path(folder_);
}

// A moving wall at 2.9E8 m/s, the largest speed the reader takes, crossed the box within the first time
// step: its run made that pass with the wall beyond XMAX, where every molecule met it with no room in
// front of it; later the run was finished before its first pass, with the initial state as its only
// output. The wall now bounds the steps (a sixth of an element of its travel in a cell step): the run
// crosses the box in some 60 passes and ends with the wall within an element of XMAX, no move cut short,
// with an output whose set reads back; continued, it makes no pass.
TEST_F(ContinuedRunTest, AWallAtTheLargestSpeedCrossesTheBoxInPassesAndEndsNearTheFarSide)
{
    enter_new_run_folder("run", [] {
        auto changes = closed_box_wall("2.9E8");
        changes[39] = {"1.E18"};
        write_file("QR4TD.DM1", stream_case(changes));
        write_file("QR4SD.DM1", read_file(stream_case_folder() / "QR4SD.DM1"));
    });
    ASSERT_EQ(run_program(3, close_after(1000)), "");
    const std::string log = read_file("DIAG.TXT");
    EXPECT_NE(log.find(" TIME "), std::string::npos) << "no pass made";
    EXPECT_NE(log.find("The moving wall has come near the far side of the box: the wall at x = "),
              std::string::npos);
    EXPECT_EQ(log.find(" Moves that used up their sub-step budget"), std::string::npos);
    const double gap = double(BOX.XMAX) - (double(BOX.WALL_SPEED) * RUN.TIME + BOX.XMIN);
    EXPECT_GT(gap, 0.5 * DIVISIONS.ELEMENT_WIDTH_X);
    EXPECT_LE(gap, DIVISIONS.ELEMENT_WIDTH_X * (1.0 + 1e-5));
    ASSERT_GE(KEPT.size(), 2u) << "the initial set and the output's";
    std::filesystem::current_path(KEPT.back().folder);
    reopen_log();
    EXPECT_EQ(read_set(), "");
    ASSERT_EQ(run_program(1, close_after(5)), "");
    EXPECT_NE(read_file("DIAG.TXT").find("the run is finished and makes no pass"), std::string::npos);
    EXPECT_EQ(read_file("DIAG.TXT").find(" TIME "), std::string::npos);
    std::filesystem::current_path(folder_);
}

// The fastest velocity component of the molecules in the store (m/s).
double fastest_molecule()
{
    double fastest = 0.0;
    for (int m = 1; m <= MOLECULES.NM; ++m)
        for (int d = 1; d <= 3; ++d)
            fastest = std::max(fastest, std::fabs(double(MOLECULES.PV(d, m))));
    return fastest;
}

// Fault: a closed box of 3200 elements along x (the small stream case, 1E16 /m^3 at rest) whose wall
// moved at 2E8 m/s, which the reader took, ran to the end of the wall's travel and said "the run is
// finished" with status 0, and its last set was refused: "Restart file QR4TM2.RES item PV(1, 1): value
// -1078840655872: outside -1e+12 to 1e+12". A molecule caught in the gap closing ahead of the wall gains
// twice the wall's speed at every hit. The flow data now hold the wall to 1E12 / (2 elements + 1) m/s.
// On each side of that bound, on the coarsest lattice where it lies below the reader's 3E8 m/s (1700
// elements along x, one across y and z; a whole run's cost grows with the elements, whose number sets
// the passes of the wall's travel) in a thin gas that does not collide and a dense one that does, and on
// a coarse lattice at the reader's 3E8 m/s: the fastest wall within it runs to the end of its travel,
// every set of the run reads back, and its molecules stay within the sets' 1E12 m/s; the wall a 4-byte
// step above it is refused before any set is written. A set of the run with its wall raised that step is
// refused for continuing the run, and read to be printed.
TEST_F(ContinuedRunTest, AWallTheXLatticeHoldsEndsWithSetsThatReadBack)
{
    const std::string surface = read_file(stream_case_folder() / "QR4SD.DM1");
    // The small stream case as a closed box whose wall moves at `speed`, with `divisions` of `elements`
    // along x and one element across y and z, its gas at rest at `density` with some 800 molecules.
    auto piston = [&](const char* divisions, const char* elements, const char* density, const char* speed) {
        auto changes = closed_box_wall(speed);
        changes[7] = {divisions}, changes[8] = {"1"}, changes[9] = {"1"};
        changes[10] = {elements}, changes[11] = {"1"}, changes[12] = {"1"};
        changes[25] = {density}, changes[27] = {"0."};
        changes[39] = {value_text(std::stod(density) * 8.0 / 800.0)};
        const std::string flow = stream_case(changes);
        return [flow, &surface] {
            write_file("QR4TD.DM1", flow);
            write_file("QR4SD.DM1", surface);
        };
    };
    const struct {
        const char* what;
        const char* divisions;
        const char* elements;
        const char* density;
        const char* below;  // the fastest 4-byte wall speed within the bound
        const char* above;  // the next ("" none: the reader's 3E8 m/s)
    } rows[] = {
        {"a thin gas, 1700 elements", "17", "100", "1.E16", "294031136", "294031168"},
        {"a dense gas, 1700 elements", "17", "100", "1.E20", "294031136", "294031168"},
        {"a thin gas, 20 elements", "4", "5", "1.E16", "3.E8", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string lattice = std::string("item 7 (DIVISIONS_X) = ") + row.divisions +
                                    ", line 7 times item 10 (ELEMENTS_PER_DIVISION_X) = " + row.elements +
                                    ", line 10";
        if (*row.above)
            expect_refused_before_any_set(
                piston(row.divisions, row.elements, row.density, row.above),
                {std::string("QR4TD.DAT item 55 (speed of the moving wall): value ") + row.above, lattice,
                 std::string("a wall speed of at most ") + row.below + " m/s is needed", ", line 37"});
        const std::string failure = sets_of_case_read_and_continue(
            piston(row.divisions, row.elements, row.density, row.below), 100000);
        EXPECT_EQ(failure, "");
        if (!failure.empty()) {
            std::filesystem::current_path(folder_);
            continue;
        }
        // The run ended with the wall near the far side, and its last set (the working folder now) was
        // read and continued, making no pass.
        const std::string run_log = read_file(folder_ / ("run" + std::to_string(runs_)) / "DIAG.TXT");
        EXPECT_NE(run_log.find("The moving wall has come near the far side"), std::string::npos);
        EXPECT_NE(read_file("DIAG.TXT").find("the run is finished and makes no pass"), std::string::npos);
        // Within the sets' range, and above half the bound's: the bound is near what the run reaches (a
        // thin gas on 3200 elements reached 0.93 of it, a dense one on 1700 0.78), so that a wall twice
        // as fast would pass that range.
        const double bound =
            (2.0 * BOX.DIVISIONS_X * BOX.ELEMENTS_PER_DIVISION_X + 1.0) * double(BOX.WALL_SPEED);
        const double fastest = fastest_molecule();
        EXPECT_LE(fastest, 1.0e12);
        EXPECT_GT(fastest, 0.5 * bound);
        if (*row.above) {
            // The last set with the wall a step faster: refused for continuing, read to be printed.
            reopen_log();
            BOX.WALL_SPEED = std::stof(row.above);
            WRITE_RESTART();
            const std::string refusal = read_set();
            EXPECT_EQ(refusal.rfind(std::string("Restart file QR4TV2.RES item 164 (WALL_SPEED): value ") +
                                        row.above +
                                        ": a molecule caught in the gap closing ahead of the wall",
                                    0),
                      0u)
                << refusal;
            EXPECT_NE(refusal.find(std::string("item 5 (DIVISIONS_X) = ") + row.divisions +
                                   " times item 27 (ELEMENTS_PER_DIVISION_X) = " + row.elements),
                      std::string::npos)
                << refusal;
            set_restart_print_only(true);
            EXPECT_EQ(read_set(), "");
            EXPECT_EQ(restart_continue_refusal(), refusal);
            set_restart_print_only(false);
        }
        std::filesystem::current_path(folder_);
    }
    // The case that showed the fault.
    expect_refused_before_any_set(
        piston("32", "100", "1.E16", "2.E8"),
        {"QR4TD.DAT item 55 (speed of the moving wall): value 2e+08: a molecule caught "
         "in the gap closing ahead of the wall gains twice the wall's speed at every "
         "hit, up to 6401 times it (1.2802e+12 m/s)"});
    std::filesystem::current_path(folder_);
}

// Fault: the flow data hold a moving wall to 1E12 / (2 NX + 1) m/s on NX elements along x
// (moving_wall_speed_most), but the gap closing ahead of the wall multiplies the gas's own speed towards
// it as well, by up to 2 NX: the small stream case as a closed box of 3200 elements along x, its thin gas
// streaming at 1E8 m/s towards the fastest wall the lattice holds, ran to the end of the wall's travel
// and said "the run is finished" with status 0, and its last set was refused ("item PV(1, 1): value
// -1526496624640: outside -1e+12 to 1e+12"); so did a 1E12 K gas at rest (1.0002E12 m/s). The cases
// here have 1700 elements along x, the coarsest lattice whose fastest wall lies below the reader's
// 3E8 m/s, and so the cheapest whole runs of the fault (the passes of the wall's travel grow with the
// elements). Without a
// wall, a stream at 2.9E8 m/s against a plane of symmetry whose second species is 1E9 times lighter than
// the first had its collisions hand the heavy species' energy to light molecules beyond 1E12 m/s, and
// its set was refused for a cell's sum of their squares ("item CELL_SAMPLE(5, 31, 2): value
// 3.0224236e+25: outside 0 to 1.1e+25"). Such a run now stops with status 1 before it writes a set that
// cannot be read back, naming the molecule's speed, what drove it and the items to change, and the set
// written before stays in place and reads back. Beside each, the same case with the gas a hundred times
// slower writes sets that read back and continue.
TEST_F(ContinuedRunTest, ARunStopsBeforeASetBeyondTheSpeedsItHolds)
{
    const std::string surface = read_file(stream_case_folder() / "QR4SD.DM1");
    // A closed box of 17 x 100 elements along x, one across y and z, and some 800 molecules of a thin
    // gas at `temperature` streaming at `stream` m/s along x towards the fastest wall the lattice holds.
    auto piston = [](const char* temperature, const char* stream) {
        auto changes = closed_box_wall("294031136");
        changes[7] = {"17"}, changes[8] = {"1"}, changes[9] = {"1"};
        changes[10] = {"100"}, changes[11] = {"1"}, changes[12] = {"1"};
        changes[25] = {"1.E16"}, changes[26] = {temperature}, changes[27] = {stream}, changes[39] = {"1.E14"};
        return changes;
    };
    // Two species, the second 1E9 times lighter, in a stream of `stream` m/s entering at side 1 against
    // a plane of symmetry at side 2; some 1000 molecules, a reference time of 1E-9 s.
    auto light_species = [](const char* stream) {
        return std::map<int, std::vector<std::string>>{
            {13, {"2"}},          {23, {"5", "3.5E-10", "273.", "0.75", "4.65E-35", "0"}},
            {25, {"1.E20"}},      {27, {stream}},
            {30, {"0.5", "0.5"}}, {32, {"2"}},
            {39, {"1.E18"}},      {40, {"1.E-9"}}};
    };
    const struct {
        const char* what;
        std::map<int, std::vector<std::string>> changes;
        int passes;
        std::vector<std::string> stop;  // pieces of the stop (none: every set reads back and continues)
    } rows[] = {
        {"a gas at 1E8 m/s towards the wall",
         piston("300.", "-1.E8"),
         100000,
         {" of species 1 moves along x at ", " m/s, outside -1e+12 to 1e+12, the range a restart set holds",
          "the moving wall, QR4TD.DAT item 55 (speed of the moving wall) = 294031136 m/s, line 37, drives a "
          "molecule caught in the gap closing ahead of it to up to 3401 times the wall's speed and 3400 "
          "times its own speed towards the wall, on the 1700 elements along x (QR4TD.DAT item 7 "
          "(DIVISIONS_X) = 17, line 7 times QR4TD.DAT item 10 (ELEMENTS_PER_DIVISION_X) = 100, line 10)",
          "QR4TD.DAT item 50 (stream velocity in x) = -1e+08 m/s, line 27"}},
        {"a gas at 1E6 m/s towards the wall", piston("300.", "-1.E6"), 100000, {}},
        // The gas's thermal speeds towards the wall: a 1E12 K gas at rest reached 1.0002E12 m/s.
        {"a gas of 1E13 K at rest",
         piston("1.E13", "0."),
         100000,
         {" of species 1 moves along x at ", "QR4TD.DAT item 49 (stream temperature) = 1e+13 K, line 26"}},
        {"a gas of 1E9 K at rest", piston("1.E9", "0."), 100000, {}},
        // When a collision first hands a light molecule the stream's energy depends on the random history
        // (one history ran 1000 passes without it): the run has passes to spare, and ends at that stop.
        {"a light species in a stream at 2.9E8 m/s",
         light_species("2.9E8"),
         3000,
         {" of species 2 ", "collisions share the energy of the gas among the species",
          "QR4TD.DAT item 50 (stream velocity in x) = 2.9e+08 m/s, line 32"}},
        {"a light species in a stream at 2.9E6 m/s", light_species("2.9E6"), 1000, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string flow = stream_case(row.changes);
        auto write_files = [&] {
            write_file("QR4TD.DM1", flow);
            write_file("QR4SD.DM1", surface);
        };
        if (row.stop.empty()) {
            EXPECT_EQ(sets_of_case_read_and_continue(write_files, row.passes), "");
            std::filesystem::current_path(folder_);
            continue;
        }
        enter_new_run_folder("run", write_files);
        PASSES = row.passes;
        const std::string stop = run_program(3, close_after_passes);
        PASSES = 60;
        EXPECT_EQ(stop.rfind("Restart files not written at the flow time ", 0), 0u) << stop;
        for (const std::string& piece : row.stop)
            EXPECT_NE(stop.find(piece), std::string::npos) << "stop: " << stop << "\nlacks: " << piece;
        // The set in place, the last one written, reads back.
        EXPECT_FALSE(KEPT.empty());
        reopen_log();
        EXPECT_EQ(read_set(), "");
        std::filesystem::current_path(folder_);
    }
}

// Runs that are finished between two outputs: at a stop time that is no whole number of output intervals
// (unsteady, steady and sampling type 2), before their first output, or with the moving wall at the far
// side of the box. A run whose stop time came between two outputs computed the passes since its last
// output and threw them away: its last set was that of the output before, every continuation computed
// the passes again and ended with no output, and the run never had a finished set; with its first output
// beyond the stop time it wrote no set but the initial one ("1 sets written"), and said nothing. A
// moving wall went on past the far side, reflecting every molecule behind it, and the gas heated
// without bound. Each run now ends by itself with an output, its every set reads back, and its last set,
// continued, makes no pass and says why.
//
// Later faults of the same runs: the final output of an unsteady run (or of a steady one whose steady
// sampling begins beyond the stop time) finished a sample after its last output held 0 in every field
// of every cell; a closed box's wall ended its run in the pass that put the wall at XMAX, where the
// molecules whose clocks lead the flow time met it beyond XMAX (456 moves cut short at their sub-step
// budget and 2.3E8 K in its last set).
TEST_F(ContinuedRunTest, RunsFinishedBetweenOutputsEndWithAFinishedSet)
{
    const std::string surface = read_file(stream_case_folder() / "QR4SD.DM1");
    // The small stream case at a reference time of 2E-9 s (stop time 2E-4 s) and 1000 molecules.
    const std::map<int, std::vector<std::string>> short_run = {{39, {"1.E18"}}, {40, {"2.E-9"}}};
    auto with = [](std::map<int, std::vector<std::string>> changes,
                   const std::map<int, std::vector<std::string>>& more) {
        for (const auto& [line, values] : more)
            changes[line] = values;
        return changes;
    };
    const std::string stop = "has reached the stop time";
    const struct {
        const char* what;
        std::map<int, std::vector<std::string>> changes;
        int passes;  // after which the new run is closed, if it has not ended by then
        std::string end;
        std::string in_run_log;           // a line of the new run's log ("" none)
        std::string not_in_run_log = {};  // a line the new run's log must not hold ("" none)
        bool field_everywhere = false;    // the last set holds a flow field in every cell
    } rows[] = {
        // Outputs every 6E-5 s, half of each interval averaged in 3 samples: the last output at 1.8E-4 s.
        {"unsteady, the stop time between two outputs",
         with(short_run, {{41, {"0"}}, {42, {"3.E4"}}, {43, {"0.5", "3"}}, {44, {}}}), 1000, stop, ""},
        {"unsteady, the first output beyond the stop time",
         with(short_run, {{41, {"0"}}, {42, {"2.E5"}}, {43, {"0.5", "3"}}, {44, {}}}), 1000, stop, ""},
        {"steady, the stop time between two outputs", with(short_run, {{42, {"3.E4"}}}), 1000, stop, ""},
        {"sampling type 2, the stop time between two outputs",
         with(short_run, {{41, {"2"}}, {42, {"3.E4"}}, {44, {}}}), 1000, stop, ""},
        // Outputs every 6E-5 s of the whole interval in 5 samples, some 150 molecules a cell: the final
        // window, from 1.8E-4 s to the stop time, holds one sample of some 30.
        {"unsteady, a final window of one sample",
         with(short_run, {{39, {"4.E17"}}, {41, {"0"}}, {42, {"3.E4"}}, {43, {"1.", "5"}}, {44, {}}}), 1000,
         stop, "", "", true},
        {"steady sampling beyond the stop time, a final window of one sample",
         with(short_run, {{39, {"4.E17"}}, {42, {"3.E4"}}, {44, {"1000000"}}}), 1000, stop, "", "", true},
        // A closed box whose wall at 1E4 m/s reaches the far side at 2E-4 s, about output 5 of some 1560
        // to the stop time; before, the run went on, closed here after 400 passes. The run ends before
        // a molecule whose clock leads the flow time could meet the wall within half an element of
        // XMAX: no move uses up its sub-step budget.
        {"a moving wall that reaches the far side", with(closed_box_wall("1.E4"), {{39, {"1.E18"}}}), 400,
         "The moving wall has come near the far side", "", " Moves that used up their sub-step budget"},
        // Pistons whose end the gas decided, with the largest step of any cell and the gas's own step
        // as the margin: into a cold heavy still gas the run ended with the wall at 0.79 m of 2 m, and
        // its set continued made no pass; a hot gas squeezed with fine steps (30 moves a transit) let
        // the wall come to 4.3E-5 m of XMAX, with 3924 moves cut short. Both now end with the wall
        // within an element of XMAX (below).
        {"a piston into a cold heavy gas",
         with(closed_box_wall("3.E3"),
              {{21, {"2.18E-25"}}, {25, {"1.E19"}}, {26, {"100."}}, {27, {"0."}}, {39, {"1.E17"}}}),
         400, "The moving wall has come near the far side", "", " Moves that used up their sub-step budget"},
        {"a hot gas squeezed with fine steps",
         with(closed_box_wall("1.E6"), {{26, {"3.E6"}}, {27, {"0."}}, {39, {"1.E18"}}, {47, {"30"}}}), 400,
         "The moving wall has come near the far side", "", " Moves that used up their sub-step budget"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string flow = stream_case(row.changes);
        const std::string failure = sets_of_case_read_and_continue(
            [&] {
                write_file("QR4TD.DM1", flow);
                write_file("QR4SD.DM1", surface);
            },
            row.passes);
        EXPECT_EQ(failure, "");
        if (!failure.empty()) {
            std::filesystem::current_path(folder_);
            continue;
        }
        // The new run ended by itself and said why.
        const std::string run_log = read_file(folder_ / ("run" + std::to_string(runs_)) / "DIAG.TXT");
        EXPECT_NE(run_log.find(row.end + " "), std::string::npos);
        EXPECT_NE(run_log.find(row.in_run_log), std::string::npos);
        if (!row.not_in_run_log.empty()) {
            EXPECT_EQ(run_log.find(row.not_in_run_log), std::string::npos) << row.not_in_run_log;
        }
        // The continuation of its last set (the working folder now) made no pass and no set.
        const std::string log = read_file("DIAG.TXT");
        EXPECT_NE(log.find(row.end), std::string::npos) << log;
        EXPECT_NE(log.find("the run is finished and makes no pass"), std::string::npos) << log;
        EXPECT_EQ(log.find(" TIME "), std::string::npos) << log;
        // A moving wall ends within an element of XMAX, short of half an element (scaled lengths).
        if (BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL) {
            const double gap = double(BOX.XMAX) - (double(BOX.WALL_SPEED) * RUN.TIME + BOX.XMIN);
            EXPECT_GT(gap, 0.5 * DIVISIONS.ELEMENT_WIDTH_X);
            EXPECT_LE(gap, DIVISIONS.ELEMENT_WIDTH_X * (1.0 + 1e-5));
        }
        // The last set's results (the continuation read them, and made no output).
        if (row.field_everywhere) {
            int without = 0;
            for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
                if (CELLS.CELL_DATA(CELL_VOLUME, c) > 0.0f &&
                    !(RESULTS.VAR(VAR_SAMPLE_SIZE, c) > VAR_NO_RESULT_SAMPLE))
                    ++without;
            EXPECT_EQ(without, 0) << "cells of " << CELLS.CELL_COUNT << " without a flow field";
        }
        std::filesystem::current_path(folder_);
    }
}

// Flow data whose consequences the run's state cannot hold are refused where they are read, naming the
// items and their lines, before any set is written. Before, each ran with every set refused or worse:
// a stream mass density or pressure beyond the 4-byte reals was written into every set ("item 151
// (STREAM_MASS_DENSITY): value inf") while the run ended with status 0; a box of 2 m at x = 1E7 m wrote a
// set with DTM 0 over the initial one and stopped blaming the stream and species; at x = 1E6 m the cells
// of an adaption filled an infinite share of their extents (CELL_FILL_FRACTION inf, status 0).
TEST_F(ContinuedRunTest, FlowDataTheRunStateCannotHoldAreRefusedWhereRead)
{
    const std::string surface = read_file(stream_case_folder() / "QR4SD.DM1");
    const struct {
        const char* what;
        std::map<int, std::vector<std::string>> changes;
        std::vector<std::string> message;  // pieces of the refusal
    } rows[] = {
        {"a stream mass density beyond the reals",
         {{21, {"1.E9"}}, {25, {"1.E30"}}, {39, {"1.E27"}}},
         {"QR4TD.DAT item 48 (stream number density): value 1e+30: the stream mass density it gives, inf",
          "item 21 (molecular mass of species 1) = 1e+09, line 21",
          "item 53 (stream fraction of species 1) = 1, line 30", ", line 25"}},
        {"a stream pressure beyond the reals",
         {{18, {"1.E-19"}},
          {21, {"1.E-9"}},
          {25, {"1.E38"}},
          {26, {"1.E30"}},
          {39, {"1.E35"}},
          {40, {"1.E-12"}}},
         {"QR4TD.DAT item 48 (stream number density): value 1e+38: the stream pressure it gives, inf",
          "item 49 (stream temperature) = 1e+30, line 26", ", line 25"}},
        {"a box at 1E7 m",
         {{1, {"1.E7"}}, {2, {"10000002."}}},
         {"QR4TD.DAT item 2 (XMAX): value 10000002: the 4-byte reals that hold positions lie 0.8 m apart",
          "element's width of 0.08 m", "x extent from item 1 (XMIN) = 1e+07, line 1",
          "item 7 (DIVISIONS_X) = 4, line 7 times item 10 (ELEMENTS_PER_DIVISION_X) = 5, line 10",
          ", line 2"}},
        {"a box at 1E6 m",
         {{1, {"1.E6"}}, {2, {"1000002."}}},
         {"QR4TD.DAT item 2 (XMAX): value 1000002: the 4-byte reals that hold positions lie 0.1 m apart",
          ", line 2"}},
        // A molecule weight far too small for the memory: the refusals of the initial fill and of the
        // entry named no line, and the entry's named neither FNUM nor the densities as items. The box
        // closed (sides 1 and 2 planes of symmetry) so that no molecule enters.
        {"an initial fill beyond the memory",
         {{31, {"2"}}, {32, {"2"}}, {39, {"1.E3"}}},
         {"QR4TD.DAT item 65 (molecule weight FNUM): value 1000: the initial gas fills the box at item 48 "
          "(stream number density) = 1e+20, line 25: about 8e+17 molecules",
          "; increase FNUM, line 39"}},
        {"an initial fill of a secondary gas beyond the memory",
         {{31, {"2"}},
          {32, {"2"}},
          {38, {"1", "1.", "1.E22", "300.", "0.", "0.", "0.", "1."}},
          {39, {"1.E3"}}},
         {"QR4TD.DAT item 65 (molecule weight FNUM): value 1000: the initial gas fills the box at item 48 "
          "(stream number density) = 1e+20, line 25 and item 59 (secondary-stream number density) = 1e+22, "
          "line 40: about",
          "; increase FNUM, line 46"}},
        {"an entry beyond the memory into a box that starts empty",
         {{37, {"0"}}, {39, {"1.E3"}}},
         {"QR4TD.DAT item 65 (molecule weight FNUM): value 1000: about ",
          " molecules would enter in each time step, more than the ",
          " can hold: the molecule weight is too small for item 48 (stream number density) = 1e+20, line 25; "
          "increase FNUM, line 39"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expect_refused_before_any_set(
            [&] {
                write_file("QR4TD.DM1", stream_case(row.changes));
                write_file("QR4SD.DM1", surface);
            },
            row.message);
    }
}

// The steric factor of a gas reaction that the set-up forms is a 4-byte real of every restart set. One
// beyond the largest (an exchange at a temperature exponent of 10 gives 7.9E221, a recombination whose
// pre-exponential parameter takes it just past the largest) ran with status 0 while every set was refused
// ("REACTION_CONSTANTS(6, 1): value inf: not a finite number"). Each is refused at the start, as is one
// below the least normal 8-byte real, which the collisions cannot form either, naming the item that
// carries the factor beyond the range (the refusal named the temperature exponent, value 0, where the
// pre-exponential parameter was the cause), or the reactants' constants where they do, the reaction's
// other items and the reactants' reference temperatures with their lines. The factors that the ends of
// the accepted values give read back (SetsOfEveryValueTheFlowDataAcceptContinueTheRun).
TEST_F(ContinuedRunTest, ReactionsWhoseStericFactorTheRunCannotHoldAreRefused)
{
    const Items exchange = {{"P1", "0"}, {"P2", "1"}, {"P3", "2"}};
    auto with = [](Items items, const Items& more) {
        items.insert(more.begin(), more.end());
        return items;
    };
    const std::string reactants =
        "the reactants' item 19 (reference temperature of species 1) = 273, line 19 and item 19 (reference "
        "temperature of species 2) = 273, line 29 (with their diameters, power laws and masses, items 18, 20 "
        "and 21)";
    const std::string beyond = " lies beyond the range of 4-byte reals, with ";
    const std::string below = " lies below the least normal 8-byte real, with ";
    const struct {
        const char* what;
        Items changes;
        std::vector<std::string> message;
    } rows[] = {
        {"an exchange at a temperature exponent of 10",
         with(exchange, {{"TEXP", "10."}}),
         {"QR4TD.DAT item 36 (temperature exponent of gas reaction 1): value 10: the steric factor of the "
          "reaction that it gives, 7.91e+221," +
              beyond +
              "item 35 (pre-exponential parameter of gas reaction 1) = 1, line 40, item 33 (contributing "
              "internal degrees of freedom of gas reaction 1) = 0, line 38, " +
              reactants,
          ", line 41"}},
        {"a recombination at a pre-exponential parameter of 1E33",
         {{"PRE", "1.E33"}},
         {"QR4TD.DAT item 35 (pre-exponential parameter of gas reaction 1): value 1e+33: the steric factor "
          "of the reaction that it gives, 3.41e+38," +
              beyond +
              "item 36 (temperature exponent of gas reaction 1) = 0, line 41, item 33 (contributing internal "
              "degrees of freedom of gas reaction 1) = 0, line 38, " +
              reactants,
          ", line 40"}},
        // Below the least normal 8-byte real: the collisions could not form it either.
        {"an exchange at a temperature exponent of -10, a pre-exponential parameter of 1E-44 and a "
         "reference temperature of 1E-30 K",
         with(exchange, {{"B", "1"},
                         {"P3", "1"},
                         {"TEXP", "-10."},
                         {"PRE", "1.E-44"},
                         {"TREF1", "1.E-30"},
                         {"OMEGA1", "0."}}),
         {"QR4TD.DAT item 36 (temperature exponent of gas reaction 1): value -10: the steric factor of the "
          "reaction that it gives, 4.63e-310," +
              below + "item 35 (pre-exponential parameter of gas reaction 1) = 1e-44, line 40",
          ", line 41"}},
        // Beyond the 8-byte reals too: its size from its log.
        {"a recombination at a temperature exponent of 10 and a reference temperature of 3E38 K",
         {{"B", "1"}, {"TREF1", "3.E38"}, {"TEXP", "10."}},
         {"QR4TD.DAT item 36 (temperature exponent of gas reaction 1): value 10: the steric factor of the "
          "reaction that it gives, 2.69e+365," +
              beyond + "item 35",
          ", line 41"}},
        // No item of the reaction carries it: the least diameter and the largest power law of the
        // reactants, at the reaction's neutral items.
        {"an exchange of reactants of diameter 2E-23 and power law 2",
         with(exchange, {{"B", "1"}, {"P3", "1"}, {"DIAM1", "2.E-23"}, {"OMEGA1", "2."}}),
         {"QR4TD.DAT: the steric factor of gas reaction 1, 1.18e+53, lies beyond the range of 4-byte reals, "
          "carried by the constants of its reactants, with item 35 (pre-exponential parameter of gas "
          "reaction 1) = 1, line 40, item 36 (temperature exponent of gas reaction 1) = 0, line 41, item 33 "
          "(contributing internal degrees of freedom of gas reaction 1) = 0, line 38, the reactants' item 18 "
          "(reference diameter of species 1) = 2e-23, line 18, item 19 (reference temperature of species 1) "
          "= "
          "273, line 19, item 20 (viscosity-temperature power law of species 1) = 2, line 20, item 21 "
          "(molecular mass of species 1) = 4.65e-26, line 21"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expect_refused_before_any_set([&] { write_case("0", row.changes); }, row.message);
    }
}

// The refusal of the initial fill named no line of QR4TD.DAT, as every other refusal of a data value
// does: a store that the initial molecules overflow names both of its items with their lines.
TEST_F(ContinuedRunTest, TheRefusalOfTheInitialFillNamesItsLines)
{
    write_file("QR4TD.DM1", stream_case({{45, {"100"}}}));
    write_file("QR4SD.DM1", read_file(stream_case_folder() / "QR4SD.DM1"));
    const std::string message = run_program(3, close_after(1));
    EXPECT_EQ(
        message.substr(0, 200),
        "Either increase MNM or FNUM in the data: QR4TD.DAT item 72 (maximum number of molecules), line 45, "
        "is 100 and item 65 (molecule weight FNUM), line 39, is 1e+17; the initial molecules pass MNM in "
        "cell ");
}

// A finished run continued: the flow time lies past the stop time, and the run makes no pass and says
// so in the log, ending with status 0.
TEST_F(ContinuedRunTest, AFinishedRunMakesNoPass)
{
    RandomState start;
    ASSERT_EQ(run_case("0", start), "");
    RANDOM_STATE = start;
    // The last set of the run with its stop time moved to half its flow time.
    std::filesystem::current_path(KEPT.back().folder);
    reopen_log();
    ASSERT_EQ(read_set(), "");
    RUN.STOP_TIME = static_cast<float>(RUN.TIME / 2.0);
    WRITE_RESTART();
    KEPT.clear();
    const double time = RUN.TIME;
    ASSERT_EQ(run_program(1, close_after(5)), "");
    EXPECT_EQ(RUN.TIME, time);
    EXPECT_TRUE(KEPT.empty());
    const std::string log = read_file("DIAG.TXT");
    EXPECT_NE(log.find("has reached the stop time"), std::string::npos) << log;
    EXPECT_NE(log.find("the run is finished and makes no pass"), std::string::npos) << log;
    EXPECT_EQ(log.find(" TIME "), std::string::npos) << log;
    std::filesystem::current_path(folder_);
}

}  // namespace
