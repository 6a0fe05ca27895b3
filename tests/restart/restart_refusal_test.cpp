// Damaged, mismatched and missing restart files are refused with a message naming the file; the reader
// never creates a file and never reads past a record. The writer never leaves a half-written set in
// place of a whole one. And a robustness run over many damaged sets: each is read or refused, never a
// crash.
#include "app/restart/restart_check.h"
#include "app/restart/restart_set.h"
#include "restart_test_support.h"

#include "base/machine_memory.h"

#include <sys/wait.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

namespace {

class RestartRefusalTest : public RestartTest {
protected:
    // Writes the state's records as they stand, without the writer's checks and without a set list, as
    // a damaged disk or another program could leave them: the writer itself stops before a speed beyond
    // what a set holds (WriterStopsBeforeSpeedsBeyondWhatASetHolds).
    static void write_set_as_it_stands()
    {
        const std::vector<std::string> records = state_snapshot();
        for (int file = 0; file < RESTART_FILE_COUNT; ++file)
            if (restart_file_in_set(file))
                write_file(RESTART_FILE_NAME[file], records[file]);
        std::filesystem::remove(SET_LIST_FILE);
    }

    void SetUp() override
    {
        RestartTest::SetUp();
        make_case(true, true);
        WRITE_RESTART();
    }

