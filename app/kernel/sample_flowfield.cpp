// SAMPLE_FLOWFIELD: one pass over the molecule store adding each molecule's moments to the 8-byte
// sums of its cell and species (Bird 1994, section 1.4: macroscopic properties as sample means).
#include "app/kernel/sample_flowfield.h"

#include "app/displays/displays.h"
#include "app/state/constants.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"
#include "base/list_io.h"
#include "base/prefetch.h"
#include "base/units.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int HISTORY_LENGTH = 200;

// How many molecules ahead of the one being added the memory is asked for the sums of its cell.
constexpr int SAMPLE_PREFETCH_DISTANCE = 64;

// The columns that the sampling reads and writes, as raw pointers: column (f, j, s) of CELL_SAMPLE at
// sums[(f - 1) + (j - 1) fields + (s - 1) per_species]; molecule n's rows of IP, PV and MOL_VIB_LEVEL
// at ip[(n - 1) ip_rows], pv[(n - 1) pv_rows], level[(n - 1) level_rows].
struct SampleColumns {
    double* sums;
    std::ptrdiff_t fields, per_species;
    const int32_t* ip;
    std::ptrdiff_t ip_rows;
    const float* pv;
    std::ptrdiff_t pv_rows;
    const int8_t* level;
    std::ptrdiff_t level_rows;
    int NM;

    SampleColumns()
    {
        auto& CS = SAMPLES.CELL_SAMPLE;
        const MoleculeStore& M = MOLECULES;
        sums = CS.data();
        fields = CS.extent(1), per_species = fields * CS.extent(2);
        ip = M.IP.data(), ip_rows = M.IP_ROWS;
        pv = M.PV.data(), pv_rows = M.PV_ROWS;
        level = M.MOL_VIB_LEVEL.data(), level_rows = M.MOL_VIB_LEVEL.extent(1);
        NM = M.NM;
    }
    // The sums of the cell of molecule i + 1 (i from 0) and species s.
    double* row(std::ptrdiff_t i, int s) const
    {
        return sums + (ip[i * ip_rows + (IP_CELL - 1)] - 1) * fields + (s - 1) * per_species;
    }
    // Asks for the sums of molecule a + 1 (a from 0), of species s, ahead of their use: both ends of
    // the row, which may straddle two lines.
    void ask_ahead(std::ptrdiff_t a, int s) const
    {
        if (ip[a * ip_rows + (IP_CELL - 1)] > 0) {
            const double* const r = row(a, s);
            prefetch_line(r);
            prefetch_line(r + (fields - 1));
        }
    }
};

// Two 8-byte reals handled as one: the sums of u and v, and those of u^2 and v^2, are neighbours in a
// cell's row, so that one packed addition (of the baseline x86-64 instructions) makes both, each
// rounded as its own scalar addition would be. It took a sixth off the time per molecule of the loop.
using RealPair = double __attribute__((vector_size(16)));

