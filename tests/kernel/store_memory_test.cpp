// The molecule store's growth against the machine's memory: it grows as far as the memory holds every
// array a molecule costs, then stops the run by name.
#include "app/kernel/molecule_store.h"

#include "base/machine_memory.h"
#include "tests/kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Puts the test's machine back when the test ends.
struct MemoryGuard {
    ~MemoryGuard() { set_machine_memory_for_tests(0); }
};

}  // namespace

// Fault: the store's limit counted only its own columns (44 bytes a molecule) against the machine's
// memory, so a molecule weight far too small for the flow grew the store by 10 % at a time through
// "EXTMOLS.SCR" while the machine paged to disk. Now growth stops where the memory runs out for every
// array a molecule costs and the cells' arrays, with a message naming the store and FNUM.
TEST(StoreMemory, GrowthStopsByNameWhereTheMemoryRunsOut)
{
    MemoryGuard guard;
    for (int mode : {INDEX_NORMAL, INDEX_CONTINUOUS}) {
        DiagLog log;
        make_store(100, 4, mode);
        RUN.FNUM = 1.0e10f;
        // Memory for the cells and 150 molecules and a half.
        set_machine_memory_for_tests(static_cast<std::uint64_t>(cell_bytes() + 150.5 * molecule_bytes()));
        ASSERT_EQ(molecule_store_limit(), 150) << mode;
        std::string stop;
        try {
            for (int n = 1; n <= 1000; ++n)
                MOLECULES.MOL_POS(1, open_molecule_slot()) = float(n);
        } catch (const FatalStopped& e) {
            stop = e.what();
        }
        // 100, 110, 121, 133, 146, then the 150 that the memory holds; the 151st molecule stops the run.
        EXPECT_EQ(RUN.MNM, 150) << mode;
        EXPECT_EQ(MOLECULES.NM, 150) << mode;
        EXPECT_EQ(MOLECULES.MOL_POS.extent(2), 150) << mode;
        for (int n = 1; n <= 150; ++n)
            ASSERT_EQ(MOLECULES.MOL_POS(1, n), float(n)) << mode << " molecule " << n;
        EXPECT_EQ(log.count("Maximum number of molecules is to be extended from         146  to         150"),
                  1)
            << log.text();
        EXPECT_EQ(log.count("PROGRAM COULD NOT ALLOCATE SPACE FOR EXTEND_MNM"), 1) << log.text();
        EXPECT_NE(stop.find("The molecule store is full at MNM = 150 molecules (150 in use) and cannot grow: "
                            "150 molecules of "),
                  std::string::npos)
            << stop;
        EXPECT_NE(stop.find("beside the arrays of 4 cells, are what the " +
                            std::to_string(machine_memory_bytes()) +
                            " bytes of memory of this machine can hold"),
                  std::string::npos)
            << stop;
        EXPECT_NE(stop.find("the molecule weight FNUM = 1e+10 of QR4TD.DAT is too small"), std::string::npos)
            << stop;
        EXPECT_FALSE(std::filesystem::exists("EXTMOLS.SCR"));
        EXPECT_FALSE(std::filesystem::exists("EXTMOLI.SCR"));
    }
}

// A molecule costs more than its columns of the store: the index (six XREF places with continuous
// indexing), its skip count and its place in the move's list of due molecules.
TEST(StoreMemory, AMoleculeCostsEveryArrayItIsIn)
{
    struct Case {
        int mode, vib_modes, pv_rows, ip_rows;
    };
    for (const Case c : {Case{INDEX_NORMAL, 0, 3, 2}, Case{INDEX_CONTINUOUS, 3, 4, 3}}) {
        make_store(10, 2, c.mode, c.vib_modes, c.pv_rows, c.ip_rows);
        const auto& M = MOLECULES;
        const double columns =
            double(M.MOL_POS.bytes() + M.PV.bytes() + M.IP.bytes() + M.MOL_TIME.bytes() +
                   M.MOL_VIB_LEVEL.bytes() + (c.mode == INDEX_CONTINUOUS ? M.XREF.bytes() : 0)) /
            RUN.MNM;
        EXPECT_GE(molecule_bytes(), columns + 1.0 + 4.0) << c.mode;  // and MOL_SKIP and the due list
    }
}