    // Replaces 4 bytes at `offset` of a file by an integer. The set list goes too: it would refuse
    // any changed file by its CRC, and these tests are about the checks of the record layout, which
    // also guard sets written without a list.
    static void patch_word(const char* name, std::size_t offset, std::int32_t value)
    {
        std::string bytes = read_file(name);
        std::memcpy(bytes.data() + offset, &value, 4);
        write_file(name, bytes);
        std::filesystem::remove(SET_LIST_FILE);
    }
};

TEST_F(RestartRefusalTest, TruncatedFileIsRefusedByName)
{
    for (const char* name : {"QR4TP.RES", "QR4TM4.RES", "QR4TV2.RES", "QR4TCS.RES"}) {
        SCOPED_TRACE(name);
        make_case(true, true);
        WRITE_RESTART();
        std::string bytes = read_file(name);
        write_file(name, bytes.substr(0, bytes.size() - 5));
        std::string message = read_set();
        EXPECT_NE(message.find(name), std::string::npos) << message;
    }
}

TEST_F(RestartRefusalTest, FileLongerThanTheSizeRecordGivesIsRefused)
{
    write_file("QR4TC1.RES", read_file("QR4TC1.RES") + "extra");
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TC1.RES"), std::string::npos) << message;
}

// The two length words of a record disagree: refused although the file has the expected length.
TEST_F(RestartRefusalTest, DamagedLengthWordIsRefused)
{
    patch_word("QR4TM2.RES", 0, 12);
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TM2.RES"), std::string::npos) << message;
}

// A size record from another set: the molecule files no longer have its lengths.
TEST_F(RestartRefusalTest, SizeRecordOfAnotherSetIsRefused)
{
    patch_word("QR4TP.RES", 4 + 4 * 9, 11);  // item 10, MNM
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TM1.RES"), std::string::npos) << message;
    EXPECT_NE(message.find("size record"), std::string::npos) << message;
}

// Size items that no sound set holds are refused before anything is allocated.
TEST_F(RestartRefusalTest, ImpossibleSizeItemsAreRefused)
{
    struct Case {
        int item;
        std::int32_t value;
        const char* piece;
    };
    const Case cases[] = {
        {2, 0, "item 2 (SPECIES_COUNT): value 0"},
        {10, -5, "item 10 (MNM): value -5"},
        {11, 5, "item 11 (PV_ROWS): value 5"},
        {13, 0, "item 13 (XREF_SIZE): value 0"},
        {18, 2000000000, "item 18 (MNSEG): value 2000000000"},
        {21, 0, "item 21 (GAS_REACTION_DIM): value 0"},
        {31, 3, "item 31 (INDEX_MODE): value 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        make_case(true, true);
        WRITE_RESTART();
        patch_word("QR4TP.RES", 4 * c.item, c.value);
        std::string message = read_set();
        EXPECT_NE(message.find(std::string("QR4TP.RES ") + c.piece), std::string::npos) << message;
    }
}

// A missing file is refused by name, and the reader does not create it.
TEST_F(RestartRefusalTest, MissingFileIsRefusedAndNotCreated)
{
    std::filesystem::remove("QR4TC2.RES");
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TC2.RES"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists("QR4TC2.RES"));
}

// The check integer of the size record is only logged; that of the run-state record decides.
TEST_F(RestartRefusalTest, CheckIntegers)
{
    patch_word("QR4TP.RES", 4 + 4 * 32, 7654321);
    EXPECT_EQ(read_set(), "");
    EXPECT_NE(log_text().find(" JCHECK from QR4TP     7654321\r\n"), std::string::npos);

    WRITE_RESTART();
    std::string bytes = read_file("QR4TV2.RES");
    patch_word("QR4TV2.RES", bytes.size() - 8, 99);
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TV2.RES"), std::string::npos) << message;
    std::string log = log_text();
    const std::string tail = "          99\r\n           7  Molecules, Check integer          99\r\n";
    EXPECT_NE(log.find(tail), std::string::npos) << log;
}

// Counts of the run-state record that disagree with the size record are refused.
TEST_F(RestartRefusalTest, RunStateCountsMustAgreeWithSizeRecord)
{
    GAS.GAS_REACTIONS = 2;  // GAS_REACTION_DIM is 3
    WRITE_RESTART();
    std::string message = read_set();
    EXPECT_NE(message.find("QR4TV2.RES item 94 (GAS_REACTIONS): value 2"), std::string::npos) << message;

    make_case(true, true);
    CELLS.CELL_COUNT = 7;  // MAX_CELLS is 6
    WRITE_RESTART();
    message = read_set();
    EXPECT_NE(message.find("item 179 (CELL_COUNT): value 7"), std::string::npos) << message;

    make_case(true, true);
    MOLECULES.NM = 11;  // MNM is 10
    WRITE_RESTART();
    message = read_set();
    EXPECT_NE(message.find("QR4TM4.RES item NM: value 11"), std::string::npos) << message;
}

// Numbers that later steps use as subscripts are refused outside their ranges, naming the file, the
// array element and the value.
TEST_F(RestartRefusalTest, NumbersOutsideTheirRangesAreRefused)
{
    struct Case {
        const char* piece;
        void (*damage)();
    };
    const Case cases[] = {
        {"QR4TV2.RES: TRIANGLE(2, 3) = 9 ", [] { SURFACE.TRIANGLE(2, 3) = 9; }},
        {"QR4TV2.RES: TRIANGLE(4, 1) = 0 ", [] { SURFACE.TRIANGLE(TRIANGLE_KIND, 1) = 0; }},
        {"QR4TV2.RES: TRIANGLE(4, 4) = -2 ", [] { SURFACE.TRIANGLE(TRIANGLE_KIND, 4) = -2; }},
        {"QR4TV2.RES: SOLID_TRIANGLE(1, 2) = 5 ", [] { SURFACE.SOLID_TRIANGLE(1, 2) = 5; }},
        {"QR4TV2.RES: BOUNDARY_CODE(2) = 9 ", [] { BOX.BOUNDARY_CODE(2) = 9; }},
        {"QR4TV2.RES: VIB_MODE_COUNT(1) = 3 ", [] { GAS.VIB_MODE_COUNT(1) = 3; }},
        {"QR4TV2.RES: REACTION_REACTANTS(2, 3) = 0 ", [] { GAS.REACTION_REACTANTS(2, 3) = 0; }},
        {"QR4TV2.RES: REACTION_PAIR_LIST(1, 1, 2) = 4 ", [] { GAS.REACTION_PAIR_LIST(1, 1, 2) = 4; }},
        // Found by the fuzz harness restart_items: a first product count of 0 made a reaction of no
        // kind, which read a third-body table before its array.
        {"QR4TV2.RES: REACTION_PRODUCT_COUNT(1, 1) = 0 ", [] { GAS.REACTION_PRODUCT_COUNT(1, 1) = 0; }},
        {"QR4TV2.RES: REACTION_PRODUCT_COUNT(2, 2) = 0 ",
         [] {
             GAS.REACTION_PRODUCT_COUNT(1, 2) = 2;
             GAS.REACTION_PRODUCTS(1, 2, 2) = 1;
             GAS.REACTION_PRODUCT_COUNT(2, 2) = 0;
         }},
        // A recombination's third body 0 would read table 0.
        {"QR4TV2.RES: REACTION_PRODUCTS(2, 1, 1) = 0 ",
         [] {
             GAS.REACTION_PRODUCT_COUNT(2, 1) = 0;
             GAS.REACTION_PRODUCTS(2, 1, 1) = 0;
         }},
        {"QR4TV2.RES: TOTAL_SURFACE_INDEX(1) = 0 ", [] { DIVISIONS.TOTAL_SURFACE_INDEX(1) = 0; }},
        {"QR4TV1.RES: ELEMENT_CELL element 2 = 6 ", [] { DIVISIONS.ELEMENT_CELL.data()[1] = 6; }},
        {"QR4TM3.RES: IP(3, 2) = 5 ", [] { MOLECULES.IP(IP_SPECIES, 2) = 5; }},
        {"QR4TM3.RES: IP(2, 7) = -6 ", [] { MOLECULES.IP(IP_CELL, 7) = -6; }},
        {"QR4TM5.RES: XREF(1) = 8 ", [] { MOLECULES.XREF(1) = 8; }},
        {"QR4TC2.RES: ICELL(2, 1) = 11 ", [] { CELLS.ICELL(ICELL_COUNT, 1) = 11; }},
        {"QR4TV2.RES: DIVISION_INFO(1, 1, 2, 1) = -3 ",
         [] { DIVISIONS.DIVISION_INFO(DIVISION_CODE, 1, 2, 1) = -3; }},
        // Found by the fuzz harness restart_items: the pair's degrees of freedom overflowed their sum.
        {"QR4TV2.RES: SPECIES_ROTATION(1, 2) = 2147483646 ", [] { GAS.SPECIES_ROTATION(1, 2) = 2147483646; }},
        {"QR4TV2.RES: MOVES_PER_TRANSIT = 0 ", [] { RUN.MOVES_PER_TRANSIT = 0; }},
        {"QR4TV2.RES: HISTORY_INDEX = 201 ", [] { RUN.HISTORY_INDEX = 201; }},
        {"QR4TV2.RES: OUTPUT_COUNT = 2147483647 ", [] { RUN.OUTPUT_COUNT = 2147483647; }},
        // The check negated the code, which overflows for the lowest 4-byte integer.
        {"QR4TV2.RES: DIVISION_INFO(1, 1, 1, 1) = -2147483648 ",
         [] { DIVISIONS.DIVISION_INFO(DIVISION_CODE, 1, 1, 1) = INT32_MIN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        make_case(true, true);
        c.damage();
        WRITE_RESTART();
        std::string message = read_set();
        EXPECT_NE(message.find(c.piece), std::string::npos) << message;
    }
    // A negated cell (a recombination's mark within the collisions, which never reaches a set) was
    // taken as sound, and the move then read outside the table of the cells' steps.
    make_case(true, true);
    MOLECULES.IP(IP_CELL, 7) = -MOLECULES.IP(IP_CELL, 7);
    WRITE_RESTART();
    EXPECT_NE(read_set().find("QR4TM3.RES: IP(2, 7) = -2 lies outside 1 to 5"), std::string::npos);
}

// The reals of a set were taken as they were: a NaN clock reached a conversion to int (undefined), a
// NaN or negative step hung the first pass, a NaN or huge output or sample time left a run
// that never output again, a NaN stop time ended the run at once with status 0, a NaN position or
// speed spoilt its cell's results, and a DTM of 0 was refused naming QR4TD.DAT. Each is refused by
// file, item, subscripts and value.
TEST_F(RestartRefusalTest, RealsOutsideTheRunsRangesAreRefused)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* file;
        const char* item;
        double value;
        void (*damage)(double value);
    };
    const Case cases[] = {
        {"QR4TM4.RES", "MOL_TIME(3)", NaN, [](double v) { MOLECULES.MOL_TIME(3) = v; }},
        {"QR4TM4.RES", "MOL_TIME(3)", -inf, [](double v) { MOLECULES.MOL_TIME(3) = v; }},
        {"QR4TM1.RES", "MOL_POS(1, 2)", NaN, [](double v) { MOLECULES.MOL_POS(1, 2) = float(v); }},
        {"QR4TM1.RES", "MOL_POS(3, 2)", -1e30, [](double v) { MOLECULES.MOL_POS(3, 2) = float(v); }},
        {"QR4TM1.RES", "MOL_POS(2, 7)", 10.5, [](double v) { MOLECULES.MOL_POS(2, 7) = float(v); }},
        {"QR4TM2.RES", "PV(2, 4)", inf, [](double v) { MOLECULES.PV(2, 4) = float(v); }},
        {"QR4TM2.RES", "PV(1, 1)", 1e30, [](double v) { MOLECULES.PV(1, 1) = float(v); }},
        {"QR4TM2.RES", "PV(4, 5)", -1.0, [](double v) { MOLECULES.PV(4, 5) = float(v); }},
        {"QR4TC2.RES", "CELL_DATA(13, 2)", NaN,
         [](double v) { CELLS.CELL_DATA(CELL_TIME_STEP, 2) = float(v); }},
        {"QR4TC2.RES", "CELL_DATA(13, 2)", -0.5,
         [](double v) { CELLS.CELL_DATA(CELL_TIME_STEP, 2) = float(v); }},
        // A step above half the largest 4-byte real has no move time (2 DTC, a 4-byte real): the move
        // made its molecule's clock infinite and its position NaN, and the run's next set was refused.
        {"QR4TC2.RES", "CELL_DATA(13, 2)", 3e38,
         [](double v) { CELLS.CELL_DATA(CELL_TIME_STEP, 2) = float(v); }},
        {"QR4TC2.RES", "CELL_DATA(14, 1)", inf,
         [](double v) { CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, 1) = float(v); }},
        {"QR4TC2.RES", "CELL_DATA(14, 1)", 0.0,
         [](double v) { CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, 1) = float(v); }},
        // The kernel keeps the bound a normal real, however small the gas makes it.
        {"QR4TC2.RES", "CELL_DATA(14, 1)", 3.3e-41,
         [](double v) { CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, 1) = float(v); }},
        // Found by the fuzz harness restart_items: a volume of 1E-30 in a cell of one molecule asked for
        // 3E31 pair selections once entries gave the cell three. A cell holds at least one sub-element.
        {"QR4TC2.RES", "CELL_DATA(1, 3)", 1e-30,
         [](double v) { CELLS.CELL_DATA(CELL_VOLUME, 3) = float(v); }},
        {"QR4TV2.RES", "192 (ELEMENT_VOLUME)", 1e-30, [](double v) { DIVISIONS.ELEMENT_VOLUME = float(v); }},
        // Found by the fuzz harness restart_items: a filled share of a cell's box of 3E-39 asked for 2E9
        // sub-cells. The share is the cell's volume over its box.
        {"QR4TC2.RES", "CELL_DATA(11, 2)", FLT_MIN / 4,
         [](double v) { CELLS.CELL_DATA(CELL_FILL_FRACTION, 2) = float(v); }},
        // Found by the fuzz harness restart_items: an extent of 3.4E38 put a moved molecule in cell 0,
        // whose list the move read before its start. The lattice follows from the box's limits.
        {"QR4TV2.RES", "28 (BOX_EXTENT_Z)", FLT_MAX, [](double v) { DIVISIONS.BOX_EXTENT_Z = float(v); }},
        {"QR4TV2.RES", "21 (DIVISION_WIDTH_X)", 1e-30,
         [](double v) { DIVISIONS.DIVISION_WIDTH_X = float(v); }},
        {"QR4TV2.RES", "190 (ELEMENT_WIDTH_Z)", 1e30, [](double v) { DIVISIONS.ELEMENT_WIDTH_Z = float(v); }},
        {"QR4TV2.RES", "186 (SUB_ELEMENT_FRACTION)", FLT_MIN,
         [](double v) { DIVISIONS.SUB_ELEMENT_FRACTION = float(v); }},
        {"QR4TC2.RES", "CELL_TIME(4)", NaN, [](double v) { CELLS.CELL_TIME(4) = v; }},
        {"QR4TV2.RES", "65 (DTM)", 0.0, [](double v) { RUN.DTM = float(v); }},
        {"QR4TV2.RES", "65 (DTM)", 1e-30, [](double v) { RUN.DTM = float(v); }},
        {"QR4TV2.RES", "71 (TIME)", NaN, [](double v) { RUN.TIME = v; }},
        {"QR4TV2.RES", "72 (STOP_TIME)", NaN, [](double v) { RUN.STOP_TIME = float(v); }},
        {"QR4TV2.RES", "74 (OUTPUT_TIME)", NaN, [](double v) { RUN.OUTPUT_TIME = float(v); }},
        {"QR4TV2.RES", "74 (OUTPUT_TIME)", 1e30, [](double v) { RUN.OUTPUT_TIME = float(v); }},
        {"QR4TV2.RES", "74 (OUTPUT_TIME)", -1e30, [](double v) { RUN.OUTPUT_TIME = float(v); }},
        {"QR4TV2.RES", "75 (SAMPLE_TIME)", NaN, [](double v) { RUN.SAMPLE_TIME = float(v); }},
        {"QR4TV2.RES", "75 (SAMPLE_TIME)", 1e30, [](double v) { RUN.SAMPLE_TIME = float(v); }},
        {"QR4TV2.RES", "60 (FNUM)", -1.0, [](double v) { RUN.FNUM = float(v); }},
        {"QR4TV2.RES", "13 (XMAX)", -1.0, [](double v) { BOX.XMAX = float(v); }},
        {"QR4TV2.RES", "SPECIES_PAIR_DATA(2, 1, 2)", inf,
         [](double v) { GAS.SPECIES_PAIR_DATA(PAIR_CROSS_SECTION, 1, 2) = float(v); }},
        // Found by the fuzz harness restart_items: a cross-section of 1E-7 m^2 (1E12 times the species')
        // raised the collision bounds at the first collisions until a pass selected pairs without end.
        // Constants far below 1 must be held to their own size, not to an absolute room.
        {"QR4TV2.RES", "SPECIES_PAIR_DATA(2, 1, 2)", 1e-7,
         [](double v) { GAS.SPECIES_PAIR_DATA(PAIR_CROSS_SECTION, 1, 2) = float(v); }},
        {"QR4TV2.RES", "SPECIES_PAIR_DATA(1, 2, 1)", 1e-20,
         [](double v) { GAS.SPECIES_PAIR_DATA(PAIR_REDUCED_MASS, 2, 1) = float(v); }},
        {"QR4TV2.RES", "SPECIES_PAIR_DATA(4, 1, 1)", 5e-7,
         [](double v) { GAS.SPECIES_PAIR_DATA(PAIR_DIAMETER, 1, 1) = float(v); }},
        {"QR4TV2.RES", "VMP(2)", 0.0, [](double v) { GAS.VMP(2) = float(v); }},
        // Found by the fuzz harness restart_items: a stream temperature of 1E30 gave entered molecules
        // energies that raised the collision bounds to 2E7 selections a cell.
        {"QR4TV2.RES", "41 (STREAM_TEMP)", 1e30, [](double v) { GAS.STREAM_TEMP = float(v); }},
        // Found by the fuzz harness restart_items: a pair's reference temperature of 3.4E38 made the
        // energy exchange draw without end. The pair constants follow from the species'.
        {"QR4TV2.RES", "SPECIES_PAIR_DATA(5, 1, 2)", FLT_MAX,
         [](double v) { GAS.SPECIES_PAIR_DATA(PAIR_REF_TEMP, 1, 2) = float(v); }},
        {"QR4TV2.RES", "SPECIES_DATA(3, 2)", 5.0,
         [](double v) { GAS.SPECIES_DATA(SPECIES_VISC_POWER, 2) = float(v); }},
        // The reference diameter at the flow data's range (a pair's cross-section positive, its product
        // with any speed a run holds within the reals), before the pair constants formed from it.
        {"QR4TV2.RES", "SPECIES_DATA(1, 2)", 1e-23,
         [](double v) { GAS.SPECIES_DATA(SPECIES_DIAMETER, 2) = float(v); }},
        {"QR4TV2.RES", "SPECIES_DATA(1, 2)", 1e13,
         [](double v) { GAS.SPECIES_DATA(SPECIES_DIAMETER, 2) = float(v); }},
        {"QR4TV2.RES", "ADIABATIC_SAMPLE(1, 3)", NaN, [](double v) { SAMPLES.ADIABATIC_SAMPLE(1, 3) = v; }},
        {"QR4TCS.RES", "CELL_SAMPLE(2, 3, 1)", -inf, [](double v) { SAMPLES.CELL_SAMPLE(2, 3, 1) = v; }},
        // Found by the fuzz harness restart_items: a cell's count of sampled molecules of 3.4E38 made its
        // gas seem at rest, the output's new DTM 5E8 s, and the next pass entered molecules until the
        // memory ran out. The sums are those of at most MNM molecules in each sample.
        {"QR4TCS.RES", "CELL_SAMPLE(1, 3, 1)", FLT_MAX, [](double v) { SAMPLES.CELL_SAMPLE(1, 3, 1) = v; }},
        {"QR4TCS.RES", "CELL_SAMPLE(1, 2, 2)", -1.0, [](double v) { SAMPLES.CELL_SAMPLE(1, 2, 2) = v; }},
        {"QR4TCS.RES", "CELL_SAMPLE(6, 4, 1)", 1e30, [](double v) { SAMPLES.CELL_SAMPLE(6, 4, 1) = v; }},
        // Carried remainders outside [0, 1], which the kernel never writes: a pair selection remainder of
        // 3.4E38 selected the clamp's 2E9 pairs in every later interval of its cell (3.4E38 less 2E9
        // rounds back to 3.4E38), so the run never drained it; an entry remainder as large entered the
        // clamp's 2E9 molecules at every step.
        {"QR4TC2.RES", "CELL_DATA(12, 5)", FLT_MAX,
         [](double v) { CELLS.CELL_DATA(CELL_REMAINDER, 5) = float(v); }},
        {"QR4TC2.RES", "CELL_DATA(12, 1)", -0.5,
         [](double v) { CELLS.CELL_DATA(CELL_REMAINDER, 1) = float(v); }},
        {"QR4TV2.RES", "156 EFACE(3, 2, 6, 1)", FLT_MAX,
         [](double v) { GAS.EFACE(EFACE_REMAINDER, 2, 6, 1) = float(v); }},
        {"QR4TV2.RES", "156 EFACE(3, 1, 1, 2)", 1.5,
         [](double v) { GAS.EFACE(EFACE_REMAINDER, 1, 1, 2) = float(v); }},
        {"QR4TV2.RES", "155 ENTRY_SPECIES_PROPERTIES(3, 2, 1)", 2.0,
         [](double v) { SURFACE.ENTRY_SPECIES_PROPERTIES(3, 2, 1) = float(v); }},
        {"QR4TV2.RES", "159 SOLID_SPECIES_PROPERTIES(3, 1, 2)", -1.0,
         [](double v) { SURFACE.SOLID_SPECIES_PROPERTIES(3, 1, 2) = float(v); }},
    };
    for (const Case& c : cases) {
        const std::string piece = std::string("Restart file ") + c.file + " item " + c.item + ": value " +
                                  value_text(c.value) + ": ";
        SCOPED_TRACE(piece);
        make_case(true, true);
        c.damage(c.value);
        write_set_as_it_stands();
        std::string message = read_set();
        EXPECT_EQ(message.substr(0, piece.size()), piece) << message;
    }
    // A range formed from other items names them, with their values.
    const struct {
        void (*damage)();
        const char* piece;
    } compared[] = {
        {[] { RUN.OUTPUT_TIME = 1e30f; }, "hold with item 71 (TIME) = 1 and item 70 (OUTPUT_INTERVAL) = 0.5"},
        {[] { BOX.XMAX = -1.0f; }, "hold with item 12 (XMIN) = 0"},
    };
    for (const auto& c : compared) {
        SCOPED_TRACE(c.piece);
        make_case(true, true);
        c.damage();
        WRITE_RESTART();
        const std::string message = read_set();
        EXPECT_NE(message.find(c.piece), std::string::npos) << message;
    }
    // Found by the fuzz harness restart_items: an entry constant of 3.4E38 made the entry draw its speed
    // for ever.
    const struct {
        void (*damage)();
        const char* piece;
    } entries[] = {
        // Speed ratio 0, whose constants are A = sqrt(2) and B = 0.5, with A of 3.4E38.
        {[] {
             GAS.EFACE(EFACE_SPEED_RATIO, 1, 1, 1) = 0.0f;
             GAS.EFACE(EFACE_CONST_B, 1, 1, 1) = 0.5f;
             GAS.EFACE(EFACE_CONST_A, 1, 1, 1) = FLT_MAX;
         },
         "Restart file QR4TV2.RES item 156 EFACE(5 to 7, 1, 1, 1): value 3.4028235e+38, "},
        {[] {
             SURFACE.ENTRY_SPECIES_PROPERTIES(5, 2, 1) = 0.0f;
             SURFACE.ENTRY_SPECIES_PROPERTIES(7, 2, 1) = 0.5f;
             SURFACE.ENTRY_SPECIES_PROPERTIES(6, 2, 1) = FLT_MAX;
         },
         "Restart file QR4TV2.RES item 155 ENTRY_SPECIES_PROPERTIES(5 to 7, 2, 1): value 3.4028235e+38, "},
    };
    for (const auto& c : entries) {
        SCOPED_TRACE(c.piece);
        make_case(true, true);
        c.damage();
        WRITE_RESTART();
        const std::string message = read_set();
        EXPECT_NE(message.find(c.piece), std::string::npos) << message;
    }
}

