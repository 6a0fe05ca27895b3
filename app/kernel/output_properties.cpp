// OUTPUT_PROPERTIES: the surface result VARS, the flowfield result VAR and SPECIES_VAR from the sums
// of the present sample, then the new time steps of the cells and of the run.
//
// Temperatures and all other results come from the sums over the whole sample, never from averages
// of instantaneous values (Bird 1994, sections 1.4 and 11.1: translational temperature from the
// peculiar velocities, rotational temperature from the energy per degree of freedom, vibrational
// temperature of each harmonic mode from its mean quantum level).
#include "app/kernel/sample_flowfield.h"

#include "app/displays/displays.h"
#include "app/kernel/collide_molecules.h"
#include "app/kernel/enter_molecules.h"
#include "app/kernel/entering_faces.h"
#include "app/kernel/kernel_move.h"
#include "app/state/constants.h"
#include "app/kernel/reset_sample.h"
#include "app/state/box.h"
#include "app/state/case_ranges.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/results.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"
#include "base/fatal.h"
#include "base/list_io.h"
#include "base/units.h"
#include "resources/dialog_ids.h"
#include "toolkit/win/entry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The constants as 4-byte reals, as the results are formed with them.
constexpr double K = BOLTZ;
constexpr double K3 = BOLTZ3;
constexpr double TWO_OVER_K = TWO_OVER_BOLTZ;
constexpr double K2 = BOLTZ2;

// The output cannot go on without its work arrays: the line, then a fatal stop.
template <class T>
void allocate_work(Array<T, 1>& a, int n, const char* name)
{
    if (!a.allocate(n)) {
        write_list(UNIT_DIAG, {"PROGRAM COULD NOT ALLOCATE VAR,IC ", 1});
        fatal_stop(std::string("OUTPUT_PROPERTIES: cannot allocate the work array ") + name + " of " +
                   std::to_string(n) + " entries");
    }
}

// Vibrational temperature and degrees of freedom of one harmonic mode with characteristic temperature
// theta from the energy sum E of N_s molecules (Bird 1994, eqs. 11.28 and 11.29).
void mode_temperature(double theta, double energy, double count, double& temp, double& dof)
{
    if (energy >= K) {
        temp = theta / std::log(1.0 + theta * K * count / energy);
        dof = 2.0 * (theta / temp) / (std::exp(theta / temp) - 1.0);
    } else {
        temp = 0.0;
        dof = 0.0;
    }
}

}  // namespace

void surface_properties()
{
    RUN.OUTPUT_COUNT += 1;
    const SurfaceState& SF = SURFACE;
    if (SF.SURFACE_COUNT <= 0 || SF.SOLID_TRIANGLE_COUNT <= 0)
        return;
    auto& VARS = RESULTS.VARS;
    const auto& SS = SAMPLES.SURF_SAMPLE;
    const int species = GAS.SPECIES_COUNT;
    const double elapsed = RUN.TIME - SAMPLES.SAMPLE_START_TIME;
    const double scale3 = std::pow(double(BOX.SCALE_FACTOR), 3);
    for (int k = 1; k <= SF.SOLID_TRIANGLE_COUNT; ++k) {
        int t = SF.SOLID_TRIANGLE(1, k);
        double S[7] = {};
        for (int s = 1; s <= species; ++s)
            for (int f = 1; f <= 6; ++f)
                S[f] += SS(f, t, s);
        double area = SF.TRIANGLE_GEOMETRY(5, t);
        double F = elapsed > 0.0 && area > 0.0 ? double(RUN.FNUM) * scale3 / (elapsed * area) : 0.0;
        VARS(VARS_SAMPLE_SIZE, k) = static_cast<float>(S[1]);
        VARS(VARS_NUMBER_FLUX, k) = static_cast<float>(F * S[1]);
        VARS(VARS_PRESSURE, k) = static_cast<float>(F * S[2]);
        VARS(VARS_SHEAR_1, k) = static_cast<float>(F * S[3]);
        VARS(VARS_SHEAR_1 + 1, k) = static_cast<float>(F * S[4]);
        VARS(VARS_INCIDENT_HEAT, k) = static_cast<float>(F * S[5]);
        VARS(VARS_REFLECTED_HEAT, k) = static_cast<float>(F * S[6]);
        VARS(VARS_NET_HEAT, k) =
            static_cast<float>(double(VARS(VARS_INCIDENT_HEAT, k)) + VARS(VARS_REFLECTED_HEAT, k));
        // Surface temperature: the wall's own, or for an adiabatic wall the temperature of the incident
        // energy per degree of freedom, not below the wall's minimum.
        int j = SF.TRIANGLE(4, t);
        float temp = 0.0f;
        if (j > 0) {
            float T1 = SF.SOLID_PROPERTIES(1, j);
            if (T1 > 0.0f) {
                temp = T1;
            } else {
                const auto& AS = SAMPLES.ADIABATIC_SAMPLE;
                double tad = AS(1, t) <= 0.1 ? 0.0 : AS(2, t) * TWO_OVER_K / AS(1, t);
                temp = static_cast<float>(tad < -T1 ? -T1 : tad);
            }
        }
        VARS(VARS_SURFACE_TEMP, k) = temp;
        if (S[1] > 0.0)
            for (int s = 1; s <= species; ++s)
                VARS(VARS_FRACTION + s, k) = static_cast<float>(SS(1, t, s) / S[1]);
    }
}

