// The "Collisions" phase of the kernel: per-cell clocks and pair selection by the no-time-counter
// scheme with the cell's bound on cross-section times relative speed (Bird 1994, section 11.1),
// transient sub-cells for the partner search, and the collision mechanics of the variable hard sphere
// model with Larsen-Borgnakke exchange of rotational and vibrational energy (Bird 1994, sections 5.3
// and 5.6) and the call into gas-phase chemistry.
#ifndef QR4T_APP_KERNEL_COLLIDE_MOLECULES_H
#define QR4T_APP_KERNEL_COLLIDE_MOLECULES_H

#include "app/state/molecules.h"

#include <cstddef>
#include <vector>

// COLLIDE_MOLECULES: collides the molecules of every due cell, then removes the molecules that gas
// reactions have marked (negative cell in IP row 2). A pass that follows the last one (flow time on by
// DTM, the same DTM, OUTPUT_TIME and cell table) does not read the clocks and steps of the cells that
// the last passes found surely not due in it: a change of a cell's step or clock between passes is
// seen only together with one of those (an output moves OUTPUT_TIME on; a restart or a cell adaption
// sets the flow time or makes the cell table anew).
void COLLIDE_MOLECULES();

// The number of pair selections of a collision interval whose candidate number (N (N - 1) / 2 FNUM
// bound 2 DTC SF^2 / V plus the cell's remainder) is A: A truncated toward zero, clamped in floating
// point to 2E9. A that is not a positive finite number (a negative bound, or a cell without volume)
// selects nothing and becomes 0; A beyond the clamp becomes the clamp. A less the selections, the
// remainder that the cell carries, lies in [0, 1].
int selection_count(double& A);

// The clamp of selection_count: the most pair selections of one collision interval.
constexpr int SELECTION_LIMIT = 2000000000;

// Notes a collision interval of cell `cell` whose pair selections were held at SELECTION_LIMIT: `asked`
// its candidate number A, `made` the selections made (RUN.held_selections, said in the log at the next
// output). Such a cell collides too little: a cold gas whose bound slow pairs raised showed a mean
// collision time of 3.0E-7 s for a gas of 1.4E-11 s.
void note_held_selections(int cell, double asked, int made);

// The least bound on sigma_T c_r (CELL_DATA field 14) that the gas of a cell at translational
// temperature T can need: sigma_T c_r of a pair at three times the most probable relative speed
// sqrt(2 k T / m_r), the largest over the species pairs that the cell's present sample holds (over all
// pairs for cell 0, or a sample without molecules). The bound starts at least there and is never
// lowered below it: a pair faster than the bound is accepted as if it were at the bound until the bound
// has grown, so a bound low in the distribution loses collisions, most in cells with few selections.
float collision_bound_floor(double T, int cell);

// collision_bound_floor for many cells (an output lowers the bound of every cell): the species pairs'
// constants of the gas are formed once, at the first floor asked for.
class CollisionBoundFloors {
public:
    float operator()(double T, int cell);

private:
    bool formed_ = false;
    int species_ = 0;
    std::vector<double> K_, power_, reduced_mass_;  // of pair (p, q) at (p - 1) species + q - 1
};

// The floor of collision_bound_floor for the stream's gas over all species pairs, at the stream's
// temperature (the hotter of the two gases with a separation boundary): the start of every cell's bound,
// and the floor of a cell whose sample is not usable.
float stream_collision_bound_floor();

// The molecules of the index's lists as one raw column, for loops over a cell's list: the molecule at
// list position p is XREF(p) under continuous indexing, else IP(IP_PLACE, p). Valid while the store
// and XREF keep their storage (a collision that grows the store moves them).
struct ListColumn {
    const int* at;
    std::ptrdiff_t stride;
    int operator()(int p) const { return at[stride * (p - 1)]; }
    const int* address(int p) const { return at + stride * (p - 1); }
};

inline ListColumn list_column(bool continuous)
{
    const auto& M = MOLECULES;
    if (continuous)
        return {M.XREF.data(), 1};
    return {M.IP.data() + (IP_PLACE - 1), M.IP.extent(1)};
}

// SET_SUBCELLS: sorts the molecules of cell j into n x n x n sub-cells for one collision interval
// (IPS, ISCH, SUBCELL_IJK of MOLECULES). With fewer than two molecules n and n3 stay as they are;
// otherwise n := int((N / CELL_DATA(11, j))^0.33333) and, when n >= 2, n3 := n^3 and the arrays hold
// the sort.
void SET_SUBCELLS(int j, int& n, int& n3);

// The n of SET_SUBCELLS for a cell of N >= 2 molecules and fill fraction `fill` (CELL_DATA field 11).
int subcells_per_side(int N, float fill);

// The partner of first molecule M at list position p of cell j, taken from M's sub-cell, else from the
// nearest occupied neighbouring sub-cell, else from the whole cell; after SET_SUBCELLS with n >= 2.
// Returns M itself when every draw gave M. Never returns a molecule that a reaction has marked.
int find_subcell_partner(int j, int M, int p, int n);

// The collision of the accepted pair M (first, species LS) and L (partner, species MS) in cell j with
// squared relative speed cr2 and relative speed cr: chemistry, internal-energy exchange, scattering.
// May grow the molecule store (a dissociation) and mark a molecule for removal (a recombination).
void collide_pair(int j, int M, int L, int LS, int MS, float cr2, float cr);

// The temperatures low <= T <= high at which a vibrational mode with constants C1, C2 > 0 of the
// collision number Z_v = C1 / T^omega exp(C2 T^(-1/3)) (Bird 1994, eq. 6.53) surely never exchanges:
// there Z_v, as the collision mechanics form it, is 2^31 or more, above the reciprocal of every draw
// of the generator. Empty (low > high) when there is no such temperature.
struct NoExchangeRange {
    float low = 1.0f;
    float high = 0.0f;
};
NoExchangeRange vib_no_exchange_range(float C1, float C2, float omega);

// SAMPLE_ENERGY_RATIO: a ratio R in (0, 1) with density proportional to R^a (1 - R)^b, by
// acceptance-rejection (Bird 1994, appendix C); callers pass a = zr / 2 - 1 and b = 1.5 - omega.
void SAMPLE_ENERGY_RATIO(float a, float b, float& R);

// REACTION_FLAG: 1 when the last accepted pair of a gas mixture reacted, else 0 (CHEMICAL_REACTION
// sets it; the internal-energy exchange then redistributes every mode of both molecules).
extern int REACTION_FLAG;

#endif
