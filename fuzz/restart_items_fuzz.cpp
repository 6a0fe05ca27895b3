// The restart set edited item by item, then continued for a few passes. Damaged bytes rarely keep the
// lengths and the CRCs of a set right, so the reals and counts inside it are seldom reached; here the
// program's own reader takes a sound set into the state, the input changes items of it (a value such as
// NaN, an infinity, 1E30, 0, a sign or a raw value, in any element of any item), the program's own
// writer writes the set again (every length and CRC right), and the program continues the run from it
// for a few passes on the headless toolkit. A refusal is a normal end; a crash, a sanitizer report, a
// hang or unbounded memory is a finding.
//
// The sound sets are made at the first input: small cases set up by the real subsystems and run for a
// few dozen passes (one gas without surfaces; a reacting gas with a two-molecule surface reaction and
// continuous indexing), their last set kept in memory. The input: byte 0 picks the case, then edits of
// 12 bytes each: file, item (2 bytes), value kind, element (4 bytes), raw value (4 bytes).
#include "app/casedata/casedata.h"
#include "app/kernel/collide_molecules.h"
#include "app/kernel/enter_molecules.h"
#include "app/kernel/kernel_move.h"
#include "app/restart/restart.h"
#include "app/run/main_program.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/clear_state.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/surface.h"
#include "base/units.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/restart_pack.h"
#include "resources/dialog_ids.h"
#include "tests/casedata/case_files.h"
#include "toolkit/headless/headless.h"
#include "toolkit/win/entry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int BASE_PASSES = 40;  // passes of the run that makes a sound set
constexpr int PASSES = 3;        // passes of the continued run
constexpr std::size_t EDIT_BYTES = 12;
constexpr int MAX_EDITS = 8;

// Passes seen by the poll hook (a pass is a new flow time), and the passes after which it answers
// with a close request.
int PASS = 0;
double PASS_TIME = 0.0;
int CLOSE_AFTER = 0;

int close_after_passes()
{
    if (!HEADLESS.loaded_dialogs.count(IDD_LOG))
        return MsgNone;
    if (PASS == 0 || RUN.TIME != PASS_TIME) {
        PASS_TIME = RUN.TIME;
        ++PASS;
    }
    return PASS > CLOSE_AFTER ? MsgCloseRequest : MsgNone;
}

// The harness's own budget of work in one pass. The reader takes a set whose values ask for much but
// finite work (the kernel clamps the pair selections of a cell's interval and each entry count to 2E9,
// grows the store only as far as the machine's memory holds it, and moves a molecule for at most some
// 2E9 sub-steps of its step): such a set is no finding, but a
// pass of it would outlast the fuzz time limit or pass its memory limit. A pass over the budget ends the
// input as a refusal does.
constexpr double PASS_SELECTIONS_BUDGET = 2.0e6;
constexpr double PASS_ENTRIES_BUDGET = 2.0e5;
constexpr double PASS_SUB_STEPS_BUDGET = 2.0e6;
constexpr double KERNEL_COUNT_CLAMP = 2.0e9;

// A count of the kernel's forming as the kernel clamps it (0 for one that is not a positive number).
double clamped(double count)
{
    return count > 0.0 ? std::min(count, KERNEL_COUNT_CLAMP) : 0.0;
}

// The molecules that the entries of this pass take, as the kernel counts them: each face division of a
// side, each entry triangle and each outgassing triangle enters DTM x rate + its remainder, the balance
// of a separation case what is due at each x side.
double entries_due()
{
    const auto& G = GAS;
    const auto& S = SURFACE;
    const double dtm = RUN.DTM;
    double due = 0.0;
    for (int k = 1; k <= BOX_SIDES; ++k)
        for (int s = 1; s <= G.SPECIES_COUNT; ++s)
            for (int g = 1; g <= 2; ++g)
                due += BOX.division_faces(k) *
                       clamped(dtm * G.EFACE(EFACE_RATE, s, k, g) + G.EFACE(EFACE_REMAINDER, s, k, g));
    for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
        if (G.INITIAL_GAS == 1 && BOX.BOUNDARY_CODE(1) == BOUNDARY_PRESSURE)
            due += clamped(G.CP_LEFT_MIN_X(s) + G.SEPARATION_CROSSINGS(s) - G.CP_ENTERED_MIN_X(s)) +
                   clamped(G.CP_LEFT_MAX_X(s) - G.SEPARATION_CROSSINGS(s) - G.CP_ENTERED_MAX_X(s));
        for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
            due += clamped(dtm * S.ENTRY_SPECIES_PROPERTIES(2, s, e) + S.ENTRY_SPECIES_PROPERTIES(3, s, e));
        for (int t = 1; t <= S.SOLID_TRIANGLE_COUNT; ++t)
            due += clamped(dtm * S.SOLID_SPECIES_PROPERTIES(2, s, t) + S.SOLID_SPECIES_PROPERTIES(3, s, t));
    }
    return due;
}