// Values of the kernel's own forming that a sound run reaches and that harm nothing are read: a bound
// from the stream alone refused them. A finished run's flow time past its stop time; a cell's step,
// collision bound and clock, a molecule's clock and rotational energy far from the stream's scales; pair
// selections of thousands a molecule in one step (the kernel clamps an interval's selections to 2E9);
// entry rates of many store capacities in one step (the kernel clamps each count to 2E9, and the store
// stops at the machine's memory); carried remainders at both ends of their range; the balance of a
// constant-pressure side of millions; a moving wall's speed where side 1 does not move, and an averaging
// fraction of 0 that steady sampling never read.
TEST_F(RestartRefusalTest, KernelValuesThatHarmNothingAreRead)
{
    const struct {
        const char* what;
        void (*change)();
    } rows[] = {
        {"flow time past the stop time",
         [] {
             RUN.TIME = 1e30;
             RUN.OUTPUT_TIME = RUN.SAMPLE_TIME = 1e30f;
         }},
        {"flow time past the stop time by a step that does not advance it",
         [] {
             RUN.STOP_TIME = 0.5f;
             RUN.DTM = 1e-30f;
         }},
        {"step 1E30", [] { CELLS.CELL_DATA(CELL_TIME_STEP, 2) = 1e30f; }},
        {"DTM 1E30", [] { RUN.DTM = 1e30f; }},
        {"DTM 100", [] { RUN.DTM = 100.0f; }},
        {"collision bound 1E30", [] { CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, 1) = 1e30f; }},
        {"cell clock 1E30", [] { CELLS.CELL_TIME(4) = 1e30; }},
        {"molecule clocks 1E30 and -1E30",
         [] {
             MOLECULES.MOL_TIME(3) = 1e30;
             MOLECULES.MOL_TIME(4) = -1e30;
         }},
        {"rotational energy 1E-12 J",
         [] {
             MOLECULES.PV(4, 5) = 1e-12f;
             SAMPLES.CELL_SAMPLE(CS_ROT, 3, 1) = 1e-10;
         }},
        {"scale factor 3.4E38, selections without number", [] { BOX.SCALE_FACTOR = FLT_MAX; }},
        {"entry rate 1E30", [] { GAS.EFACE(EFACE_RATE, 2, 3, 1) = 1e30f; }},
        // The ends of the remainders' range: a step's count leaves a fractional part of 0, and a 4-byte
        // remainder just below 1 is held as 1.
        {"remainders 0",
         [] {
             CELLS.CELL_DATA(CELL_REMAINDER, 5) = 0.0f;
             GAS.EFACE(EFACE_REMAINDER, 2, 6, 1) = 0.0f;
             SURFACE.ENTRY_SPECIES_PROPERTIES(3, 2, 1) = 0.0f;
             SURFACE.SOLID_SPECIES_PROPERTIES(3, 1, 2) = 0.0f;
         }},
        {"remainders 1",
         [] {
             CELLS.CELL_DATA(CELL_REMAINDER, 5) = 1.0f;
             GAS.EFACE(EFACE_REMAINDER, 2, 6, 1) = 1.0f;
             SURFACE.ENTRY_SPECIES_PROPERTIES(3, 2, 1) = 1.0f;
             SURFACE.SOLID_SPECIES_PROPERTIES(3, 1, 2) = 1.0f;
         }},
        {"constant-pressure balance of 5E7",
         [] {
             GAS.INITIAL_GAS = 1;
             BOX.BOUNDARY_CODE(1) = BOUNDARY_PRESSURE;
             BOX.BOUNDARY_CODE(2) = BOUNDARY_PRESSURE;
             for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
                 GAS.CP_LEFT_MAX_X(s) = 5e7;
         }},
        {"wall speed -100 with side 1 a stream", [] { BOX.WALL_SPEED = -100.0f; }},
        {"averaging fraction 0 in steady sampling",
         [] {
             RUN.SAMPLING_MODE = 1;
             RUN.AVERAGING_FRACTION = 0.0f;
         }},
        // The round-off count stops at the largest 4-byte integer in a long run (count_roundoff); the
        // reader held it to 2^30.
        {"round-off count 2147483647", [] { RUN.ROUNDOFF_COUNT = std::numeric_limits<int>::max(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        make_case(true, true);
        row.change();
        WRITE_RESTART();
        EXPECT_EQ(read_set(), "");
    }
}

// The flow-data reader's conditions hold for the restart reader too: a moving wall that moves out of
// the flow, code 7 on a side other than 1, and an averaging fraction of 0 in unsteady sampling were read
// from a set while the flow data refuse them.
TEST_F(RestartRefusalTest, FlowDataConditionsAreKept)
{
    const struct {
        const char* piece;
        void (*change)();
    } rows[] = {
        {"Restart file QR4TV2.RES item 164 (WALL_SPEED): value -100: ",
         [] {
             BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
             BOX.WALL_SPEED = -100.0f;
         }},
        {"Restart file QR4TV2.RES: BOUNDARY_CODE(3) = 7: only side 1 at XMIN can be a moving wall",
         [] { BOX.BOUNDARY_CODE(3) = BOUNDARY_MOVING_WALL; }},
        {"Restart file QR4TV2.RES item 63 (AVERAGING_FRACTION): value 0: ",
         [] {
             RUN.SAMPLING_MODE = 0;
             RUN.AVERAGING_FRACTION = 0.0f;
         }},
        // The element-resolution rule: the box 1E7 units out, where the 4-byte reals lie 1 apart,
        // with elements of 5 (the flow-data reader refuses it; the restart reader read it).
        {"Restart file QR4TV2.RES item 13 (XMAX): value 10000020: the 4-byte reals that hold positions lie 1 "
         "apart there, more than a thirty-second of an element's width of 5 (scaled, from item 12 (XMIN) = "
         "1e+07 over item 5 (DIVISIONS_X) = 2 times item 27 (ELEMENTS_PER_DIVISION_X) = 2)",
         [] {
             BOX.XMIN = 1.0e7f;
             BOX.XMAX = 1.0e7f + 20.0f;
         }},
        // The move-resolution rule: a million moves per transit of an element make moves of some
        // micrometres, which the box holds at the origin but not 2000 units out, where the 4-byte reals
        // lie 1.2E-4 apart (the flow-data reader refuses them).
        {"Restart file QR4TV2.RES item 13 (XMAX): value 2020: the 4-byte reals that hold positions lie "
         "0.00012207031 apart there (scaled), more than twice the least move of the run",
         [] {
             BOX.XMIN = 2000.0f;
             BOX.XMAX = 2020.0f;
             RUN.MOVES_PER_TRANSIT = 1000000;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.piece);
        make_case(true, true);
        row.change();
        WRITE_RESTART();
        const std::string message = read_set();
        EXPECT_EQ(message.substr(0, std::strlen(row.piece)), row.piece) << message;
    }
    // A moving wall into the flow, and sampling type 0 with a fraction of 1, are read.
    make_case(true, true);
    BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
    BOX.WALL_SPEED = 100.0f;
    RUN.SAMPLING_MODE = 0;
    RUN.AVERAGING_FRACTION = 1.0f;
    WRITE_RESTART();
    EXPECT_EQ(read_set(), "");
}

// A set whose case the move-resolution rule refuses, as a set of an earlier version of the program can
// be (the rule came later, and it refuses more since): off the origin, 2000 units out, a million moves
// per transit, or a gas so dense that its moves fail at the far limit of the box at the origin too.
void make_refused_case(int row)
{
    make_case(true, true);
    BOX.XMIN = 2000.0f;
    BOX.XMAX = 2020.0f;
    // The molecules and the cells with the box, so that every later check of the reader holds.
    for (int m = 1; m <= MOLECULES.NM; ++m)
        MOLECULES.MOL_POS(1, m) += 2000.0f;
    for (int K = 1; K <= CELLS.CELL_COUNT; ++K)
        for (int f : {CELL_LOW_X, CELL_HIGH_X, CELL_NODE_X})
            CELLS.CELL_DATA(f, K) += 2000.0f;
    if (row == 0)
        RUN.MOVES_PER_TRANSIT = 1000000;
    else
        GAS.STREAM_DENSITY = 1.0e30f;
}

// Runs qr4t-dump with `option` in the current folder: its status, standard output and standard error.
struct DumpRun {
    int status = -1;
    std::string out, err;
};
DumpRun run_dump(const std::string& option)
{
    const std::string command = std::string("'") + QR4T_DUMP + "' " + option + " >dump.out 2>dump.err";
    const int status = std::system(command.c_str());
    DumpRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_file("dump.out");
    run.err = read_file("dump.err");
    std::filesystem::remove("dump.out");
    std::filesystem::remove("dump.err");
    return run;
}

// A tool that only prints a set reads one whose case the move-resolution rule refuses whole, and keeps
// the refusal: the message the reader stops the program with, which says why the run cannot go on from
// it. qr4t-dump prints it with status 0 and names the refusal on standard error. Before, the dump of
// such a set ended with that message and status 1 and printed nothing (a set of the dense chamber 1000 m
// out that the readers took before they refused it). Every other check still holds in a print: a set
// whose molecule lies outside the box is refused there too. A sound set prints without a word.
TEST_F(RestartRefusalTest, SetThatCannotBeContinuedIsPrinted)
{
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        make_refused_case(row);
        WRITE_RESTART();
        const std::vector<std::string> written = state_snapshot();
        // The summary's row begins with the flow time and the molecule count.
        char row_start[64];
        std::snprintf(row_start, sizeof row_start, "\n%.15g,%d,", RUN.TIME / BOX.SCALE_FACTOR, MOLECULES.NM);
        const std::string refusal = read_set();
        EXPECT_EQ(refusal.rfind("Restart file QR4TV2.RES item 13 (XMAX): value 2020: the 4-byte reals that "
                                "hold positions lie 0.00012207031 apart there (scaled), more than twice the "
                                "least move of the run",
                                0),
                  0u)
            << refusal;
        set_restart_print_only(true);
        EXPECT_EQ(read_set(), "");
        EXPECT_EQ(restart_continue_refusal(), refusal);
        EXPECT_TRUE(state_snapshot() == written) << "the set printed is not the set written";
        set_restart_print_only(false);
        EXPECT_EQ(restart_continue_refusal(), "");
        EXPECT_EQ(read_set(), refusal) << "a read to continue the run after a print";

        const DumpRun summary = run_dump("--summary");
        EXPECT_EQ(summary.status, 0) << summary.err;
        EXPECT_EQ(summary.out.substr(0, summary.out.find('\n')),
                  "time[s],molecules,moves,collisions,surface_hits,entries,samples");
        EXPECT_NE(summary.out.find(row_start), std::string::npos) << summary.out;
        EXPECT_EQ(summary.err,
                  "qr4t-dump: the set is printed, but the program cannot continue it: " + refusal + "\n");
        const DumpRun cells = run_dump("--cells");
        EXPECT_EQ(cells.status, 0) << cells.err;
        EXPECT_EQ(std::count(cells.out.begin(), cells.out.end(), '\n'), CELLS.CELL_COUNT + 1) << cells.out;
    }
    // A molecule outside the box beside the refused case: refused in a print as well, by the later check.
    make_refused_case(0);
    MOLECULES.MOL_POS(1, 3) = BOX.XMAX + 10.0f;
    WRITE_RESTART();
    set_restart_print_only(true);
    const std::string outside = read_set();
    set_restart_print_only(false);
    EXPECT_NE(outside.find("Restart file QR4TM1.RES item MOL_POS(1, 3)"), std::string::npos) << outside;
    const DumpRun damaged = run_dump("--summary");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("item MOL_POS(1, 3)"), std::string::npos) << damaged.err;
    // A sound set: printed, and nothing said.
    make_case(true, true);
    WRITE_RESTART();
    const DumpRun sound = run_dump("--summary");
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.err, "");
}

