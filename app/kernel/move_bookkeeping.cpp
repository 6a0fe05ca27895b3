// The bookkeeping of the molecule move's passes (see move_bookkeeping.h): MOL_SKIP and its conditions,
// and the list of the molecules a pass tests. Allocates MOL_SKIP when the store is made or grows and the
// list when the store has grown past it, both kept from pass to pass.
#include "app/kernel/move_bookkeeping.h"

#include "app/state/divisions.h"
#include "app/state/run.h"
#include "base/fatal.h"
#include "base/list_io.h"
#include "base/units.h"

#include <string>

namespace move_detail {

PassCounts molecule_counts;

void resize_skips()
{
    auto& S = MOLECULES.MOL_SKIP;
    const std::size_t size = MOLECULES.MOL_TIME.size();
    Array<uint8_t, 1> resized;
    if (size > 0 && !resized.allocate(static_cast<int>(size))) {
        write_list(UNIT_DIAG, {"PROGRAM COULD NOT ALLOCATE MOL_SKIP"});
        fatal_stop("MOVE_MOLECULES: cannot allocate the work array MOL_SKIP of " + std::to_string(size) +
                   " molecules");
    }
    for (std::size_t n = 0; n < std::min(size, S.size()); ++n)
        resized.data()[n] = S.data()[n];
    S = std::move(resized);
}

namespace {

// The conditions of the molecules' counts in the pass at TIME.
PassConditions skip_conditions(double TIME)
{
    return {
        TIME,
        RUN.DTM,
        RUN.OUTPUT_TIME,
        {CELLS.CELL_DATA.generation(), MOLECULES.MOL_TIME.generation(), DIVISIONS.DIVISION_INFO.generation()},
        std::size_t(std::max(CELLS.CELL_COUNT, 0))};
}

}  // namespace

uint8_t* prepare_skips(double TIME, bool& follows)
{
    const bool sized = MOLECULES.MOL_SKIP.size() == MOLECULES.MOL_TIME.size();
    follows = sized && molecule_counts.follows(skip_conditions(TIME));
    uint8_t* skip = skips_for_store();
    molecule_counts.begin(follows, skip, MOLECULES.MOL_SKIP.size());
    return skip;
}

void end_skips(double TIME)
{
    skips_for_store();
    molecule_counts.end(skip_conditions(TIME));
}

Array<int32_t, 1> due_list;

int list_due_candidates(uint8_t* skip, int NM)
{
    constexpr int STEP = 16;  // counts in one SSE2 register
    if (due_list.size() < std::size_t(NM) + STEP &&
        !due_list.allocate(static_cast<long long>(NM) + NM / 8 + STEP)) {
        write_list(UNIT_DIAG, {"PROGRAM COULD NOT ALLOCATE THE LIST OF DUE MOLECULES"});
        fatal_stop("MOVE_MOLECULES: cannot allocate the list of due molecules for " + std::to_string(NM) +
                   " molecules");
    }
    return list_zero_counts(skip, NM, due_list.data());
}

}  // namespace move_detail
