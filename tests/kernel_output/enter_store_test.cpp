// The entries a pass asks for against the molecule store: a pass that asks more than the machine can
// hold stops the run before any molecule enters.
#include "tests/kernel_physics/physics_case.h"
#include "tests/kernel_physics/run_folder.h"

#include "app/kernel/enter_molecules.h"
#include "app/kernel/molecule_store.h"
#include "base/machine_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using EnterStore = KernelRunTest;

// Puts the test's machine back when the test ends.
struct MemoryGuard {
    ~MemoryGuard() { set_machine_memory_for_tests(0); }
};

}  // namespace

// Fault: a step that let more molecules enter than the store held grew it a tenth at a time, the whole
// store passing through "EXTMOLS.SCR" at each growth (round-trip case 14016: some 1E8 entries asked of
// a box holding 155 molecules, 5.4 GB on disk after 600 s), and a pass that asked more than the machine
// could hold met the memory's limit only in the middle of the pass. Rows on each side of the edge: a
// machine that holds one molecule fewer than the store and the pass's entries stops the run by name
// before any enters, the store as it was and no scratch file written; one that holds them (and the few
// that the carried remainders add) runs the pass.
TEST_F(EnterStore, APassThatAsksMoreThanTheMachineHoldsStopsBeforeAnyEnters)
{
    MemoryGuard guard;
    struct Row {
        double spare;  // molecules the machine holds beyond the store's and the pass's
        bool stops;
    };
    for (const Row row : {Row{-1.0, true}, Row{100.0, false}}) {
        PhysicsCase c = stream_box_case(5.0e12);  // 8000 molecules, stream sides at x
        c.mnm = 10000;
        set_up_case(c);
        const int nm = MOLECULES.NM, mnm = RUN.MNM;
        // A step some hundred times the set-up's, whose entries are some four times the store.
        RUN.DTM = static_cast<float>(RUN.DTM * std::ceil(4.0 * mnm / entry_rates().per_step(RUN.DTM)));
        const double asked = entry_rates().per_step(RUN.DTM);
        ASSERT_GT(asked, 3.0 * mnm);
        const double held = std::floor(nm + asked) + row.spare;
        set_machine_memory_for_tests(
            static_cast<std::uint64_t>(cell_bytes() + (held + 0.5) * molecule_bytes()));
        ASSERT_EQ(molecule_store_limit(), static_cast<int>(held));
        const int lines_before = log_->count("Maximum number of molecules is to be extended");
        std::string stop;
        try {
            RUN.TIME += RUN.DTM;
            ENTER_MOLECULES();
        } catch (const FatalStopped& e) {
            stop = e.what();
        }
        const int growths = log_->count("Maximum number of molecules is to be extended") - lines_before;
        if (row.stops) {
            EXPECT_NE(stop.find("A pass of the time step DTM = "), std::string::npos) << stop;
            EXPECT_NE(stop.find(" molecules to enter: the store would hold "), std::string::npos) << stop;
            EXPECT_NE(stop.find(" molecules with the " + std::to_string(nm) + " it has, more than the " +
                                std::to_string(static_cast<int>(held)) + " molecules of "),
                      std::string::npos)
                << stop;
            EXPECT_NE(stop.find("that the " + std::to_string(machine_memory_bytes()) +
                                " bytes of memory of this machine can hold"),
                      std::string::npos)
                << stop;
            EXPECT_EQ(MOLECULES.NM, nm) << "no molecule entered";
            EXPECT_EQ(RUN.MNM, mnm) << "the store did not grow";
            EXPECT_EQ(growths, 0);
        } else {
            EXPECT_EQ(stop, "");
            EXPECT_GT(growths, 0) << "the pass entered more than the store held";
            EXPECT_LE(RUN.MNM, held);
        }
        EXPECT_FALSE(std::filesystem::exists("EXTMOLS.SCR"));
    }
}