// A set of a stream along the axis on which the box stands off the origin, as the program wrote it
// before the move-resolution rule counted the stream's travel along its own axis: 2000 units out along
// x, the stream at 1E5 m/s along x and 1000 moves per transit, so that the molecules move 1.1E-5 units
// across the stream and 5E-3 units (41 spacings) along it in a move. With walls that reflect specularly
// the reader continues it and qr4t-dump prints it without a word; before, both refused it. The same set
// with a million moves per transit (travels of 5E-6 units, a twenty-fourth of a spacing, which round
// back) is refused as before. With its walls diffuse at 2 K, the gas they re-emit, which the stream does
// not carry, moves 9.4E-7 units in the least step, and the reader and qr4t-dump refuse the set as the
// surface-data reader refuses its case, naming the wall's temperature and how near the origin it is
// read; before, both read it.
TEST_F(RestartRefusalTest, SetOfAStreamAlongTheFarAxisIsContinued)
{
    const struct {
        int transit_moves;
        bool specular;
        const char* refusal;  // a piece of the refusal; "" where the set is continued
    } rows[] = {
        {1000, true, ""},
        {1000000, true, "; such moves round back to where they start and the gas stands still"},
        {1000, false,
         "a molecule of the gas that solid triangle 1 re-emits and outgasses at its temperature, item 157 "
         "SOLID_PROPERTIES(1, 1) = 2 (taken at 2 K), which the stream does not carry where it leaves the "
         "wall, at 37.50023 m/s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.transit_moves) + (row.specular ? " specular" : " diffuse"));
        make_refused_case(0);
        GAS.STREAM_U = 1.0e5f;
        RUN.MOVES_PER_TRANSIT = row.transit_moves;
        // The flow-entry triangles enter nothing: their gas would not leave them so far out either.
        for (int e = 1; e <= SURFACE.ENTRY_TRIANGLE_COUNT; ++e)
            SURFACE.ENTRY_PROPERTIES(5, e) = 0.0f;
        for (int k = 1; k <= SURFACE.SOLID_TRIANGLE_COUNT && row.specular; ++k) {
            SURFACE.SOLID_PROPERTIES(2, k) = 1.0f;
            for (int sp = 1; sp <= GAS.SPECIES_COUNT; ++sp)
                SURFACE.SOLID_SPECIES_PROPERTIES(2, sp, k) = 0.0f;
        }
        WRITE_RESTART();
        const std::string message = read_set();
        const DumpRun summary = run_dump("--summary");
        EXPECT_EQ(summary.status, 0) << summary.err;
        if (!*row.refusal) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(summary.err, "");
            continue;
        }
        EXPECT_EQ(message.rfind("Restart file QR4TV2.RES item 13 (XMAX): value 2020: ", 0), 0u) << message;
        EXPECT_NE(message.find(row.refusal), std::string::npos) << message;
        EXPECT_NE(message.find("; the same case is read with every limit of the box within "),
                  std::string::npos)
            << message;
        EXPECT_EQ(summary.err,
                  "qr4t-dump: the set is printed, but the program cannot continue it: " + message + "\n");
    }
}