namespace {

// The fields of the last output that the cells of the run's last output may keep.
//
// The last output of a run finished between two outputs, or in the pass that reaches its stop time, may
// have a window too short for a result: an unsteady run finished a sample after its last output has one
// sample of some 30 molecules a cell, under the more than 50 a result needs, and its last set held 0 in
// every field of every cell. There a cell keeps the field of the last output, but only where the window
// was too short for the gas it holds, that is where that field still stands for the gas the window
// sampled:
//  - in the cell, the window's count N of its S samples lies within three standard deviations of the
//    count E = m S that the field's m molecules a sample give, (N - E)^2 <= 9 E (1 + S / S_last), the
//    variance that of two Poisson counts, the window's and the field's own of S_last samples (its sample
//    size / m);
//  - in the box, the molecules NM lie within three standard deviations of the NM0 it held when the
//    window began, at that output: (NM - NM0)^2 <= 9 NM0. A gas that drains or fills changes every
//    cell by a part that one cell's window of a few samples cannot tell from its scatter (a hot gas
//    draining into vacuum, 2889 of 4043 molecules left: all 39 cells without a result below their
//    fields, by 0.7 to 4.8 standard deviations, 26 of them within the first rule).
// Elsewhere the cell shows its window's own: a cell the gas has left (swept by a moving wall: 0 where
// the field gives 150 to 600) shows as empty, one that has lost or gained too much of it no result.
// A cell wholly behind the moving wall at the output's time keeps no field either: the wall has swept
// its gas ahead, and the counts cannot tell that from a sparse gas's scatter (a field of about 6
// molecules a sample passes the first rule with an empty window, and a closed box's count never
// changes: 13 cells behind a piston's wall showed 1E20 /m^3 at 5300-11500 K).
//
// Every output notes these fields before it forms its own, since whether it is the run's last is known
// only once it has set the new steps (the end at the moving wall reads them); the run's last output puts
// them back (keep_last_fields), the others let them go.
class LastFields {
public:
    // Notes the field of the last output in every cell whose window holds no result and whose last field
    // still stands for the gas the window sampled, and which the moving wall has not passed (above). Made
    // before the output forms its fields.
    void note();
    // Puts the noted fields back into VAR and SPECIES_VAR; returns the count of cells.
    int keep() const;

private:
    std::vector<int> cells_;     // the cells noted, in cell order
    std::vector<float> values_;  // each cell's VAR rows, then its SPECIES_VAR rows species by species
};

void LastFields::note()
{
    const auto& VAR = RESULTS.VAR;
    const auto& SV = RESULTS.SPECIES_VAR;
    const auto& CS = SAMPLES.CELL_SAMPLE;
    const int species = GAS.SPECIES_COUNT;
    const int samples = SAMPLES.SAMPLE_COUNT;
    const double now = MOLECULES.NM, then = SAMPLES.NM_SAMPLE_START;
    if (samples < 1 || (now - then) * (now - then) > 9.0 * then)
        return;
    // The moving wall at the output's time, where side 1 is one.
    const bool moving_wall = BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL;
    const float wall = moving_wall ? moving_wall_position(RUN.TIME) : 0.0f;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
        const double had = VAR(VAR_SAMPLE_SIZE, c), m = VAR(VAR_MOLS_PER_CELL, c);
        if (!(had > VAR_NO_RESULT_SAMPLE && m > 0.0 && CELLS.CELL_DATA(CELL_VOLUME, c) > 0.0f))
            continue;
        if (moving_wall && !(wall < CELLS.CELL_DATA(CELL_HIGH_X, c)))
            continue;
        double window = 0.0;
        for (int s = 1; s <= species; ++s)
            window += CS(CS_COUNT, c, s);
        if (window > VAR_NO_RESULT_SAMPLE)
            continue;
        const double expected = m * samples, last_samples = had / m;
        const double gap = window - expected;
        if (gap * gap > 9.0 * expected * (1.0 + samples / last_samples))
            continue;
        cells_.push_back(c);
        for (int f = 1; f <= VAR_FRACTION + species; ++f)
            values_.push_back(VAR(f, c));
        for (int s = 1; s <= species; ++s)
            for (int f = 1; f <= SPECIES_VAR_ROWS; ++f)
                values_.push_back(SV(f, c, s));
    }
}

int LastFields::keep() const
{
    auto& VAR = RESULTS.VAR;
    auto& SV = RESULTS.SPECIES_VAR;
    const int species = GAS.SPECIES_COUNT;
    std::size_t at = 0;
    for (int c : cells_) {
        for (int f = 1; f <= VAR_FRACTION + species; ++f)
            VAR(f, c) = values_[at++];
        for (int s = 1; s <= species; ++s)
            for (int f = 1; f <= SPECIES_VAR_ROWS; ++f)
                SV(f, c, s) = values_[at++];
    }
    return static_cast<int>(cells_.size());
}

