// The "Entering" phase of the kernel: new molecules at the stream and constant-pressure sides of the
// box, at the flow-entry triangles of the surfaces, and outgassed by solid triangles.
#ifndef QR4T_APP_KERNEL_ENTER_MOLECULES_H
#define QR4T_APP_KERNEL_ENTER_MOLECULES_H

// ENTER_MOLECULES: the box sides, then the flow-entry triangles, then the outgassing triangles.
void ENTER_MOLECULES();

// The molecules that enter per unit (scaled) time by the rates alone: through the box sides, of the
// stream gas and of the secondary gas (every face division of a side counted), and at the surfaces
// (the flow-entry triangles and the outgassing total). The set-up holds their sum times its first DTM,
// and each output its new DTM's, to what the molecule store can hold.
struct EntryRates {
    double sides[2] = {0.0, 0.0};  // of the stream gas and of the secondary gas
    double surfaces = 0.0;
    double per_step(double DTM) const { return (sides[0] + sides[1] + surfaces) * DTM; }
};
EntryRates entry_rates();

// Whether stream or constant-pressure side `side` can admit gas: some face division of it is not known to
// admit nothing, neither wholly under surface triangles lying on its face nor in solid across it where
// not so covered (face_division, admitting_faces.h: the decisions the entry reads). Where the rules
// cannot tell, the side counts as admitting. Any other side admits none.
bool side_admits_gas(int side);

// Whether molecules can ever enter the box: through a stream or constant-pressure side that admits gas
// (side_admits_gas), at a flow-entry triangle, or outgassed by a solid triangle that puts its gas into
// the box (an outgassing total above the bound at which ENTER_MOLECULES outgasses, and a triangle with a
// rate of its own that does not face out of the box). Without any of them a box without molecules stays
// empty for the whole run.
bool gas_can_enter_box();

// The three blocks of ENTER_MOLECULES, in its order.
void enter_at_box_sides();
void enter_at_entry_triangles();
void outgas_from_solid_triangles();

// A molecule placed from a triangle a part of a small step along its velocity `vel`: where the straight
// path from the triangle carries the position `pos` beyond sides of the box, the sides fold it back as
// often as the path meets them (a plane of symmetry mirrors the position and reverses that velocity
// component, a periodic x side brings it in at the opposite side), so that a kept position lies in the
// box whatever the step. Returns false, the placement to be made again, where the path leaves the flow
// through any other side or the position is no finite number.
bool keep_placement_in_box(float pos[3], float vel[3]);

// The outgassing total (simulated molecules per unit time) at or below which no solid triangle outgasses.
constexpr float OUTGAS_BOUND = 0.01f;

// Whether triangle t lies on a face of the box (every corner within GEOMETRY_TOLERANCE of it) with its
// flow side facing out of the box across that face: the gas it would put into the flow lies beyond the
// box, and the box's side of it is the inside of a body that rests on the face. Such a triangle puts no
// molecule into the box, whatever the side's code.
bool triangle_faces_out_of_box(int t);

// The speed ratio q of a molecule entering through a face with speed ratio s along the inward normal:
// the flux-weighted density q exp(-(q - s)^2) sampled by acceptance-rejection on
// [max(0, s - 3), max(3, s + 3)] with the constants A = s + sqrt(s^2 + 2) and B = 0.5 (1 + s (2s - A))
// that make the acceptance ratio 1 at the peak (Bird 1994, section 12.1). Beyond ENTRY_RATIO_FAR (either
// sign) A and B are not read and the same density is drawn from s alone.
float sample_entry_speed_ratio(float s, float A, float B);

// The integer part of an entry number (rate x DTM + remainder, or a constant-pressure balance), clamped
// in floating point: NaN gives 0.
int entry_count(double x);

// The molecules of one species due in a step of DTM at `rate` (simulated molecules per unit time) with
// the carried `remainder`: the integer part of DTM x rate + remainder, clamped as entry_count clamps it;
// the fractional part is carried in `remainder`, which stays in [0, 1].
int rate_rule(double DTM, float rate, float& remainder);

// Equilibrium internal energy of new molecule n of species s at temperature T: rotational energy when
// the species rotates, a level of each vibrational mode it has; the slot's other internal fields are
// cleared (the slot may hold a removed molecule's values).
void set_entry_internal_energy(int n, int s, float T);

#endif