// The counts of the molecules that left a constant-pressure x side grow with the run: only the balance
// of a separation case (initial gas 1, side 1 of code 6) enters them again, all at once at the first
// face division of each x side that admits molecules. A set of an ordinary outlet of code 6, whose run
// has let out millions of molecules, was refused ("molecules due at side 2: more than 1000010 in one
// step") while the run went on with status 0. The balance that enters millions in one step is read as
// well: the kernel clamps each entry count to 2E9, and the store grows only as far as the machine's
// memory holds it.
TEST_F(RestartRefusalTest, ConstantPressureCountsAreBoundOnlyWhereTheBalanceEntersThem)
{
    const struct {
        int initial_gas, side1, side2;
        double left_min, left_max;  // of every species
        const char* refusal;        // "" for a set that reads
    } cases[] = {
        {0, BOUNDARY_STREAM, BOUNDARY_PRESSURE, 0.0, 5e7, ""},  // a stream inlet and an outlet of code 6
        {0, BOUNDARY_PRESSURE, BOUNDARY_PRESSURE, 5e7, 5e7, ""},
        {1, BOUNDARY_STREAM, BOUNDARY_PRESSURE, 5e7, 5e7, ""},  // a separation without the balance
        {1, BOUNDARY_PRESSURE, BOUNDARY_VACUUM, 0.0, 5e7, ""},  // side 2 admits nothing
        {1, BOUNDARY_PRESSURE, BOUNDARY_VACUUM, 5e7, 0.0, ""},
        {1, BOUNDARY_PRESSURE, BOUNDARY_STREAM, 0.0, 5e7, ""},
        {1, BOUNDARY_PRESSURE, BOUNDARY_PRESSURE, 0.0, 5e7, ""},
        {1, BOUNDARY_PRESSURE, BOUNDARY_PRESSURE, 5e5, 5e5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.initial_gas) + " " + std::to_string(c.side1) + " " +
                     std::to_string(c.side2) + " " + value_text(c.left_min) + " " + value_text(c.left_max));
        make_case(true, true);
        auto& G = GAS;
        G.INITIAL_GAS = c.initial_gas;
        BOX.BOUNDARY_CODE(1) = c.side1;
        BOX.BOUNDARY_CODE(2) = c.side2;
        for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
            G.CP_LEFT_MIN_X(s) = c.left_min;
            G.CP_LEFT_MAX_X(s) = c.left_max;
            G.CP_ENTERED_MIN_X(s) = G.CP_ENTERED_MAX_X(s) = G.SEPARATION_CROSSINGS(s) = 0.0;
        }
        WRITE_RESTART();
        const std::string message = read_set();
        if (*c.refusal == '\0')
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
}