// flowfield_properties, calling after_cell(c) as soon as cell c has its result.
template <class AfterCell>
void flowfield_cells(Array<int, 1>& IC, AfterCell after_cell)
{
    auto& VAR = RESULTS.VAR;
    auto& SV = RESULTS.SPECIES_VAR;
    const auto& CS = SAMPLES.CELL_SAMPLE;
    const auto& CELL_DATA = CELLS.CELL_DATA;
    const GasState& G = GAS;
    const int species = G.SPECIES_COUNT;
    const int cells = CELLS.CELL_COUNT;
    const int samples = SAMPLES.SAMPLE_COUNT;
    const double scale = BOX.SCALE_FACTOR;
    const int var_rows = VAR_FRACTION + species;
    // Formed once as each cell's formulas form them: the compiler would read them again in every cell,
    // since to it the 4-byte results written in between might be the same memory.
    const double fnum_volume = double(RUN.FNUM) * scale * scale * scale;
    const double elapsed = RUN.TIME - SAMPLES.SAMPLE_START_TIME;
    SV.fill(0.0f);

    // Per species: vibrational temperature and degrees of freedom of the cell in hand.
    Array<double, 1> vib_temp, vib_dof;
    allocate_work(vib_temp, species, "of vibrational temperatures");
    allocate_work(vib_dof, species, "of vibrational degrees of freedom");
    double sep_sum = 0.0;

    // The cell's fields of CELL_SAMPLE, SPECIES_VAR and VAR are reached from its rows: field f of
    // species s at cs(f, s), sv(f, s), var(f). Subscripting the whole arrays for each field took a
    // tenth of the loop's time.
    const std::ptrdiff_t cs_species = std::ptrdiff_t(CS.extent(1)) * CS.extent(2);
    const std::ptrdiff_t sv_species = std::ptrdiff_t(SV.extent(1)) * SV.extent(2);
    auto one_cell = [&](int c) {
        IC(c) = 1;
        const double* const cs_row = &CS(1, c, 1);
        float* const sv_row = &SV(1, c, 1);
        float* const var_row = &VAR(1, c);
        auto cs = [cs_row, cs_species](int f, int s) { return cs_row[(f - 1) + (s - 1) * cs_species]; };
        auto sv = [sv_row, sv_species](int f, int s) -> float& {
            return sv_row[(f - 1) + (s - 1) * sv_species];
        };
        auto var = [var_row](int f) -> float& { return var_row[f - 1]; };
        double V = CELL_DATA(CELL_VOLUME, c);
        if (V <= 0.0) {
            var(VAR_NUMBER_DENSITY) = G.STREAM_DENSITY;
            var(VAR_DENSITY) = G.STREAM_MASS_DENSITY;
            var(VAR_U) = G.STREAM_U;
            var(VAR_U + 1) = G.STREAM_V;
            var(VAR_U + 2) = 0.0f;
            for (int f = VAR_TRANS_TEMP; f <= VAR_TEMP; ++f)
                var(f) = G.STREAM_TEMP;
            var(VAR_MACH) = G.STREAM_MACH;
            var(VAR_MOLS_PER_CELL) = 0.0f;
            var(VAR_COLL_TIME) = -1.0f;
            var(VAR_MFP) = var(VAR_SEP_MFP) = var(VAR_SPEED) = 0.0f;
            var(VAR_PRESSURE) = static_cast<float>(double(G.STREAM_DENSITY) * K * G.STREAM_TEMP);
            return;
        }
        // Sums over the species.
        double SN = 0, SM = 0, SMU[3] = {0, 0, 0}, SE = 0, SQ = 0, SROT = 0, SDOF = 0;
        for (int s = 1; s <= species; ++s) {
            double N = cs(CS_COUNT, s);
            double m = G.SPECIES_DATA(SPECIES_MASS, s);
            int r = G.SPECIES_ROTATION(1, s);
            SN += N;
            SM += m * N;
            for (int d = 0; d < 3; ++d)
                SMU[d] += m * cs(CS_U + d, s);
            SE += m * (cs(CS_U2, s) + cs(CS_U2 + 1, s) + cs(CS_U2 + 2, s));
            if (N > 0.1) {
                for (int d = 0; d < 3; ++d) {
                    sv(SV_TRANS_TEMP_X + d, s) = static_cast<float>(cs(CS_U2 + d, s) / N);
                    sv(SV_DIFFUSION_U + d, s) = static_cast<float>(cs(CS_U + d, s) / N);
                }
            }
            if (N > 0.5) {
                SQ += cs(CS_U2, s) + cs(CS_U2 + 1, s) + cs(CS_U2 + 2, s);
                if (r > 0) {
                    SROT += cs(CS_ROT, s);
                    SDOF += r * N;
                }
            }
        }
        for (int s = 1; s <= species; ++s)
            sv(SV_SAMPLE_SIZE, s) = static_cast<float>(cs(CS_COUNT, s));
        if (SN < 25.0 || SN < samples)
            IC(c) = 0;
        for (int s = 1; s <= species; ++s) {
            double N = cs(CS_COUNT, s);
            double m = G.SPECIES_DATA(SPECIES_MASS, s);
            int r = G.SPECIES_ROTATION(1, s);
            const double fraction = SN > 0.1 ? N / SN : 0.0;
            if (SN > 0.1)
                var(VAR_FRACTION + s) = static_cast<float>(fraction);
            if (N > 0.5) {
                double tsum = 0.0;
                for (int d = 0; d < 3; ++d) {
                    double mean = sv(SV_DIFFUSION_U + d, s);
                    double t = (double(sv(SV_TRANS_TEMP_X + d, s)) - mean * mean) * m / K;
                    sv(SV_TRANS_TEMP_X + d, s) = static_cast<float>(t);
                    tsum += sv(SV_TRANS_TEMP_X + d, s);
                }
                sv(SV_TRANS_TEMP, s) = static_cast<float>(tsum / 3.0);
                if (SN > 0.1) {
                    sv(SV_FRACTION, s) = static_cast<float>(fraction);
                    sv(SV_ROT_TEMP, s) =
                        r < 1 ? 0.0f : static_cast<float>(cs(CS_ROT, s) * TWO_OVER_K / (r * N));
                }
            }
        }
        var(VAR_SAMPLE_SIZE) = static_cast<float>(SN);
        if (SN <= VAR_NO_RESULT_SAMPLE) {
            // Too small a sample for any result: every field shows 0, the sample size too.
            for (int f = 1; f <= var_rows; ++f)
                var(f) = 0.0f;
            return;
        }
        // Densities, velocity, translational and rotational temperatures, overall temperature, pressure.
        double n = fnum_volume / (samples * V) * SN;
        var(VAR_NUMBER_DENSITY) = static_cast<float>(n);
        var(VAR_DENSITY) = static_cast<float>(n * SM / SN);
        for (int d = 0; d < 3; ++d)
            var(VAR_U + d) = static_cast<float>(SMU[d] / SM);
        double u = var(VAR_U), v = var(VAR_U + 1), w = var(VAR_U + 2);
        double u2 = u * u + v * v + w * w;
        var(VAR_TRANS_TEMP) = SN <= 1.0 ? 1.0f : static_cast<float>(std::fabs(SE - u2 * SM) / (SN * K3));
        var(VAR_ROT_TEMP) = SDOF <= 0.01 ? 0.0f : static_cast<float>(SROT * TWO_OVER_K / SDOF);
        var(VAR_VIB_TEMP) = 0.0f;
        double dr = SDOF / SN;
        var(VAR_TEMP) = static_cast<float>((3.0 * var(VAR_TRANS_TEMP) + dr * var(VAR_ROT_TEMP)) / (3.0 + dr));
        var(VAR_PRESSURE) = static_cast<float>(n * K * var(VAR_TEMP));
        double z = 3.0 + dr;
        // Vibration: the vibrational temperature, and the overall temperature again with its modes.
        if (G.MAX_VIB_MODES > 0) {
            double dv = 0.0, tv = 0.0;
            for (int s = 1; s <= species; ++s) {
                double N = cs(CS_COUNT, s);
                double sum_td = 0.0, sum_d = 0.0;
                int modes = G.VIB_MODE_COUNT(s);
                for (int k = 1; k <= modes; ++k) {
                    double tm = 0.0, dm = 0.0;
                    mode_temperature(G.VIB_TEMP(k, s), cs(CS_VIB + k, s), N, tm, dm);
                    sum_td += tm * dm;
                    sum_d += dm;
                }
                vib_dof(s) = sum_d;
                vib_temp(s) = modes == 0 ? 0.0 : sum_d <= 1e-6 ? var(VAR_TEMP) : sum_td / sum_d;
                if (N > 0.5)
                    sv(SV_VIB_TEMP, s) = static_cast<float>(vib_temp(s));
                dv += vib_dof(s) * N / SN;
                tv += vib_temp(s) * N / SN;
            }
            var(VAR_VIB_TEMP) = static_cast<float>(tv);
            var(VAR_TEMP) = static_cast<float>(
                (3.0 * var(VAR_TRANS_TEMP) + dr * var(VAR_ROT_TEMP) + dv * var(VAR_VIB_TEMP)) /
                (3.0 + dr + dv));
            z += dv;
        }
        // Diffusion velocities: each species' mean velocity less the cell's.
        for (int s = 1; s <= species; ++s)
            if (cs(CS_COUNT, s) > 0.5)
                for (int d = 0; d < 3; ++d)
                    sv(SV_DIFFUSION_U + d, s) =
                        static_cast<float>(double(sv(SV_DIFFUSION_U + d, s)) - var(VAR_U + d));
        // Mach number, molecules per cell, collision time, mean free path, separation ratio, speed.
        double speed = std::sqrt(u2);
        var(VAR_MACH) = static_cast<float>(speed / std::sqrt((z + 2.0) / z * var(VAR_TEMP) * K * SN / SM));
        var(VAR_MOLS_PER_CELL) = static_cast<float>(SN / samples);
        double colls = SAMPLES.CELL_COLL_COUNT(c);
        var(VAR_COLL_TIME) =
            colls <= VAR_FEW_COLLISIONS
                ? VAR_NO_COLL_TIME
                : static_cast<float>(elapsed * 0.5 * var(VAR_MOLS_PER_CELL) / (scale * colls));
        var(VAR_MFP) = static_cast<float>(double(float(0.92132f)) * std::sqrt(std::fabs(SQ / SN - u2)) *
                                          var(VAR_COLL_TIME));
        var(VAR_SEP_MFP) = colls <= VAR_FEW_COLLISIONS
                               ? 0.0f
                               : static_cast<float>(SAMPLES.CELL_SEP_SUM(c) / (scale * colls) / var(VAR_MFP));
        sep_sum += var(VAR_SEP_MFP);
        var(VAR_SPEED) = static_cast<float>(speed);
    };
    for (int c = 1; c <= cells; ++c) {
        one_cell(c);
        after_cell(c);
    }
    RUN.SEP_MFP_RATIO = cells > 0 ? static_cast<float>(sep_sum / cells) : 0.0f;
}

}  // namespace

