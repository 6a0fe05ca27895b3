// Gas-phase chemistry by the total collision energy model (Bird 1994, section 6.6): the steric-factor
// constants of the reactions and the reaction of one accepted collision.
#ifndef QR4T_APP_KERNEL_CHEMICAL_REACTION_H
#define QR4T_APP_KERNEL_CHEMICAL_REACTION_H

// Gamma(X) for X > 0 (Abramowitz and Stegun 6.1.35 with the recurrence).
float GAMMA_FUNCTION(float X);

// Sets REACTION_CONSTANTS field 6 of every gas reaction and makes REACTION_PAIR_LIST symmetric.
void REACTION_RATE_FACTORS();

// Gamma(X) in 8 bytes, by GAMMA_FUNCTION's polynomial and recurrence: it holds up to X of about 171.
double gamma_function_r8(double X);

// The steric-factor constant of gas reaction R as REACTION_RATE_FACTORS forms it from the reaction's
// constants and the pair constants of its reactants, before its rounding to the 4-byte field 6: the
// set-up refuses data whose factor passes the largest 4-byte real, and the collisions use it where field
// 6 cannot hold it (below the least normal 4-byte real).
double reaction_steric_factor(int R);

// The natural log of reaction R's steric factor, in the parts that its items give, which sum to it: the
// pre-exponential parameter (item 35) ln A; the temperature exponent (item 36), the change from eta = 0;
// the contributing internal degrees of freedom (item 33), the change from zeta = 0 at eta = 0; the
// reactants' pair constants (items 18 to 21 of both species), the factor at A = 1, eta = 0 and zeta = 0.
// Every part is finite where the 8-byte factor itself may pass the reals.
struct StericFactorParts {
    double pre_exponential;       // item 35
    double temperature_exponent;  // item 36
    double internal_dof;          // item 33
    double reactants;             // items 18 to 21
    double sum() const { return pre_exponential + temperature_exponent + internal_dof + reactants; }
};
StericFactorParts reaction_steric_factor_parts(int R);

// Offers the accepted collision of molecules L and M (species LS and MS) in cell `cell` for reaction.
// reacted := 1 when a reaction took place, else 0 and nothing else changes. On a reaction the species
// change, a dissociation appends a molecule, a recombination marks M (negated cell) and M then names
// the third body; CRSQ and CR become the relative speed of the new pair that carries the total energy,
// mass_ratio_m and mass_ratio_l the reduced mass over the mass of MS and of LS.
// (The collision step's own name for this operation is REACT_PAIR, which labels L and M the other way.)
// The call may grow the molecule store: the caller holds no pointer into it across the call.
// In: cell, L, VCM. Out: reacted, mass_ratio_m, mass_ratio_l. In/out: M, LS, MS, CRSQ, CR.
void CHEMICAL_REACTION(int& reacted, int cell, int L, int& M, int& LS, int& MS, float& CRSQ, float& CR,
                       const float VCM[3], float& mass_ratio_m, float& mass_ratio_l);

#endif