// The entry constants of a side are checked where the side draws entering molecules: a rate above 0,
// a carried remainder of a whole molecule, or a side of the constant-pressure balance; only for the gas
// that the side draws, and only where the draw reads them. A stream leaving through side 1 at near the
// speed of light has the rate 0 there and constants too coarse to check, and its sets were refused. A
// separation case with constant-pressure sides 1 and 2 and a stream of 1E7 m/s had every set refused
// for the stream's constants at side 2 ("EFACE(5 to 7, 1, 2, 1) ... the constants do not belong to the
// speed ratio -23692.828"), which side 2 never draws: it admits the secondary gas.
TEST_F(RestartRefusalTest, EntryConstantsAreCheckedWhereTheSideDraws)
{
    const struct {
        int side, gas;
        float ratio;  // the speed ratio of the damaged constants
        float rate, remainder;
        int initial_gas;  // 1: a separation at XMAX, side 1 of code 6
        bool refused;
    } cases[] = {
        {1, 1, 0.0f, 0.0f, 0.5f, 0, false},
        {1, 1, 0.0f, 0.0f, 1.0f, 0, true},
        {1, 1, 0.0f, 0.0f, 0.5f, 1, true},  // side 1 of code 6 with a separation: the balance draws there
        {1, 1, 0.0f, 1.0f, 0.0f, 0, true},
        {2, 1, 0.0f, 0.0f, 0.5f, 1, false},  // side 2 of the balance draws the secondary gas
        {2, 2, 0.0f, 0.0f, 0.5f, 1, true},
        {2, 2, 0.0f, 1.0f, 0.0f, 0, false},  // no secondary gas without a separation
        {3, 1, 0.0f, 1.0f, 0.0f, 1, true},   // the stream up to the separation plane at XMAX
        {3, 2, 0.0f, 1.0f, 0.0f, 1, false},  // and no secondary gas beyond it
        // Beyond a speed ratio of 100 either way the draw forms its constants from the ratio alone.
        {1, 1, -23692.828f, 0.0f, 0.5f, 1, false},
        {1, 1, 150.0f, 1.0f, 0.0f, 0, false},
        {1, 1, 99.0f, 1.0f, 0.0f, 0, true},
    };
    for (const auto& c : cases) {
        const std::string name =
            "EFACE(5 to 7, 1, " + std::to_string(c.side) + ", " + std::to_string(c.gas) + ")";
        SCOPED_TRACE(name + " " + std::to_string(c.ratio) + " " + std::to_string(c.rate) + " " +
                     std::to_string(c.remainder) + " " + std::to_string(c.initial_gas));
        make_case(true, true);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_PRESSURE;
        GAS.INITIAL_GAS = c.initial_gas;
        GAS.SEPARATION_X = BOX.XMAX;
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
            GAS.CP_LEFT_MIN_X(s) = GAS.CP_LEFT_MAX_X(s) = GAS.CP_ENTERED_MIN_X(s) = GAS.CP_ENTERED_MAX_X(s) =
                GAS.SEPARATION_CROSSINGS(s) = 0.0;
        // Constants whose peak is far below 1: A of 3.4E38 (at the speed ratio 0, A = sqrt(2), B = 0.5).
        GAS.EFACE(EFACE_SPEED_RATIO, 1, c.side, c.gas) = c.ratio;
        GAS.EFACE(EFACE_CONST_B, 1, c.side, c.gas) = 0.5f;
        GAS.EFACE(EFACE_CONST_A, 1, c.side, c.gas) = FLT_MAX;
        GAS.EFACE(EFACE_RATE, 1, c.side, c.gas) = c.rate;
        GAS.EFACE(EFACE_REMAINDER, 1, c.side, c.gas) = c.remainder;
        WRITE_RESTART();
        const std::string message = read_set();
        if (c.refused)
            EXPECT_NE(message.find("item 156 " + name + ": value 3.4028235e+38, "), std::string::npos)
                << message;
        else
            EXPECT_EQ(message, "");
    }
}

