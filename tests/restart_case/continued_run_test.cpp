// Whole runs of the program on the headless toolkit, continued from the restart sets they wrote.
//
// The fault: while the first molecule of a two-molecule surface reaction waited on the surface, its
// reaction's SURF_REACTANTS entry was negated, the set written then carried the mark, and the reader
// refused it ("SURF_REACTANTS(1, 1) = -2 lies outside 1 to 3"); in a long run a third of the sets
// could not be continued while the run ended with status 0. Here a small case runs such a reaction at
// a useful rate: every set written while a molecule waits must read back, and continuing from it must
// give the state of the uninterrupted run (the random state, which the set does not hold, restored).
#include "app/run/main_program.h"
#include "base/random.h"
#include "resources/dialog_ids.h"
#include "tests/casedata/case_files.h"
#include "tests/restart/restart_test_support.h"
#include "toolkit/win/entry.h"

#include <map>

namespace {

constexpr int PASSES = 60;  // of the uninterrupted run; a close request answers the poll of the next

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

// The restart phase of the run: the set written, then kept aside.
void write_and_keep()
{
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
void write_case(const std::string& indexing)
{
    write_file("QR4TD.DM1", flow_file({{"SR_IN1", "1"},
                                       {"SR_IN2", "2"},
                                       {"SR_OUT1", "1"},
                                       {"SR_OUT6", "2"},
                                       {"STREAM_N", "1.E16"},
                                       {"FNUM", "1.E16"},
                                       {"MNM", "4000"},
                                       {"OUTPUT", "300."},
                                       {"INDEX", indexing}}));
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

    // A new run of the case with the given indexing for PASSES passes, every set kept; the random state
    // at its start in `start`.
    static std::string run_case(const char* indexing, RandomState& start)
    {
        write_case(indexing);
        KEPT.clear();
        PASS = 0;
        start = RANDOM_STATE;
        return run_program(3, close_after_passes);
    }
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

}  // namespace