// The pair selections of this pass's collisions: A of every due cell of two or more molecules, as the
// kernel forms and clamps it.
double selections_due()
{
    const auto& C = CELLS;
    const double fnum = RUN.FNUM, sf = BOX.SCALE_FACTOR;
    double due = 0.0;
    for (int j = 1; j <= C.CELL_COUNT; ++j) {
        const int N = C.ICELL(ICELL_COUNT, j);
        const float dtc = C.CELL_DATA(CELL_TIME_STEP, j);
        if (N < 2 || !(RUN.TIME - C.CELL_TIME(j) > dtc))
            continue;
        due += clamped(double(N) * 0.5 * double(N - 1) * fnum * C.CELL_DATA(CELL_SIGMA_CR_MAX, j) *
                           (2.0 * dtc) * sf * sf / C.CELL_DATA(CELL_VOLUME, j) +
                       C.CELL_DATA(CELL_REMAINDER, j));
    }
    return due;
}

// The division widths that the due molecules of this pass travel, as the move takes them: a molecule is
// due when the flow time lies more than its cell's step DTC past its clock, and then moves for 2 DTC,
// its path cut at each division width (a step of many box widths is moved whole, sub-step by sub-step).
double sub_steps_due()
{
    const auto& M = MOLECULES;
    const auto& D = DIVISIONS;
    const double width[3] = {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z};
    double due = 0.0;
    for (int m = 1; m <= M.NM; ++m) {
        const float dtc = CELLS.CELL_DATA(CELL_TIME_STEP, M.IP(IP_CELL, m));
        if (!(RUN.TIME - M.MOL_TIME(m) > dtc))
            continue;
        for (int a = 0; a < 3; ++a)
            due += std::fabs(double(M.PV(a + 1, m))) * 2.0 * dtc / width[a];
    }
    return due;
}

// The move, entry and collision phases of the harness's runs, each within its budget.
void move_within_budget()
{
    if (!(sub_steps_due() <= PASS_SUB_STEPS_BUDGET))
        throw FuzzRefused{};
    MOVE_MOLECULES();
}

void enter_within_budget()
{
    if (!(entries_due() <= PASS_ENTRIES_BUDGET))
        throw FuzzRefused{};
    ENTER_MOLECULES();
}

void collide_within_budget()
{
    if (!(selections_due() <= PASS_SELECTIONS_BUDGET))
        throw FuzzRefused{};
    COLLIDE_MOLECULES();
}

// Runs the program on the headless toolkit in the working folder: a new run of QR4TD.DM1 and
// QR4SD.DM1 (run type 3) or the continued run (1), closed after `passes` passes.
void run_program(int run_type, int passes)
{
    unit_close_all_unchecked();
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    HEADLESS.answers.push_back({IDD_RUN_TYPE, IDC_CHOICE_1, run_type});
    PASS = 0;
    CLOSE_AFTER = passes;
    HEADLESS.peek_hook = close_after_passes;
    bind_run_phases();
    RUN_PHASES.MOVE_MOLECULES = move_within_budget;
    RUN_PHASES.ENTER_MOLECULES = enter_within_budget;
    RUN_PHASES.COLLIDE_MOLECULES = collide_within_budget;
    MAIN_PROGRAM();
}

std::string file_bytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sound set: the bytes of the set list and of every restart file it holds.
using SoundSet = std::map<std::string, std::string>;

std::vector<SoundSet> make_sound_sets()
{
    set_restart_disk_flush(false);
    std::string one_species = fuzz_source_file("tests/casedata/fixtures/one_species/QR4TD.DAT");
    one_species.replace(one_species.find("1.E15     FNUM"), 5, "1.E19");
    one_species.replace(one_species.find("100001    maximum"), 6, "500   ");
    const struct {
        std::string flow, surface;
    } cases[] = {
        {one_species, fuzz_source_file("tests/casedata/fixtures/one_species/QR4SD.DAT")},
        {flow_file({{"FNUM", "1.E21"}, {"MNM", "1000"}, {"INDEX", "1"}, {"SR_IN2", "1"}, {"OUTPUT", "20."}}),
         surface_into_box({{"PROB", "0.9"}})},
    };
    std::vector<SoundSet> sets;
    for (const auto& c : cases) {
        fuzz_start_reader();
        for (const char* name : packed_file_names())
            std::remove(name);
        fuzz_write_file("QR4TD.DM1", c.flow);
        fuzz_write_file("QR4SD.DM1", c.surface);
        try {
            run_program(3, BASE_PASSES);
        } catch (const FuzzRefused&) {
            std::fprintf(stderr, "restart_items_fuzz: a case of the sound sets stopped\n");
            std::abort();
        }
        fuzz_end_reader();
        SoundSet set;
        for (const char* name : packed_file_names())
            if (std::filesystem::exists(name))
                set[name] = file_bytes(name);
        sets.push_back(set);
    }
    return sets;
}