// Sets a real of the restart set to NaN: the first element of the n-th real item of a file (a scalar,
// or an array with at least one element) in record order. `poisoned` tells whether there was one.
struct PoisonVisitor {
    int n;
    int seen = 0;
    bool poisoned = false;
    bool result = false;  // the item poisoned holds the results of the last output

    template <class T>
    void operator()(T& value)
    {
        if constexpr (std::is_floating_point_v<T>)
            poison(&value, false);
    }
    template <class T, int R>
    void operator()(Array<T, R>& array)
    {
        if constexpr (std::is_floating_point_v<T>)
            if (array.size() > 0)
                poison(array.data(), static_cast<const void*>(&array) == &RESULTS.VARS);
    }
    template <class T, int R, class... E>
    void fixed(Array<T, R>& array, E...)
    {
        (*this)(array);
    }
    template <class T>
    void fixed_block(T* data, std::size_t)
    {
        if constexpr (std::is_floating_point_v<T>)
            poison(data, false);
    }
    void check() {}

    template <class T>
    void poison(T* value, bool results)
    {
        if (seen++ != n)
            return;
        *value = std::numeric_limits<T>::quiet_NaN();
        poisoned = true;
        result = results;
    }
};

// Every real item of every file that the run reads back (all but the results of the last output), made
// NaN in its first element, is refused naming its file: no real item is left unchecked.
TEST_F(RestartRefusalTest, EveryRealItemIsChecked)
{
    int refused = 0;
    for (int file :
         {FILE_MOLS_POS, FILE_MOLS_PV, FILE_MOLS_REST, FILE_RUN_STATE, FILE_CELLS, FILE_CELL_SUMS}) {
        for (int n = 0;; ++n) {
            make_case(true, true);
            PoisonVisitor poison{n};
            restart_items(file, poison);
            if (!poison.poisoned)
                break;
            SCOPED_TRACE(std::string(RESTART_FILE_NAME[file]) + ", real item " + std::to_string(n + 1));
            // The state as the reader leaves it, checked in place (the table above goes through files).
            std::string message;
            try {
                check_restored_state();
                check_restored_reals();
            } catch (const FatalStopped& stop) {
                message = stop.what();
            }
            if (poison.result) {
                EXPECT_EQ(message, "");
                continue;
            }
            const std::string head = std::string("Restart file ") + RESTART_FILE_NAME[file] + " item ";
            EXPECT_EQ(message.substr(0, head.size()), head) << message;
            EXPECT_NE(message.find(": value nan: not a finite number"), std::string::npos) << message;
            ++refused;
        }
    }
    EXPECT_GT(refused, 100);
}