void flowfield_properties(Array<int, 1>& IC)
{
    flowfield_cells(IC, [](int) {});
}

// Lowers the collision bound of cell c by 0.8, so that one rare fast pair does not hold it high for the
// rest of the run, but never below the floor of the cell's gas (collision_bound_floor) at the sampled
// translational temperature, or the stream's floor when the cell's sample is not usable, and never
// below a normal real (kept_collision_bound). A bound
// lowered into the bulk of the distribution would lose collisions after every output until pairs above
// it raised it again: 5.5 % over a run of an equilibrium argon box at 1e18 per m^3 with an output every
// 3 collision times, 9 % at 1e16, where a cell sees a few dozen selections per output.
// T is the cell's VAR_TRANS_TEMP, bound its CELL_SIGMA_CR_MAX.
static void lower_collision_bound(float& bound, double T, int c, bool usable, CollisionBoundFloors& floors,
                                  float stream_floor)
{
    const float floor = usable && T > 0.0 ? floors(T, c) : stream_floor;
    bound = kept_collision_bound(std::max(static_cast<float>(bound * double(0.8f)), floor));
}

namespace {

// The cells' least entering collision times, kept from one output to the next while the cells and the
// entering faces stay as they were.
CellEnteringTimes entering_times;

// adapt_time_steps one cell after another: cell(c) lowers the collision bound of cell c and sets its
// new step from its flowfield result; finish() forms the mean step and DTM, clamps every step (and
// bounds the steps and DTM by a moving wall's travel), writes the log line and moves the output and
// sample times on.
class CellSteps {
public:
    explicit CellSteps(const Array<int, 1>& IC);
    void cell(int c);
    void finish();

private:
    float gas_collision_time(const float* var_row);
    float entering_collision_time(int c);
    float side_collision_time(int side, int gas);
    void make_entering_faces();
    void check_far_box_steps() const;
    const Array<int, 1>& IC;
    const int cells = CELLS.CELL_COUNT;
    const double scale = BOX.SCALE_FACTOR;
    const double m1 = GAS.SPECIES_DATA(SPECIES_MASS, 1);
    const double transit_moves = 2.0 * RUN.MOVES_PER_TRANSIT;
    CollisionBoundFloors floors;
    const float stream_floor = stream_collision_bound_floor();
    double sum = 0.0;  // of the new steps
    int count = 0;     // cells with a new step
    float stream_time =
        -1.0f;  // the stream's collision time (real seconds), once asked; infinite without one
    float side_time[BOX_SIDES][2] = {{-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f},
                                     {-1.0f, -1.0f}, {-1.0f, -1.0f}};  // side_collision_time, once asked
    // make_entering_faces, once asked
    std::vector<EnteringFace> faces;
    bool faces_made = false;
    Array<float, 1> fraction;  // (SPECIES_COUNT) the cell's species fractions
};

CellSteps::CellSteps(const Array<int, 1>& IC) : IC(IC)
{
    allocate_work(fraction, std::max(GAS.SPECIES_COUNT, 1), "of species fractions");
}

// The mean collision time (real seconds) of the gas a cell's sample holds, from its VAR row: the
// equilibrium VHS rate at its number density, translational temperature and species fractions
// (gas_collisions); the stream's where the sample gives no positive density and temperature or no
// finite time.
float CellSteps::gas_collision_time(const float* var_row)
{
    const double n = var_row[VAR_NUMBER_DENSITY - 1], T = var_row[VAR_TRANS_TEMP - 1];
    if (n > 0.0 && T > 0.0) {
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
            fraction(s) = var_row[VAR_FRACTION + s - 1];
        const float time = gas_collisions(n, T, fraction).time;
        if (time > 0.0f && time <= FLT_MAX)
            return time;
    }
    if (stream_time < 0.0f)
        stream_time = stream_collisions().time;
    return stream_time;
}

// The mean collision time (real seconds) of a gas entering the box at a face (a stream side or a
// flow-entry triangle) of number density `density` and temperature T, whose species s has the fraction
// fraction_of(s) and the speed ratio ratio_of(s) into the box: the molecules that move into the box, the
// share (1 + erf S) / 2 of each species, at the face, their equilibrium VHS rate (gas_collisions) at that
// density and mix. FLT_MAX where none enters. `fraction` is the work row it fills.
template <class Fraction, class Ratio>
float entering_gas_time(double density, double T, Fraction fraction_of, Ratio ratio_of,
                        Array<float, 1>& fraction)
{
    const int species = GAS.SPECIES_COUNT;
    double share = 0.0;
    for (int s = 1; s <= species; ++s) {
        fraction(s) =
            static_cast<float>(double(fraction_of(s)) * 0.5 * (1.0 + std::erf(double(ratio_of(s)))));
        share += fraction(s);
    }
    if (!(share > 0.0 && density > 0.0 && T > 0.0))
        return FLT_MAX;
    for (int s = 1; s <= species; ++s)
        fraction(s) = static_cast<float>(fraction(s) / share);
    const float time = gas_collisions(density * share, T, fraction).time;
    return time > 0.0f && time <= FLT_MAX ? time : FLT_MAX;
}

// entering_gas_time of gas `gas` (1 the stream, 2 the secondary stream) at side `side`, from EFACE; once
// per side and gas.
float CellSteps::side_collision_time(int side, int gas)
{
    float& time = side_time[side - 1][gas - 1];
    if (time < 0.0f) {
        const auto& G = GAS;
        time = entering_gas_time(
            gas == 1 ? G.STREAM_DENSITY : G.SECONDARY_DENSITY, gas == 1 ? G.STREAM_TEMP : G.SECONDARY_TEMP,
            [&](int s) { return G.EFACE(EFACE_FRACTION, s, side, gas); },
            [&](int s) { return G.EFACE(EFACE_SPEED_RATIO, s, side, gas); }, fraction);
    }
    return time;
}

// The triangles at which gas enters the box, with the collision time of the gas each puts in: the
// flow-entry triangles (entering_gas_time of their properties) and, where the case outgasses, the solid
// triangles that do (not those facing out of the box through a face they lie on, which put nothing into
// it), their gas the outgoing half of a Maxwellian at the wall's temperature (an adiabatic
// wall's least, its coldest and so densest gas) whose number flux F of each species is the outgassing
// rate's: density 2 F / (mean speed), Bird 1994 eq. 4.6 and 4.19 halved. Made once an output, when a
// cell first asks.
void CellSteps::make_entering_faces()
{
    faces_made = true;
    const auto& S = SURFACE;
    const auto& G = GAS;
    const double sf = BOX.SCALE_FACTOR;
    auto add = [&](int t, float time) {
        if (!(time < FLT_MAX))
            return;
        EnteringFace f;
        for (int a = 0; a < 3; ++a) {
            const Array<float, 1>& P = a == 0 ? S.POINT_X : a == 1 ? S.POINT_Y : S.POINT_Z;
            f.low[a] = f.high[a] = P(S.TRIANGLE(1, t));
            for (int k = 2; k <= 3; ++k) {
                f.low[a] = std::min(f.low[a], P(S.TRIANGLE(k, t)));
                f.high[a] = std::max(f.high[a], P(S.TRIANGLE(k, t)));
            }
        }
        f.time = time;
        faces.push_back(f);
    };
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
        add(S.ENTRY_TRIANGLE(e),
            entering_gas_time(
                S.ENTRY_PROPERTIES(5, e), S.ENTRY_PROPERTIES(4, e),
                [&](int s) { return S.ENTRY_SPECIES_PROPERTIES(EFACE_FRACTION, s, e); },
                [&](int s) { return S.ENTRY_SPECIES_PROPERTIES(EFACE_SPEED_RATIO, s, e); }, fraction));
    if (!(RUN.OUTGAS_TOTAL > OUTGAS_BOUND))
        return;
    for (int j = 1; j <= S.SOLID_TRIANGLE_COUNT; ++j) {
        const int t = S.SOLID_TRIANGLE(1, j);
        const double T = std::fabs(double(S.SOLID_PROPERTIES(1, j))), area = S.TRIANGLE_GEOMETRY(5, t);
        if (!(T > 0.0 && area > 0.0) || triangle_faces_out_of_box(t))
            continue;
        double density = 0.0;
        for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
            const double m = G.SPECIES_DATA(SPECIES_MASS, s);
            const double flux = double(S.SOLID_SPECIES_PROPERTIES(2, s, j)) * RUN.FNUM * sf * sf * sf / area;
            const double mean_speed = std::sqrt(8.0 * K * T / (std::numbers::pi * m));
            fraction(s) = static_cast<float>(flux > 0.0 ? 2.0 * flux / mean_speed : 0.0);
            density += fraction(s);
        }
        if (!(density > 0.0))
            continue;
        for (int s = 1; s <= G.SPECIES_COUNT; ++s)
            fraction(s) = static_cast<float>(fraction(s) / density);
        const float time = gas_collisions(density, T, fraction).time;
        add(t, time > 0.0f ? time : FLT_MAX);
    }
}