// One edit of the input.
struct Edit {
    int file;          // a file of the set but the size record
    int item;          // the item of the file, in record order
    int kind;          // which new value
    uint32_t element;  // the element of an array item
    uint32_t raw;      // the bits of a raw value
};

// The new value of an element of a real item.
template <class T>
T real_value(T original, const Edit& e)
{
    float raw;
    std::memcpy(&raw, &e.raw, sizeof raw);
    const T values[] = {std::numeric_limits<T>::quiet_NaN(),
                        std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity(),
                        T(1e30),
                        T(-1e30),
                        T(0),
                        T(-1),
                        T(FLT_MIN / 4),
                        T(original * 1e3),
                        T(-original),
                        T(original * 0.5),
                        T(raw),
                        T(original + 1),
                        T(1e-30),
                        T(original * 1e6),
                        T(FLT_MAX)};
    return values[e.kind % 16];
}

// The new value of an element of an integer item.
template <class T>
T integer_value(T original, const Edit& e)
{
    using L = std::numeric_limits<T>;
    const long long o = original;
    const long long values[] = {0,
                                -1,
                                L::min(),
                                L::max(),
                                o + 1,
                                o - 1,
                                -o,
                                2 * o,
                                1,
                                o + 1000,
                                o - 1000,
                                2,
                                o * 1000,
                                static_cast<long long>(static_cast<std::make_signed_t<T>>(e.raw)),
                                L::max() - 1,
                                L::min() + 1};
    const long long v = values[e.kind % 16];
    return static_cast<T>(v < L::min() ? L::min() : v > L::max() ? L::max() : v);
}

template <class T>
void change(T& value, const Edit& e)
{
    if constexpr (std::is_floating_point_v<T>)
        value = real_value(value, e);
    else
        value = integer_value(value, e);
}

// Applies one edit to the state: the item-th item of the file, its element-th element.
struct EditVisitor {
    const Edit& edit;
    int seen = 0;

    template <class T>
    void operator()(T& value)
    {
        if (seen++ == edit.item)
            change(value, edit);
    }
    template <class T, int R>
    void operator()(Array<T, R>& array)
    {
        if (seen++ == edit.item && array.size() > 0)
            change(array.data()[edit.element % array.size()], edit);
    }
    template <class T, int R, class... E>
    void fixed(Array<T, R>& array, E...)
    {
        (*this)(array);
    }
    template <class T>
    void fixed_block(T* data, std::size_t count)
    {
        if (seen++ == edit.item && count > 0)
            change(data[edit.element % count], edit);
    }
    void check() { ++seen; }
};

// Counts the items of a file, for the item numbers of the edits.
struct ItemCount {
    int n = 0;
    template <class T>
    void operator()(T&)
    {
        ++n;
    }
    template <class T, int R, class... E>
    void fixed(Array<T, R>&, E...)
    {
        ++n;
    }
    template <class T>
    void fixed_block(T*, std::size_t)
    {
        ++n;
    }
    void check() { ++n; }
};

int item_count(int file)
{
    ItemCount count;
    restart_items(file, count);
    return count.n;
}

uint32_t word(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<SoundSet> sets = make_sound_sets();
    if (size < 1)
        return 0;
    fuzz_start_reader();
    for (const char* name : packed_file_names())
        std::remove(name);
    for (const char* name : RESTART_FILE_NAME)
        std::remove(restart_temporary_name(name).c_str());
    for (const auto& [name, bytes] : sets[data[0] % sets.size()])
        fuzz_write_file(name.c_str(), bytes);
    try {
        READ_RESTART();
        int edits = 0;
        for (size_t at = 1; at + EDIT_BYTES <= size && edits < MAX_EDITS; at += EDIT_BYTES, ++edits) {
            Edit e;
            e.file = FILE_SIZES + 1 + data[at] % (RESTART_FILE_COUNT - 1);
            if (!restart_file_in_set(e.file))
                continue;
            e.item = (data[at + 1] | data[at + 2] << 8) % item_count(e.file);
            e.kind = data[at + 3];
            e.element = word(data + at + 4);
            e.raw = word(data + at + 8);
            EditVisitor visitor{e};
            restart_items(e.file, visitor);
        }
        WRITE_RESTART();
        clear_every_state_group();
        run_program(1, PASSES);
    } catch (const FuzzRefused&) {
    }
    fuzz_end_reader();
    return 0;
}