// A set whose state needs more memory than the machine has (one written on a larger machine) is refused
// before anything is allocated, naming the size items; before, its arrays were allocated until the
// machine ran out. Machines of a given size stand in for this one.
TEST_F(RestartRefusalTest, StateBeyondTheMachinesMemoryIsRefused)
{
    struct Case {
        std::uint64_t memory;
        const char* refusal;  // "" when the set is read
    } cases[] = {
        {1000,
         "Restart file QR4TP.RES: the state that its items 10 (MNM) = 10, 30 (MAX_CELLS) = 6, 5 to 7 and 27 "
         "to 29 (divisions and elements per division) = 2 x 3 x 1 x 2 x 1 x 2 give needs "},
        {std::uint64_t(1) << 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        set_machine_memory_for_tests(c.memory);
        std::string message = read_set();
        set_machine_memory_for_tests(0);
        EXPECT_EQ(message.substr(0, std::strlen(c.refusal)), c.refusal);
        if (*c.refusal)
            EXPECT_NE(message.find(" bytes, more than the 1000 bytes of memory this machine has"),
                      std::string::npos)
                << message;
        else
            EXPECT_EQ(message, "");
    }
}

// A stop while the set is being written leaves the previous set whole: here the run-state file cannot
// be created, so the writer stops before any file of the new set takes the place of an old one.
TEST_F(RestartRefusalTest, InterruptedWritingKeepsThePreviousSet)
{
    std::vector<std::string> previous;
    for (const char* name : RESTART_FILE_NAME)
        previous.push_back(read_file(name));
    RUN.TIME += 1.0;
    std::filesystem::create_directory("QR4TV2.RES.NEW");
    EXPECT_THROW(WRITE_RESTART(), FatalStopped);
    unit_close(UNIT_RESTART);
    for (int f = 0; f < RESTART_FILE_COUNT; ++f)
        EXPECT_TRUE(read_file(RESTART_FILE_NAME[f]) == previous[f]) << RESTART_FILE_NAME[f];
    EXPECT_EQ(read_set(), "");
}

// The writer refuses a state whose arrays do not have the extents of its size record, and a record
// longer than a length word can hold; nothing is written then.
TEST_F(RestartRefusalTest, WriterRefusesAnUnreadableSet)
{
    std::filesystem::remove("QR4TP.RES");
    CELLS.CELL_DATA.allocate(14, 5);  // MAX_CELLS is 6
    try {
        WRITE_RESTART();
        FAIL() << "written";
    } catch (const FatalStopped& stop) {
        EXPECT_NE(std::string(stop.what()).find("CELL_DATA"), std::string::npos) << stop.what();
    }
    EXPECT_FALSE(std::filesystem::exists("QR4TP.RES"));

    make_case(true, true);
    RUN.MNM = 200000000;  // MOL_POS of 12 x MNM bytes
    try {
        WRITE_RESTART();
        FAIL() << "written";
    } catch (const FatalStopped& stop) {
        EXPECT_NE(std::string(stop.what()).find("QR4TM1.RES"), std::string::npos) << stop.what();
        EXPECT_NE(std::string(stop.what()).find("2147483647"), std::string::npos) << stop.what();
    }
    EXPECT_FALSE(std::filesystem::exists("QR4TP.RES"));
}

// The writer holds every set to the ranges in which the reader takes the molecules' speeds and the
// cells' sums of them (molecule_speed_range): a run whose gas passes them stops there with the value
// named, and the set written before stays in place, since a set beyond them cannot be read back (runs
// ended with status 0 after writing one, refused "item PV(1, 1): value -1526496624640: outside -1e+12 to
// 1e+12"). At the edge of each range, and on either side of zero, the set is written and read back.
TEST_F(RestartRefusalTest, WriterStopsBeforeSpeedsBeyondWhatASetHolds)
{
    const double edge = 1.0e12f;  // 999999995904: the fastest 4-byte speed within the range
    const double beyond = std::nextafter(1.0e12f, FLT_MAX);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // An item of the set: a molecule's velocity component (a 4-byte real) or a sum of cell 2's samples of
    // species 1 (an 8-byte one).
    struct Item {
        int d = 0, m = 0;  // PV(d, m)
        int field = 0;     // else CELL_SAMPLE(field, 2, 1)
        double get() const { return m ? double(MOLECULES.PV(d, m)) : SAMPLES.CELL_SAMPLE(field, 2, 1); }
        void set(double v) const
        {
            if (m)
                MOLECULES.PV(d, m) = static_cast<float>(v);
            else
                SAMPLES.CELL_SAMPLE(field, 2, 1) = v;
        }
    };
    auto count = [] { return SAMPLES.CELL_SAMPLE(CS_COUNT, 2, 1); };
    const struct {
        const char* what;
        Item item;
        std::function<double()> value;
        std::string stop;  // a piece of the writer's stop ("" written and read back)
    } rows[] = {
        {"a speed at the edge", {1, 3}, [&] { return edge; }, ""},
        {"a speed a step beyond",
         {1, 3},
         [&] { return beyond; },
         "molecule 3 of species 2 moves along x at 1000000061440 m/s, outside -1e+12 to 1e+12, the range a "
         "restart set holds"},
        {"a negative speed at the edge", {3, 7}, [&] { return -edge; }, ""},
        {"a negative speed a step beyond",
         {3, 7},
         [&] { return -beyond; },
         "molecule 7 of species 2 moves along z at -1000000061440 m/s"},
        {"a speed that is no number",
         {2, 5},
         [&] { return NaN; },
         "molecule 5 of species 2 moves along y at nan m/s"},
        {"a sum at the edge", {0, 0, CS_U}, [&] { return speed_sum_range(count()).low; }, ""},
        {"a sum beyond",
         {0, 0, CS_U},
         [&] { return std::nextafter(speed_sum_range(count()).low, -DBL_MAX); },
         "the sum of the velocities along x of the "},
        {"a sum of squares at the edge",
         {0, 0, CS_U2 + 2},
         [&] { return speed_square_sum_range(count()).high; },
         ""},
        {"a sum of squares beyond",
         {0, 0, CS_U2 + 2},
         [&] { return std::nextafter(speed_square_sum_range(count()).high, DBL_MAX); },
         "the sum of the squared velocities along z of the "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        make_case(true, true);
        std::vector<std::string> previous;
        for (const char* name : RESTART_FILE_NAME)
            previous.push_back(read_file(name));
        RUN.TIME += 1.0;
        const double value = row.value();
        row.item.set(value);
        std::string stop;
        try {
            WRITE_RESTART();
        } catch (const FatalStopped& stopped) {
            unit_close(UNIT_RESTART);
            stop = stopped.what();
        }
        if (row.stop.empty()) {
            EXPECT_EQ(stop, "");
            EXPECT_EQ(read_set(), "");
            EXPECT_EQ(row.item.get(), value);
            continue;
        }
        EXPECT_EQ(stop.rfind("Restart files not written at the flow time ", 0), 0u) << stop;
        EXPECT_NE(stop.find(row.stop), std::string::npos) << stop;
        EXPECT_NE(stop.find("The restart set written before is kept"), std::string::npos) << stop;
        for (int f = 0; f < RESTART_FILE_COUNT; ++f)
            EXPECT_TRUE(read_file(RESTART_FILE_NAME[f]) == previous[f]) << RESTART_FILE_NAME[f];
        EXPECT_EQ(read_set(), "");
    }
}

// Damaged sets: each file cut at several places, and words of each file replaced by zero, -1, a huge
// value and a bit flip in turn. Every set is read or refused; a crash or a sanitizer report fails the
// whole test program.
TEST_F(RestartRefusalTest, DamagedSetsAreReadOrRefused)
{
    std::vector<std::string> sound;
    for (const char* name : RESTART_FILE_NAME)
        sound.push_back(read_file(name));
    const std::int32_t replacements[] = {0, -1, 2147483647, 1 << 20};
    // Without the set list, whose CRCs would refuse every damaged file at once, the damage reaches the
    // checks of the record layout and of the numbers.
    std::filesystem::remove(SET_LIST_FILE);
    int refused = 0;
    int runs = 0;
    for (int f = 0; f < RESTART_FILE_COUNT; ++f) {
        const std::string& original = sound[f];
        std::vector<std::string> versions;
        for (std::size_t cut : {std::size_t(0), std::size_t(3), original.size() / 2, original.size() - 1})
            versions.push_back(original.substr(0, cut));
        // Every word of the short files, every 17th word of the long ones.
        std::size_t step = original.size() > 600 ? 17 : 1;
        for (std::size_t w = 0; w + 4 <= original.size(); w += 4 * step) {
            std::string changed = original;
            std::int32_t v = replacements[(w / 4) % 4];
            if (w % 3 == 0) {  // a flipped bit in place of a replacement
                std::memcpy(&v, original.data() + w, 4);
                v ^= 0x40000000;
            }
            std::memcpy(changed.data() + w, &v, 4);
            versions.push_back(changed);
        }
        for (const std::string& damaged : versions) {
            write_file(RESTART_FILE_NAME[f], damaged);
            refused += read_set().empty() ? 0 : 1;
            ++runs;
        }
        write_file(RESTART_FILE_NAME[f], original);
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, runs);
}

}  // namespace