// The least collision time (real seconds) of the gases that enter the box into cell c: at the stream
// and constant-pressure sides it adjoins (side_collision_time) and at the flow-entry and outgassing
// triangles it meets (make_entering_faces, their least for the cell kept in entering_times); FLT_MAX where
// none. A cell adjoins a side whose face lies within half an element of its own limit, and meets a triangle
// whose extent comes within half an element of its own along every axis. On a y or z side of a case with a
// separation boundary, the gas of the side's part that the cell's x extent meets (the x sides admit the
// stream at side 1 and the secondary stream at side 2).
float CellSteps::entering_collision_time(int c)
{
    const auto& B = BOX;
    const auto& G = GAS;
    const auto& D = DIVISIONS;
    const auto& CELL_DATA = CELLS.CELL_DATA;
    const double half_element[3] = {0.5 * D.DIVISION_WIDTH_X / std::max(B.ELEMENTS_PER_DIVISION_X, 1),
                                    0.5 * D.DIVISION_WIDTH_Y / std::max(B.ELEMENTS_PER_DIVISION_Y, 1),
                                    0.5 * D.DIVISION_WIDTH_Z / std::max(B.ELEMENTS_PER_DIVISION_Z, 1)};
    auto low = [&](int a) { return double(CELL_DATA(CELL_LOW_X + 2 * a, c)); };
    auto high = [&](int a) { return double(CELL_DATA(CELL_HIGH_X + 2 * a, c)); };
    float least = FLT_MAX;
    const bool separation = G.INITIAL_GAS == 1;
    for (int side = 1; side <= BOX_SIDES && G.EFACE.allocated(); ++side) {
        const int code = B.BOUNDARY_CODE(side);
        if (code != BOUNDARY_STREAM && code != BOUNDARY_PRESSURE)
            continue;
        const int a = (side - 1) / 2;
        const double face = box_side_limit(side);
        if (!((side % 2 == 1 ? low(a) - face : face - high(a)) < half_element[a]))
            continue;
        if (!separation || (side <= 2 ? side == 1 : low(0) < G.SEPARATION_X))
            least = std::min(least, side_collision_time(side, 1));
        if (separation && (side <= 2 ? side == 2 : high(0) > G.SEPARATION_X))
            least = std::min(least, side_collision_time(side, 2));
    }
    if (!faces_made) {
        make_entering_faces();
        entering_times.update(faces, half_element);
    }
    return std::min(least, entering_times.least(c));
}