inline RealPair load_pair(const double* p)
{
    RealPair r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

inline void store_pair(double* p, RealPair r)
{
    std::memcpy(p, &r, sizeof r);
}

// Adds one molecule's count and velocity moments (velocity P[0..2]) to its sums S (field f at
// S[f - 1]): count, u, u^2, v, v^2, w, w^2, each addend formed in 8 bytes from the 4-byte components.
inline void add_moments(double* S, const float* P)
{
    static_assert(CS_U2 == CS_U + 3, "the sums of u, v, w, then those of their squares");
    auto sum = [S](int field) -> double& { return S[field - 1]; };
    const RealPair uv = {P[0], P[1]};
    const double w = P[2];
    sum(CS_COUNT) += 1.0;
    store_pair(&sum(CS_U), load_pair(&sum(CS_U)) + uv);
    store_pair(&sum(CS_U2), load_pair(&sum(CS_U2)) + uv * uv);
    sum(CS_U + 2) += w;
    sum(CS_U2 + 2) += w * w;
}

// Adds the vibrational energy of each mode of a molecule of species s (levels L[0 ..]) to its sums S:
// level x k x theta, theta the mode's characteristic temperature.
inline void add_vibration(double* S, const int8_t* L, int s)
{
    const GasState& G = GAS;
    for (int k = 1; k <= G.VIB_MODE_COUNT(s); ++k)
        S[CS_VIB + k - 1] += L[k - 1] * double(BOLTZ) * G.VIB_TEMP(k, s);
}

// Calls add(S, P, L, s) for every molecule in store order: P its velocity and rotational energy (its PV
// column), L its vibrational levels (its MOL_VIB_LEVEL column), s = species(its IP column) its species
// and S the sums of its cell and species. The store drifts out of cell order between the indexing's
// renumberings (and is in no order under continuous indexing), so the sums of consecutive molecules lie
// anywhere in the cell table: those of the molecule SAMPLE_PREFETCH_DISTANCE ahead are asked for (a
// hint only), so that the misses overlap instead of each waiting in turn. The columns come by value
// and the additions see only the molecule's own, so that the compiler keeps the columns in registers
// across the stores into the sums.
template <class Species, class Add>
void each_molecule(const SampleColumns C, Species species, Add add)
{
    const std::ptrdiff_t NM = C.NM;
    for (std::ptrdiff_t i = 0; i < NM; ++i) {
        if (i + SAMPLE_PREFETCH_DISTANCE < NM) {
            const std::ptrdiff_t a = i + SAMPLE_PREFETCH_DISTANCE;
            C.ask_ahead(a, species(C.ip + a * C.ip_rows));
        }
        const int s = species(C.ip + i * C.ip_rows);
        add(C.row(i, s), C.pv + i * C.pv_rows, C.level + i * C.level_rows, s);
    }
}

// Adds every molecule of the store to the sums of its cell and species: its count and velocity
// moments, the rotational energy of a rotating species and the vibrational energy of one with modes.
// The species is the absolute value of IP row 3 (a reaction's mark is negative), or 1 without the row.
// A mixture looks up its species' rotation and vibration for each molecule; a gas of one species has a
// loop for each case, and without internal energy a loop of the count and the moments alone (the
// mixture's loop took half as long again per molecule on the argon of body_bench transitional).
void add_molecules(const SampleColumns& C)
{
    const GasState& G = GAS;
    const bool vibration = G.MAX_VIB_MODES > 0;
    if (C.ip_rows == 3) {
        auto species = [](const int32_t* column) { return std::abs(column[IP_SPECIES - 1]); };
        each_molecule(C, species, [vibration](double* S, const float* P, const int8_t* L, int s) {
            add_moments(S, P);
            if (GAS.SPECIES_ROTATION(1, s) > 0)
                S[CS_ROT - 1] += P[PV_ROTATION - 1];
            if (vibration)
                add_vibration(S, L, s);
        });
        return;
    }
    auto one = [](const int32_t*) { return 1; };
    const bool rotates = G.SPECIES_ROTATION(1, 1) > 0, vibrates = vibration && G.VIB_MODE_COUNT(1) > 0;
    if (!rotates && !vibrates) {
        each_molecule(C, one, [](double* S, const float* P, const int8_t*, int) { add_moments(S, P); });
        return;
    }
    each_molecule(C, one, [rotates, vibrates](double* S, const float* P, const int8_t* L, int) {
        add_moments(S, P);
        if (rotates)
            S[CS_ROT - 1] += P[PV_ROTATION - 1];
        if (vibrates)
            add_vibration(S, L, 1);
    });
}

}  // namespace

void SAMPLE_FLOWFIELD()
{
    SampleSums& S = SAMPLES;
    const int NM = MOLECULES.NM;

    S.SAMPLE_COUNT += 1;
    write_list(UNIT_DIAG, {"Flowfield sample", S.SAMPLE_COUNT});
    if (SURFACE.SOLID_TRIANGLE_COUNT > 0)
        SHOW_FORCES_AND_MOMENTS();

    if (NM > 0) {
        add_molecules(SampleColumns());
    }

    RUN.SAMPLE_TIME += RUN.SAMPLE_INTERVAL;
    RunState& R = RUN;
    R.NM_HISTORY(1, R.HISTORY_INDEX) = static_cast<float>(R.TIME);
    R.NM_HISTORY(2, R.HISTORY_INDEX) = static_cast<float>(NM);
    R.HISTORY_INDEX = R.HISTORY_INDEX < HISTORY_LENGTH ? R.HISTORY_INDEX + 1 : 1;
}