void CellSteps::cell(int c)
{
    auto& CELL_DATA = CELLS.CELL_DATA;
    const auto& VAR = RESULTS.VAR;
    const RunState& R = RUN;
    // The cell's fields of CELL_DATA and VAR.
    float* const cell_row = &CELL_DATA(1, c);
    const float* const var_row = &VAR(1, c);
    auto cell = [cell_row](int f) -> float& { return cell_row[f - 1]; };
    auto var = [var_row](int f) { return var_row[f - 1]; };
    lower_collision_bound(cell(CELL_SIGMA_CR_MAX), var(VAR_TRANS_TEMP), c, IC(c) == 1, floors, stream_floor);
    if (IC(c) != 1 || !(var(VAR_COLL_TIME) > 0.0f))
        return;
    // A sample of too few collisions measures no collision time, and its stand-in VAR_NO_COLL_TIME let
    // the transit alone set the step: a cell that held a few molecules of a dense gas, or a box still
    // filling, took a step of thousands of the gas's collision times, and the next pass asked billions of
    // pair selections or entries (a step of 4.6E-2 s where the stream's collision time was 8.6E-9 s).
    // The collision time of the gas the cell holds bounds it then, and that of the gas a stream side
    // admits into it where it adjoins one: a box that a dense stream begins to fill holds its molecules
    // in a layer at the side, while the sample spreads them over the cell (round-trip case 14016: cells
    // of 3E5 m^3 showed 1E13 to 1E14 per m^3 of a stream of 8.2E21, their step became 1.3E-2 s against
    // the stream's collision time of 8.6E-9 s, and the next pass asked 1E8 entries).
    float coll_time = var(VAR_COLL_TIME);
    if (coll_time == VAR_NO_COLL_TIME)
        coll_time = std::min({coll_time, gas_collision_time(var_row), entering_collision_time(c)});
    double step = scale * coll_time / (2.0 * R.MOVES_PER_COLL_TIME);
    const double w = std::sqrt(K2 * var(VAR_TEMP) / m1);
    // The transit limits extent / speed / transit_moves and extent / w / transit_moves of each
    // direction, for the speed component and w where positive (a zero component gives an infinite
    // limit, which never wins). A correctly rounded division is monotonic, so the least of them is
    // the least extent / (the larger of speed and w) over the directions, divided once by
    // transit_moves (positive): four divisions in place of twelve, the same value to the bit.
    double least = 0.0;
    bool limited = false;
    for (int d = 0; d < 3; ++d) {
        const double extent = std::fabs(double(cell(CELL_HIGH_X + 2 * d)) - cell(CELL_LOW_X + 2 * d));
        const double speed = std::fabs(double(var(VAR_U + d)));
        const double fastest = speed > 0.0 && !(speed < w) ? speed : w;
        if (fastest > 0.0) {
            least = limited ? std::fmin(least, extent / fastest) : extent / fastest;
            limited = true;
        }
    }
    if (limited)
        step = std::fmin(step, least / transit_moves);
    // A nearly empty cell's collision time, scaled, may pass the largest step the move can take.
    cell(CELL_TIME_STEP) = kept_cell_step(step);
    sum += cell(CELL_TIME_STEP);
    ++count;
}

// The far-box rule (move_resolution) on the steps as the run has adapted them: where the box stands
// off the origin, the readers judged the case by the set-up's least step, but a region denser than the
// streams, or a cell that samples a shorter collision time, takes a smaller one, in which a gas may move
// less than the rule holds (the gas a wall re-emits rounds back onto it, the gas stands still). The run
// then stops with status 1 naming the cell, its step and the gas, before the restart set of this output
// is written, so the set of the last output stays whole. Once per output, never per move; a box that
// reaches 0 along every axis is not checked, and a case whose set-up step already fails the rule (run
// past the readers) is left to the readers, so only the adapted steps decide here.
void CellSteps::check_far_box_steps() const
{
    const auto& B = BOX;
    const float limits[6] = {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX};
    bool off_origin = false;
    for (int d = 0; d < 3; ++d)
        off_origin = off_origin || stands_off_origin(limits[2 * d], limits[2 * d + 1]);
    if (!off_origin)
        return;
    const auto& CELL_DATA = CELLS.CELL_DATA;
    int least_cell = 0;
    for (int c = 1; c <= cells; ++c) {
        const float step = CELL_DATA(CELL_TIME_STEP, c);
        if (step > 0.0f && (least_cell == 0 || step < CELL_DATA(CELL_TIME_STEP, least_cell)))
            least_cell = c;
    }
    if (least_cell == 0)
        return;
    const MoveResolution r = move_resolution(true, CELL_DATA(CELL_TIME_STEP, least_cell));
    if (r.holds() || r.least != LeastStep::CELLS || !move_resolution(true).holds())
        return;
    const auto& S = SURFACE;
    std::string gas;
    switch (r.gas) {
    case 1: gas = "the stream"; break;
    case 2: gas = "the secondary stream"; break;
    default: {  // the gas of a surface triangle: named as the surface data give it
        const int t = r.gas == 3 ? S.SOLID_TRIANGLE(1, r.triangle) : S.ENTRY_TRIANGLE(r.triangle);
        const int n = S.TRIANGLE_SURFACE(t);
        gas = "the gas that triangle " + value_text(t - S.SURFACE_FIRST_TRIANGLE(n)) + " of surface " +
              value_text(n) + (r.gas == 3 ? " re-emits and outgasses at " : " enters at ") +
              value_text(r.temperature) + " K";
    }
    }
    static const char* const limit_names[6] = {"XMIN", "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX"};
    const int far = 2 * r.axis + (r.high_is_far ? 1 : 0);
    fatal_stop("The cells' time steps adapted at output " + value_text(RUN.OUTPUT_COUNT) + " (flow time " +
               value_text(RUN.TIME / scale) + " s) are too short for the box so far from the origin: cell " +
               value_text(least_cell) + " takes a step of " + value_text(r.step / scale) + " s, in which " +
               gas + " moves at its mean thermal speed of " + value_text(r.speed) + " m/s " +
               value_text(r.move() / scale) + " m, less than " + value_text(r.least_spacings()) +
               " spacings at QR4TD.DAT item " + std::to_string(far + 1) + " (" + limit_names[far] +
               ") = " + value_text(float(limits[far] / scale)) +
               ", where the 4-byte reals that hold positions lie " + value_text(r.spacing / scale) +
               " m apart; " + r.outcome(scale, " m") + "; " + r.read_within_text(scale, " m") +
               "; the run stops before it writes the restart set of this output, and the set of the last "
               "output stays whole; move the box nearer the origin");
}

void CellSteps::finish()
{
    auto& CELL_DATA = CELLS.CELL_DATA;
    RunState& R = RUN;
    float old_dtm = R.DTM;
    if (count >= 1) {
        R.MEAN_CELL_STEP = static_cast<float>(sum / count);
        R.MIN_CELL_STEP = static_cast<float>(R.MEAN_CELL_STEP / 10.0);
        R.DTM = static_cast<float>(2.0 * R.MIN_CELL_STEP);
    }
    // Before any output with a usable cell there is no mean to bound the steps by: clamping to a zero
    // range would stop every molecule, so the steps are left as they are.
    if (R.MEAN_CELL_STEP > 0.0f) {
        const float least = R.MIN_CELL_STEP, most = 10.0f * R.MEAN_CELL_STEP;
        const float most_step = static_cast<float>(10.0 * R.MEAN_CELL_STEP);
        for (int c = 1; c <= cells; ++c) {
            float& step = CELL_DATA(CELL_TIME_STEP, c);
            if (step < least)
                step = least;
            if (step > most)
                step = most_step;
        }
    }
    bound_steps_by_moving_wall();
    write_list(UNIT_DIAG, {"DTM changes from", static_cast<float>(old_dtm / scale), " to",
                           static_cast<float>(R.DTM / scale)});
    check_far_box_steps();
    R.OUTPUT_TIME = static_cast<float>(double(R.OUTPUT_TIME) + R.OUTPUT_INTERVAL);
    R.SAMPLE_TIME = static_cast<float>(double(R.SAMPLE_TIME) + R.SAMPLE_GAP);
}

}  // namespace

void adapt_time_steps(const Array<int, 1>& IC)
{
    CellSteps steps(IC);
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
        steps.cell(c);
    steps.finish();
}

// The moves since the last output that used up their sub-step budget and dropped the rest of their
// step, said in the log when there are any; the count then starts again.
static void say_cut_short_moves()
{
    if (RUN.cut_short_moves == 0)
        return;
    write_list(UNIT_DIAG,
               {"Moves that used up their sub-step budget since the last output:", RUN.cut_short_moves});
    RUN.cut_short_moves = 0;
}

// The collision intervals since the last output whose pair selections were held at their limit, said in
// the log in one line with the cell that asked the most, when there are any; the note then starts again.
static void say_held_selections()
{
    HeldSelections& held = RUN.held_selections;
    if (held.intervals == 0)
        return;
    write_list(UNIT_DIAG, {"Pair selections held at the limit of " + value_text(SELECTION_LIMIT) + " in " +
                           value_text(held.intervals) +
                           (held.intervals == 1 ? " collision interval" : " collision intervals") +
                           " since the last output: the most asked, " + value_text(held.asked) + " in cell " +
                           value_text(held.cell) + ", of which " + value_text(held.made) +
                           " made; such a cell collides too little"});
    held = HeldSelections{};
}

bool (*output_ends_run)() = nullptr;

// The run's last output: the cells noted in `last` show the field of the last output again, said in
// the log with that output's number and flow time (the sample began there: an output that can leave a
// cell's window without a result where its own field had one has begun a new sample), and the mean
// separation ratio counts their fields as the output before did. A kept field sets no step: its cell's
// step and collision bound are those of a window without a result, as the output has set them.
static void keep_last_fields(const LastFields& last)
{
    const int kept = last.keep();
    if (kept == 0)
        return;
    const auto& VAR = RESULTS.VAR;
    const int cells = CELLS.CELL_COUNT;
    double sep_sum = 0.0;
    for (int c = 1; c <= cells; ++c)
        sep_sum += VAR(VAR_SEP_MFP, c);
    RUN.SEP_MFP_RATIO = static_cast<float>(sep_sum / cells);
    const int samples = SAMPLES.SAMPLE_COUNT;
    write_list(UNIT_DIAG,
               {value_text(kept) + (kept == 1 ? " cell shows" : " cells show") + " the field of output " +
                value_text(RUN.OUTPUT_COUNT - 1) + " (flow time " +
                value_text(SAMPLES.SAMPLE_START_TIME / BOX.SCALE_FACTOR) + " s): their window of " +
                value_text(samples) + (samples == 1 ? " sample" : " samples") +
                " was too short for a result from the gas they hold"});
}

void OUTPUT_PROPERTIES()
{
    surface_properties();
    Array<int, 1> IC;
    allocate_work(IC, CELLS.CELL_COUNT, "IC");
    // The flowfield result and the new step of each cell in one pass over the cells: a cell's step and
    // collision bound read only the cell's own result, sums and data, and no cell's result reads what
    // they write, so every value is that of the two passes one after the other; the cell's rows are
    // still at hand (the output of body_bench transitional, 214,944 cells, took 34 instead of 38 ms).
    LastFields last;
    last.note();
    CellSteps steps(IC);
    flowfield_cells(IC, [&steps](int c) { steps.cell(c); });
    steps.finish();
    if (output_ends_run && output_ends_run())
        keep_last_fields(last);
    say_cut_short_moves();
    say_held_selections();
    const int NM = MOLECULES.NM;
    if (RUN.SAMPLING_MODE == 1 &&
        std::abs(double(NM) - SAMPLES.NM_SAMPLE_START) > 8.0 * std::sqrt(double(NM))) {
        WDialogSelect(IDD_LOG);
        WDialogPutString(IDC_LOG_NOTE, "Sample reset due to excessive molecule number change");
        RESET_SAMPLE();
    }
    if (SURFACE.SOLID_TRIANGLE_COUNT > 0)
        DRAW_SURFACE_PROPERTIES();
    PLOT_MOLECULE_HISTORY();
    DRAW_FLOWFIELD_PROPERTIES();
    if (RUN.SAMPLING_MODE == 0 || (RUN.SAMPLING_MODE == 1 && RUN.TIME < RUN.STEADY_START_TIME))
        RESET_SAMPLE();
}
