// Values that the data model cannot hold: each is refused with a message naming the file, the item and
// the value, and a fatal stop, before it indexes, sizes or divides anything. An allocation failure
// writes the group's "PROGRAM COULD NOT ALLOCATE ..." line to the log, then stops.
#include "app/casedata/casedata.h"
#include "case_files.h"
#include "case_test_support.h"

#include "base/machine_memory.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct RefusalCase {
    const char* name;
    Items flow;     // overrides of the flow-data template
    Items surface;  // overrides of the surface-data template (read only when `read_surface`)
    bool read_surface;
    std::vector<std::string> message;  // pieces the fatal message must hold
    const char* log_line;              // a line the diagnostic log must hold before the stop ("" none)
};

const RefusalCase REFUSALS[] = {
    // box and grid
    {"ZeroXExtent", {{"XMAX", "0."}}, {}, false, {"QR4TD.DAT item 2 (XMAX): value 0"}, ""},
    {"NegativeZExtent", {{"ZMAX", "-1."}}, {}, false, {"QR4TD.DAT item 6 (ZMAX): value -1"}, ""},
    {"LimitBeyondRealRange",
     {{"XMIN", "-1.E39"}},
     {},
     false,
     {"\"-1.E39\"", "item 1 (XMIN)", "QR4TD.DAT"},
     ""},
    {"TinyExtentOverflowsScaling", {{"XMAX", "1.E-44"}}, {}, false, {"items 1 to 6 (box limits)"}, ""},
    // Positions far from the origin that the 4-byte reals cannot place within an element: the cells'
    // extents of such a box rounded to 0 and its sets could not be read back.
    {"BoxTooFarFromTheOriginForItsElements",
     {{"XMIN", "1.E7"}, {"XMAX", "10000020."}},
     {},
     false,
     {"QR4TD.DAT item 2 (XMAX): value 10000020: the 4-byte reals that hold positions lie 1 m apart there",
      "an element's width of 5 m",
      "item 7 (DIVISIONS_X) = 2, line 7 times item 10 (ELEMENTS_PER_DIVISION_X) = 2, line 10", ", line 2"},
     ""},

    {"NoDivisions", {{"DIVY", "0"}}, {}, false, {"item 8 (DIVISIONS_Y): value 0"}, ""},
    {"NegativeElements", {{"ELZ", "-3"}}, {}, false, {"item 12 (ELEMENTS_PER_DIVISION_Z): value -3"}, ""},
    {"TooManyElements",
     {{"DIVX", "100000"}, {"ELX", "100000"}},
     {},
     false,
     {"item 10 (ELEMENTS_PER_DIVISION_X): value 100000", "2147483647 elements"},
     ""},
    // counts
    {"NoSpecies", {{"SPECIES", "0"}}, {}, false, {"item 13 (number of molecular species): value 0"}, ""},
    {"NegativeModes", {{"MAXVIB", "-1"}}, {}, false, {"item 14", "value -1"}, ""},
    {"NegativeReactions", {{"REACTIONS", "-2"}}, {}, false, {"item 15", "value -2"}, ""},
    {"NegativeTables", {{"TABLES", "-1"}}, {}, false, {"item 16", "value -1"}, ""},
    {"NegativeSurfaceReactions", {{"SURFREACTIONS", "-1"}}, {}, false, {"item 17", "value -1"}, ""},
    // species
    {"ZeroDiameter",
     {{"DIAM1", "0."}},
     {},
     false,
     {"item 18 (reference diameter of species 1): value 0"},
     ""},
    {"NegativeMass",
     {{"MASS1", "-4.E-26"}},
     {},
     false,
     {"item 21 (molecular mass of species 1): value -4e-26"},
     ""},
    {"ModesAboveMaximum",
     {{"MODES1", "2"}},
     {},
     false,
     {"item 24 (number of vibrational modes of species 1): value 2"},
     ""},
    // gas reactions
    {"ReactantNotASpecies", {{"A", "3"}}, {}, false, {"item 28", "of gas reaction 1", "value 3"}, ""},
    {"ReactantZero", {{"B", "0"}}, {}, false, {"item 29", "value 0"}, ""},
    {"RecombinationCodeBelowMinusOne", {{"P1", "-2"}}, {}, false, {"item 30", "value -2"}, ""},
    {"RecombinationProductNotASpecies", {{"P2", "5"}}, {}, false, {"item 31", "value 5"}, ""},
    {"ThirdBodyTableMissing", {{"P3", "-2"}}, {}, false, {"item 32", "value -2"}, ""},
    {"ThirdBodyTableZero", {{"P3", "0"}}, {}, false, {"item 32", "value 0"}, ""},
    {"DissociationProductNotASpecies", {{"P1", "3"}}, {}, false, {"item 30", "value 3"}, ""},
    {"ExchangeProductNotASpecies", {{"P1", "0"}, {"P3", "9"}}, {}, false, {"item 32", "value 9"}, ""},
    // surface reactions
    {"SurfaceIncidentNone",
     {{"SR_IN1", "0"}},
     {},
     false,
     {"item 39", "of surface reaction 1", "value 0"},
     ""},
    {"SurfaceSecondIncident", {{"SR_IN2", "3"}}, {}, false, {"item 40", "value 3"}, ""},
    {"SurfaceSixthProduct", {{"SR_OUT6", "7"}}, {}, false, {"item 46", "sixth reflected", "value 7"}, ""},
    {"SurfaceSixthProductLowestInteger",
     {{"SR_OUT6", "-2147483648"}},
     {},
     false,
     {"item 46", "sixth reflected", "value -2147483648"},
     ""},
    // stream, sides, modes and run settings
    {"ZeroStreamTemperature", {{"STREAM_T", "0."}}, {}, false, {"item 49 (stream temperature): value 0"}, ""},
    // A most probable speed beyond that of light: every restart set of the run was refused.
    {"StreamTemperatureAboveLightSpeed",
     {{"STREAM_T", "1.E17"}},
     {},
     false,
     {"item 49 (stream temperature): value 1e+17", "most probable speed of species 1"},
     ""},
    {"BoundaryCodeZero", {{"SIDE6", "0"}}, {}, false, {"item 54 (code of side 6): value 0"}, ""},
    {"BoundaryCodeEight", {{"SIDE3", "8"}}, {}, false, {"item 54 (code of side 3): value 8"}, ""},
    {"ZeroFnum", {{"FNUM", "0."}}, {}, false, {"item 65", "value 0"}, ""},
    // The times a run forms from the reference time and the output settings are 4-byte reals of every
    // restart set: beyond their range no set of the run could be read back.
    {"StopTimeBeyondRealRange",
     {{"REF_TIME", "1.E34"}},
     {},
     false,
     {"item 66 (reference time): value 1e+34", "stop time"},
     ""},
    {"OutputIntervalBeyondRealRange",
     {{"REF_TIME", "10."}, {"OUTPUT", "3.E38"}},
     {},
     false,
     {"item 68 (output interval): value 3e+38"},
     ""},
    {"OutputIntervalRoundsToZero",
     {{"OUTPUT", "1.2E-38"}},
     {},
     false,
     {"item 68 (output interval): value 1.2e-38"},
     ""},
    {"SampleIntervalRoundsToZero",
     {{"OUTPUT", "1.E-30"}, {"SAMPLES", "2147483647"}},
     {},
     false,
     {"item 70 (samples per output interval): value 2147483647"},
     ""},
    {"SteadyStartBeyondRealRange",
     {{"REF_TIME", "1."},
      {"OUTPUT", "1.E30"},
      {"SAMPLING", "1"},
      {"SECOND_SAMPLING", ""},
      {"STEADY", "2147483647"}},
     {},
     false,
     {"item 71 (output intervals before steady flow): value 2147483647"},
     ""},
    {"NoSamples", {{"SAMPLES", "0"}}, {}, false, {"item 70", "value 0"}, ""},
    {"NoMolecules", {{"MNM", "0"}}, {}, false, {"item 72", "value 0"}, ""},
    {"NoMovesPerCollisionTime", {{"MOVES1", "0"}}, {}, false, {"item 73", "value 0"}, ""},
    {"NegativeMovesPerTransit", {{"MOVES2", "-1"}}, {}, false, {"item 74", "value -1"}, ""},
    {"IndexModeTwo", {{"INDEX", "2"}}, {}, false, {"item 75 (indexing mode): value 2"}, ""},
    {"ContinuousIndexingListTooLong",
     {{"INDEX", "1"}, {"MNM", "400000000"}},
     {},
     false,
     {"item 72", "value 400000000"},
     ""},
    // Every real item: finite and within the range its meaning allows. NaN and infinite values, a
    // denormal mass or weight, and powers, fractions, energies and speeds that no gas has were taken as
    // read; some made the time step 0 (the loop logged "TIME 0" for ever), some grew the molecule store
    // without end, a reference time of 0 ended the run before its first pass with status 0.
    // Found by the whole-program fuzz test: a box of 1E38 m overflowed the cell set-up.
    {"BoxBeyondOneE12",
     {{"XMIN", "-1.E38"}},
     {},
     false,
     {"QR4TD.DAT item 1 (XMIN): value -1e+38: outside -1e+12 to 1e+12"},
     ""},
    {"DenormalDiameter",
     {{"DIAM1", "1.E-45"}},
     {},
     false,
     {"QR4TD.DAT item 18 (reference diameter of species 1): value 1e-45", "at least 1.1754944e-38"},
     ""},
    {"NegativeDiameter",
     {{"DIAM1", "-3.E-10"}},
     {},
     false,
     {"QR4TD.DAT item 18 (reference diameter of species 1): value -3e-10: a positive value is needed, line "
      "18"},
     ""},
    // Below 1.5E-23 m a pair's cross-section rounded to 0, and the gas reactions' rate factors divided
    // by it; far above, a pair's cross-section times its relative speed passed the reals.
    {"DiameterBelowItsLeast",
     {{"DIAM1", "1.E-23"}},
     {},
     false,
     {"QR4TD.DAT item 18 (reference diameter of species 1): value 1e-23: outside 2e-23 to 1e+12, line 18"},
     ""},
    {"DiameterAboveItsMost",
     {{"DIAM1", "1.E13"}},
     {},
     false,
     {"QR4TD.DAT item 18 (reference diameter of species 1): value 1e+13: outside 2e-23 to 1e+12, line 18"},
     ""},
    {"NanReferenceTemperature",
     {{"TREF1", "NaN"}},
     {},
     false,
     {"QR4TD.DAT item 19 (reference temperature of species 1): value nan: not a finite number"},
     ""},
    {"ViscosityPowerLawHuge",
     {{"OMEGA1", "-2147483648"}},
     {},
     false,
     {"QR4TD.DAT item 20 (viscosity-temperature power law of species 1): value -2147483648: outside 0 to 2"},
     ""},
    {"DenormalMass",
     {{"MASS1", "1.E-45"}},
     {},
     false,
     {"QR4TD.DAT item 21 (molecular mass of species 1): value 1e-45"},
     ""},
    {"InfiniteMass",
     {{"MASS1", "Inf"}},
     {},
     false,
     {"QR4TD.DAT item 21 (molecular mass of species 1): value inf"},
     ""},
    {"RotationalDegreesOfFreedomFive",
     {{"ROT1", "5"}},
     {},
     false,
     {"QR4TD.DAT item 22 (rotational degrees of freedom of species 1): value 5"},
     ""},
    {"ZeroVibrationalTemperature",
     {{"VIBT", "0."}},
     {},
     false,
     {"QR4TD.DAT item 25 (characteristic vibrational temperature of mode 1 of species 1): value 0"},
     ""},
    {"NegativeC1",
     {{"VC1", "-1."}},
     {},
     false,
     {"QR4TD.DAT item 26 (C1 of mode 1 of species 1): value -1"},
     ""},
    {"NanC2", {{"VC2", "NaN"}}, {}, false, {"QR4TD.DAT item 27 (C2 of mode 1 of species 1): value nan"}, ""},
    {"NegativeDegreesOfFreedom",
     {{"DOF", "-1."}},
     {},
     false,
     {"QR4TD.DAT item 33 (contributing internal degrees of freedom of gas reaction 1): value -1: outside 0 "
      "to 100"},
     ""},
    {"NegativeActivationEnergy",
     {{"EA", "-1.E-19"}},
     {},
     false,
     {"QR4TD.DAT item 34 (activation energy of gas reaction 1): value -1e-19"},
     ""},
    {"InfinitePreExponential",
     {{"PRE", "Inf"}},
     {},
     false,
     {"QR4TD.DAT item 35 (pre-exponential parameter of gas reaction 1): value inf"},
     ""},
    {"TemperatureExponentFifty",
     {{"TEXP", "50."}},
     {},
     false,
     {"QR4TD.DAT item 36 (temperature exponent of gas reaction 1): value 50: outside -10 to 10"},
     ""},
    {"HugeReactionEnergy",
     {{"EREACT", "1.E-10"}},
     {},
     false,
     {"QR4TD.DAT item 37 (energy of the reaction of gas reaction 1): value 1e-10: outside -1e-15 to 1e-15"},
     ""},
    {"NegativeThirdBodyFactor",
     {{"TB1", "-1."}},
     {},
     false,
     {"QR4TD.DAT item 38 (value of species 1 in third-body table 1): value -1"},
     ""},
    {"NanSurfaceReactionEnergy",
     {{"SR_E", "NaN"}},
     {},
     false,
     {"QR4TD.DAT item 47 (energy input to the surface of surface reaction 1): value nan"},
     ""},
    // The stream's mass density is a 4-byte real of every restart set: one beyond their range (a mass of
    // 1E9 kg at 1E30 per m^3) was written into every set of the run, and none could be read back.
    {"StreamMassDensityBeyondTheReals",
     {{"MASS1", "1.E9"}, {"STREAM_N", "1.E30"}},
     {},
     false,
     {"QR4TD.DAT item 48 (stream number density): value 1e+30: the stream mass density it gives, inf",
      "item 21 (molecular mass of species 1) = 1e+09, line 21",
      "item 53 (stream fraction of species 1) = 0.5, "
      "line 60",
      ", line 55"},
     ""},
    {"NegativeStreamDensity",
     {{"STREAM_N", "-1.E20"}},
     {},
     false,
     {"QR4TD.DAT item 48 (stream number density): value -1e+20: outside 0 to"},
     ""},
    {"NanStreamTemperature",
     {{"STREAM_T", "NaN"}},
     {},
     false,
     {"QR4TD.DAT item 49 (stream temperature): value nan"},
     ""},
    {"InfiniteStreamVelocity",
     {{"STREAM_U", "Inf"}},
     {},
     false,
     {"QR4TD.DAT item 50 (stream velocity in x): value inf: not a finite number"},
     ""},
    {"StreamFasterThanLight",
     {{"STREAM_U", "-1.E9"}},
     {},
     false,
     {"QR4TD.DAT item 50 (stream velocity in x): value -1e+09: outside -3e+08 to 3e+08"},
     ""},
    {"StreamFractionTwo",
     {{"FRAC1", "2."}},
     {},
     false,
     {"QR4TD.DAT item 53 (stream fraction of species 1): value 2: outside 0 to 1"},
     ""},
    {"InfiniteWallSpeed",
     {{"SIDE1", "7"}, {"WALL", "Inf"}},
     {},
     false,
     {"QR4TD.DAT item 55 (speed of the moving wall): value inf"},
     ""},
    // Fault: a wall moving out of the flow left the molecules it reflected outside the box.
    {"WallMovingOutOfTheFlow",
     {{"SIDE1", "7"}, {"WALL", "-100."}},
     {},
     false,
     {"QR4TD.DAT item 55 (speed of the moving wall): value -100",
      "the wall moves into the flow: a speed of 0 or more is needed"},
     ""},
    {"NanSeparationBoundary",
     {{"INITIAL_GAS", "1"}, {"SECONDARY", "NaN\n1.E20\n300.\n0.\n0.\n0.\n0.5\n0.5"}},
     {},
     false,
     {"QR4TD.DAT item 58 (position of the separation boundary): value nan"},
     ""},
    // A gas of no species: the set-up formed a mean free path of 0 and a collision time of infinity
    // from such a stream, and refused it naming no item. A secondary stream is refused only where it
    // fills part of the box (initial gas 1, a density above 0).
    {"EveryStreamFractionZero",
     {{"FRAC1", "0."}, {"FRAC2", "0."}},
     {},
     false,
     {"QR4TD.DAT item 53 (stream fraction of species 2): value 0: every species fraction of the stream is 0 "
      "(item 53 (stream fraction of species 1) = 0, line 60, item 53 (stream fraction of species 2) = 0, "
      "line 61): a gas of no species holds no molecules"},
     ""},
    {"EverySecondaryFractionZero",
     {{"INITIAL_GAS", "1"}, {"SECONDARY", "10.\n1.E20\n300.\n0.\n0.\n0.\n0.\n0."}},
     {},
     false,
     {"QR4TD.DAT item 64 (secondary-stream fraction of species 2): value 0: every species fraction of the "
      "secondary stream is 0 (item 64 (secondary-stream fraction of species 1) = 0, line "},
     ""},
    {"NegativeSecondaryTemperature",
     {{"INITIAL_GAS", "1"}, {"SECONDARY", "10.\n1.E20\n-300.\n0.\n0.\n0.\n0.5\n0.5"}},
     {},
     false,
     {"QR4TD.DAT item 60 (secondary-stream temperature): value -300"},
     ""},
    // A gas far beyond the speed of light: the secondary stream, a wall and an entry triangle were
    // taken at any finite temperature. A secondary stream at 1E26 K (molecules at 1E15 m/s) made a pass
    // that did not end in 300 s; one at 5E13 K, species 2 just below the speed of light, runs.
    {"SecondaryFasterThanLight",
     {{"INITIAL_GAS", "1"}, {"SECONDARY", "10.\n1.E14\n1.E26\n0.\n0.\n0.\n0.5\n0.5"}},
     {},
     false,
     {"QR4TD.DAT item 60 (secondary-stream temperature): value 1e+26: the most probable speed of species 1 "
      "at "
      "it,",
      "m/s, lies above 3e+08"},
     ""},
    {"HugeSecondaryFraction",
     {{"INITIAL_GAS", "1"}, {"SECONDARY", "10.\n1.E20\n300.\n0.\n0.\n0.\n1.E38\n0.5"}},
     {},
     false,
     {"QR4TD.DAT item 64 (secondary-stream fraction of species 1): value 1e+38: outside 0 to 1"},
     ""},
    {"DenormalFnum",
     {{"FNUM", "1.E-45"}},
     {},
     false,
     {"QR4TD.DAT item 65 (molecule weight FNUM): value 1e-45"},
     ""},
    {"NullFnum", {{"FNUM", ","}}, {}, false, {"QR4TD.DAT item 65 (molecule weight FNUM): value null"}, ""},
    {"ZeroReferenceTime",
     {{"REF_TIME", "0."}},
     {},
     false,
     {"QR4TD.DAT item 66 (reference time): value 0"},
     ""},
    {"NanOutputInterval",
     {{"OUTPUT", "NaN"}},
     {},
     false,
     {"QR4TD.DAT item 68 (output interval): value nan"},
     ""},
    {"NegativeOutputInterval",
     {{"OUTPUT", "-1."}},
     {},
     false,
     {"QR4TD.DAT item 68 (output interval): value -1"},
     ""},
    {"AveragingFractionTwo",
     {{"SECOND_SAMPLING", "2."}},
     {},
     false,
     {"QR4TD.DAT item 69 (averaging fraction): value 2: above 1"},
     ""},
    {"NanWallTemperature",
     {},
     {{"TW", "NaN"}},
     true,
     {"QR4SD.DAT item 8 (surface temperature of triangle 1 of surface 1): value nan"},
     ""},
    {"WallFasterThanLight",
     {},
     {{"TW", "1.E26"}},
     true,
     {"QR4SD.DAT item 8 (surface temperature of triangle 1 of surface 1): value 1e+26: the most probable "
      "speed of species 1"},
     ""},
    {"AdiabaticWallFasterThanLight",
     {},
     {{"TW", "-1.E26"}},
     true,
     {"QR4SD.DAT item 8 (surface temperature of triangle 1 of surface 1): value -1e+26: the most probable "
      "speed of species 1"},
     ""},
    {"EntryFasterThanLight",
     {},
     {{"C2", "2"}, {"ENTRY", "0.\n0.\n0.\n1.E26\n1.E20\n0.5\n0.5"}},
     true,
     {"QR4SD.DAT item 12 (gas temperature of triangle 2 of surface 1): value 1e+26: the most probable speed"},
     ""},
    {"SpecularFractionAboveOne",
     {},
     {{"SPECULAR", "1.5"}},
     true,
     {"QR4SD.DAT item 9 (fraction of specular reflection of triangle 1 of surface 1): value 1.5: outside 0 "
      "to 1"},
     ""},
    {"NegativeAdsorbedFraction",
     {},
     {{"ADS", "-0.5"}},
     true,
     {"QR4SD.DAT item 10 (adsorbed fraction of species 1 of triangle 1 of surface 1): value -0.5"},
     ""},
    {"NegativeOutgasFlux",
     {},
     {{"OUTGAS", "-1."}},
     true,
     {"QR4SD.DAT item 10 (outgas mass flux of species 1 of triangle 1 of surface 1): value -1"},
     ""},
    {"SurfaceReactionProbabilityTwo",
     {},
     {{"PROB", "2."}},
     true,
     {"QR4SD.DAT item 11 (probability of surface reaction 1 of triangle 1 of surface 1): value 2"},
     ""},
    {"InfiniteEntryVelocity",
     {},
     {{"C2", "2"}, {"ENTRY", "Inf\n0.\n0.\n300.\n1.E20\n0.5\n0.5"}},
     true,
     {"QR4SD.DAT item 12 (velocity component in x of triangle 2 of surface 1): value inf"},
     ""},
    {"ZeroEntryTemperature",
     {},
     {{"C2", "2"}, {"ENTRY", "0.\n0.\n0.\n0.\n1.E20\n0.5\n0.5"}},
     true,
     {"QR4SD.DAT item 12 (gas temperature of triangle 2 of surface 1): value 0"},
     ""},
    {"NegativeEntryDensity",
     {},
     {{"C2", "2"}, {"ENTRY", "0.\n0.\n0.\n300.\n-1.\n0.5\n0.5"}},
     true,
     {"QR4SD.DAT item 12 (number density of triangle 2 of surface 1): value -1"},
     ""},
    {"EntryFractionSeven",
     {},
     {{"C2", "2"}, {"ENTRY", "0.\n0.\n0.\n300.\n1.E20\n7.\n0.5"}},
     true,
     {"QR4SD.DAT item 13 (fraction of species 1 of triangle 2 of surface 1): value 7"},
     ""},
    // allocation failures: the group's "PROGRAM COULD NOT ALLOCATE ..." line, then the stop
    {"SpeciesArraysTooLarge",
     {{"SPECIES", "20000"}},
     {},
     false,
     {"item 13", "value 20000"},
     " PROGRAM COULD NOT ALLOCATE NUMBER OF SPECIES"},
    {"VibrationArraysTooLarge",
     {{"MAXVIB", "2000000000"}},
     {},
     false,
     {"item 14", "value 2000000000"},
     " PROGRAM COULD NOT ALLOCATE VIBRATIONAL MODES"},
    {"ReactionInputTooLarge",
     {{"REACTIONS", "2000000000"}},
     {},
     false,
     {"item 15"},
     " PROGRAM COULD NOT ALLOCATE REACTION INPUT"},
    {"SurfaceReactionInputTooLarge",
     {{"SURFREACTIONS", "2000000000"}},
     {},
     false,
     {"item 17"},
     " PROGRAM COULD NOT ALLOCATE SURFACE REACTION INPUT"},
    // Found by fuzzing: each array of a group within the limit, the group far beyond it (ten
    // reaction-input arrays of 859 MB, 8.6 GB in all, for a file of 621 bytes).
    {"ReactionInputGroupTooLarge",
     {{"REACTIONS", "214748364"}},
     {},
     false,
     {"item 15", "value 214748364"},
     " PROGRAM COULD NOT ALLOCATE REACTION INPUT"},
    // surface data
    {"NegativePointCount",
     {},
     {{"NPOINTS", "-1"}},
     true,
     {"QR4SD.DAT item 2 (number of points of surface 1): value -1"},
     ""},
    {"NegativeSolidCount", {}, {{"NSOLID", "-1"}}, true, {"QR4SD.DAT item 3", "value -1"}, ""},
    {"NegativeEntryCount", {}, {{"NENTRY", "-5"}}, true, {"QR4SD.DAT item 4", "value -5"}, ""},
    {"CornerBeyondPoints",
     {},
     {{"T1", "1 2 5"}},
     true,
     {"QR4SD.DAT item 6 (corner points of triangle 1 of surface 1): value 5", "(1 to 4)"},
     ""},
    {"CornerZero", {}, {{"T1", "0 2 3"}}, true, {"item 6", "value 0"}, ""},
    {"RepeatedCorner", {}, {{"T1", "1 2 2"}}, true, {"item 6", "value 1 2 2", "no area"}, ""},
    {"CollinearCorners",
     {},
     {{"P4", "2. 0. 0."}},
     true,
     {"item 6 (corner points of triangle 2", "no area"},
     ""},
    {"PropertyCodeFour",
     {},
     {{"C1", "4"}},
     true,
     {"item 7 (property code of triangle 1 of surface 1): value 4"},
     ""},
    {"PropertyCodeNegative", {}, {{"C1", "-1"}}, true, {"item 7", "value -1"}, ""},
    {"MoreSolidThanCounted",
     {},
     {{"NSOLID", "0"}, {"NENTRY", "2"}},
     true,
     {"item 7 (property code of triangle 1", "value 1", "only 0 solid"},
     ""},
    {"CopyBeyondSolidCount",
     {},
     {{"C2", "0"}},
     true,
     {"item 7 (property code of triangle 2", "value 0", "only 1 solid"},
     ""},
    // Found by the fuzz test: a surface's solid and entry counts each fit, their sum overflowed.
    {"TriangleCountOverflows",
     {},
     {{"NSOLID", "2147483647"}, {"NENTRY", "1"}},
     true,
     {"QR4SD.DAT item 4", "value 1", "pass 2147483647"},
     ""},
    {"MoreEntryThanCounted",
     {},
     {{"NENTRY", "0"}, {"NSOLID", "2"}, {"C1", "3"}},
     true,
     {"item 7", "value 3", "only 0 flow entry"},
     ""},
    {"CoordinateBeyondRealRange",
     {},
     {{"P4", "0. 0. 1.E39"}},
     true,
     {"\"1.E39\"", "item 5 (coordinates of point 4 of surface 1, value 3 of 3)", "QR4SD.DAT"},
     ""},
    {"CoordinateInfiniteOnceScaled",
     {{"XMAX", "2."}, {"ZMAX", "1."}},
     {{"P4", "0. 0. 3.E38"}},
     true,
     {"item 5 (coordinates of point 4", "value 3e+38"},
     ""},
    {"SurfaceArraysTooLarge",
     {},
     {{"NSURF", "2000000000"}},
     true,
     {"QR4SD.DAT item 1", "value 2000000000"},
     " PROGRAM COULD NOT ALLOCATE NUMBER OF SURFACES"},
    {"PointArraysTooLarge",
     {},
     {{"NPOINTS", "500000000"}},
     true,
     {"QR4SD.DAT", "value 500000000"},
     " PROGRAM COULD NOT ALLOCATE NUMBER OF POINTS"},
    // Found by fuzzing: four point arrays of 800 MB each.
    {"PointGroupTooLarge",
     {},
     {{"NPOINTS", "200000000"}},
     true,
     {"QR4SD.DAT", "value 200000000"},
     " PROGRAM COULD NOT ALLOCATE NUMBER OF POINTS"},
    {"TriangleArraysTooLarge",
     {},
     {{"NSOLID", "100000000"}},
     true,
     {"QR4SD.DAT", "value 100000001"},
     " PROGRAM COULD NOT ALLOCATE TRIANGLES"},
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusalTest : public CaseFolderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, StopsWithMessageNamingFileItemAndValue)
{
    const RefusalCase& c = GetParam();
    write_file("QR4TD.DAT", flow_file(c.flow));
    write_file("QR4SD.DAT", surface_file(c.surface));
    std::string message;
    try {
        READ_FLOW_DATA();
        ASSERT_TRUE(c.read_surface) << "the flow data was accepted";
        READ_SURFACE_DATA();
        FAIL() << "the surface data was accepted";
    } catch (const FatalStopped& stop) {
        message = stop.what();
    }
    for (const std::string& piece : c.message)
        EXPECT_NE(message.find(piece), std::string::npos) << "message: " << message << "\nlacks: " << piece;
    std::string log = written("DIAG.TXT");
    if (*c.log_line) {
        EXPECT_NE(log.find(std::string(c.log_line) + "\r\n"), std::string::npos) << log;
    }
    // The stop's own message is in the log too.
    EXPECT_NE(log.find(message.substr(0, 20)), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// A grid whose arrays the machine cannot hold, or whose element cells no restart record can hold, is
// refused before anything is allocated, naming items 7 to 12 and their values. Before, a grid of 6E8
// elements was accepted and its arrays grew past the machine's memory. Machines of a given size stand
// in for this one.
TEST_F(CaseFolderTest, GridBeyondMemoryOrRestartRecordIsRefused)
{
    struct Case {
        std::uint64_t memory;  // bytes of the machine
        const char* divx;      // DIVISIONS_X = ELEMENTS_PER_DIVISION_X; the template's other four are 2
        const char* refusal;   // a piece of the message, "" when accepted
    } cases[] = {
        // 160000 elements (1.92 MB of element arrays, 6.4 kB of division records)
        {1000000, "100",
         "value 100 x 2 x 2 x 100 x 2 x 2: the arrays of its 160000 elements need 1926400 bytes"},
        {2000000, "100", ""},
        // 1.6E9 elements: 6.4 GB of cells in one record, whatever the memory
        {0, "10000",
         "value 10000 x 2 x 2 x 10000 x 2 x 2: the grid's 1600000000 elements pass the 536870911"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divx);
        set_machine_memory_for_tests(c.memory);
        write_file("QR4TD.DAT", flow_file({{"DIVX", c.divx}, {"ELX", c.divx}}));
        std::string message;
        try {
            READ_FLOW_DATA();
        } catch (const FatalStopped& stop) {
            message = stop.what();
        }
        set_machine_memory_for_tests(0);
        if (*c.refusal) {
            EXPECT_NE(message.find(std::string("QR4TD.DAT items 7 to 12 (DIVISIONS_X, _Y, _Z, "
                                               "ELEMENTS_PER_DIVISION_X, _Y, _Z): ") +
                                   c.refusal),
                      std::string::npos)
                << message;
        } else {
            EXPECT_EQ(message, "");
        }
    }
}

// The element-resolution rule refuses a box only where the 4-byte reals at its farthest limit lie more
// than a thirty-second of an element's width apart. Before, it asked for a hundredth: a box of 1 m with
// 400 elements at 500 m (51 spacings an element) and a box of 1.22 m with elements of 1 cm whose far
// limit is at 1000 m (85 spacings) were refused, though boxes of 1 to 100 m with elements of 1 cm or more
// anywhere within 1000 m of the origin run as they do at the origin. The template's y and z extents are
// 10 m, so that an x extent below 10 m sets the scale factor.
TEST_F(CaseFolderTest, ElementResolutionRefusesOnlyTooCoarsePositions)
{
    struct Case {
        const char* xmin;
        const char* xmax;
        const char* divx;     // DIVISIONS_X
        const char* elx;      // ELEMENTS_PER_DIVISION_X
        const char* refusal;  // a piece of the message, "" when accepted
    } cases[] = {
        {"500.", "501.", "20", "20", ""},       // 2.5 mm elements, 51 spacings of 4.9E-5 m
        {"998.78", "1000.", "10", "12", ""},    // 1.02 cm elements, 85 spacings of 1.2E-4 m
        {"-1000.", "-900.", "100", "100", ""},  // 1 cm elements, 164 spacings of 6.1E-5 m
        {"13105.", "13107.", "5", "5", ""},     // 8 cm elements, 102 spacings of 7.8E-4 m
        // 1.25 mm elements, 25.6 spacings
        {"500.", "501.", "40", "20",
         "QR4TD.DAT item 2 (XMAX): value 501: the 4-byte reals that hold positions"},
        {"-501.", "-500.", "40", "20", "more than a thirty-second of an element's width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xmin) + " to " + c.xmax);
        write_file("QR4TD.DAT",
                   flow_file({{"XMIN", c.xmin}, {"XMAX", c.xmax}, {"DIVX", c.divx}, {"ELX", c.elx}}));
        std::string message;
        try {
            READ_FLOW_DATA();
        } catch (const FatalStopped& stop) {
            message = stop.what();
        }
        if (*c.refusal)
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        else
            EXPECT_EQ(message, "");
    }
}

// The move-resolution rule refuses a case whose least move, the move its cells' least step is sized for,
// is under half the spacing of the 4-byte reals at the farthest limit of an axis along which the box
// stands off the origin, naming the limit, the items that set the step with their lines, and what to
// change; the same case nearer the origin is read. Before, a dense gas 1000 m out was read, and its moves
// rounded back to where they started: the gas stood still. The template's box is 20 x 10 x 10 m (scale
// factor 1), elements 5 x 2.5 x 5 m.
TEST_F(CaseFolderTest, MoveResolutionRefusesMovesUnderHalfASpacing)
{
    struct Case {
        const char* xmin;
        const char* xmax;
        const char* density;               // STREAM_N
        const char* transit_moves;         // MOVES2
        const char* velocity;              // STREAM_U
        std::vector<std::string> refusal;  // pieces of the message, none when accepted
    } cases[] = {
        // A mean free path of 1.4 mm: the cells' first step, set by it, moves 46 um.
        {"0.", "20.", "1.E21", "3", "0.", {}},
        {"1000.", "1020.", "1.E21", "3", "0.", {}},  // 61 um between positions: 0.75 of a spacing
        {"2000.",
         "2020.",
         "1.E21",
         "3",
         "0.",  // 122 um: 0.38
         {"QR4TD.DAT item 2 (XMAX): value 2020: the 4-byte reals that hold positions lie 0.00012207031 m "
          "apart there, more than twice the least move of the run, 4.6088244e-05 m",
          "half the initial time step, the cells' step until the first output, set by the stream's mean free "
          "path and collision time, from item 48 (stream number density) = 1e+21, line ",
          ", while the same box at the origin would hold them; ",
          "move the box nearer the origin (a box whose x limits reach 0 holds them as the same box at the "
          "origin does), or lengthen the step with a thinner stream"}},
        {"-2020.", "-2000.", "1.E21", "3", "0.", {"QR4TD.DAT item 1 (XMIN): value -2020"}},
        // A thin stream and a million moves per transit of a 2.5 m element: moves of 1.25 um.
        {"0.", "20.", "1.E15", "1000000", "0.", {}},
        {"2000.",
         "2020.",
         "1.E15",
         "1000000",
         "0.",
         {"QR4TD.DAT item 2 (XMAX): value 2020",
          "the transit of an element's y width of 2.5 m (item 11 (ELEMENTS_PER_DIVISION_Y) = 2, line 11) "
          "over "
          "2 x item 74 (moves per cell transit time) = 1000000, line ",
          "fewer elements or fewer moves per cell transit time"}},
        // A stream of 1E5 m/s along x and 1000 moves per transit: the step of a 5 m element's transit is
        // 25 ns, in which the molecules move 14 um across the stream at their mean thermal speed of 575
        // m/s. Before, the least move was taken at the stream's speed (2.5 mm) and the case was read 2000
        // m out, where positions lie 122 um apart.
        {"0.", "20.", "1.E15", "1000", "1.E5", {}},
        {"200.", "220.", "1.E15", "1000", "1.E5", {}},  // 15 um apart: 0.94 of a spacing
        {"2000.", "2020.", "1.E15", "1000", "0.", {}},  // a still gas: its thermal speed sets the step
        // 2000 m out the box stands off the origin only along x, the stream's own axis, along which its
        // molecules travel with it, 5 mm (41 spacings) in a move of twice the step: rounding that travel
        // to whole spacings shifts it by at most 1.2 % (root mean square), and the stream carries its
        // molecules as at the origin. Before, this case was refused for the thermal move across the
        // stream, which the y and z axes, reaching 0, hold.
        {"2000.", "2020.", "1.E15", "1000", "1.E5", {}},
        // 2700 moves per transit: a travel of 1.85 mm, 15.2 spacings, rounded by 3.0 %; 2800: 1.79 mm,
        // 14.6 spacings, 3.14 %, more than the thirty-second the rule allows.
        {"2000.", "2020.", "1.E15", "2700", "1.E5", {}},
        {"2000.",
         "2020.",
         "1.E15",
         "2800",
         "1.E5",
         {"QR4TD.DAT item 2 (XMAX): value 2020",
          "the transit of an element's x width of 5 m (item 10 (ELEMENTS_PER_DIVISION_X) = 2, line 10) over "
          "2 x item 74 (moves per cell transit time) = 2800, line ",
          ", a step sized for the stream's speed along it, item 50 (stream velocity in x) = 1e+05, line ",
          ", across which the molecules move at their mean thermal speed",
          "such moves round back to where they start, and the stream's own travel along x at 1e+05 m/s, "
          "0.0017857143 m in a move (twice the least step), rounds to whole spacings there by 3.13",
          " % of it (root mean square over its molecules), more than the 3.125 % that keeps its transport "
          "along x the origin's, while the same box at the origin would hold them; "}},
        // A gas 10,000 times denser moves 5 nm, which the positions 1.9 um apart at the far limit of the
        // box at the origin do not hold either. Placed where its x limits reach 0 it is read: moves round
        // back over no more of its length than at the origin. Placed off the origin, by 1000 m or by a
        // millimetre, every point of it lies farther out and they round back over more of it: refused.
        // Before, such a case was read wherever it stood, and so was 1E23 per m^3 2000 m out while 1E21
        // was refused there: the rule was not monotone in the density.
        {"0.", "20.", "1.E25", "3", "0.", {}},
        {"-10.", "10.", "1.E25", "3", "0.", {}},
        {"-20.", "0.", "1.E25", "3", "0.", {}},
        {"-2000.", "20.", "1.E25", "3", "0.", {}},
        {"0.001",
         "20.001",
         "1.E25",
         "3",
         "0.",
         {"QR4TD.DAT item 2 (XMAX): value 20.001: the 4-byte reals that hold positions lie 1.9073486e-06 "
          "m "
          "apart",
          ", as it would near the far limits of the same box at the origin, but over more of the box "
          "here; "}},
        {"-20.001", "-0.001", "1.E25", "3", "0.", {"QR4TD.DAT item 1 (XMIN): value -20.001"}},
        {"2000.", "2020.", "1.E23", "3", "0.", {"QR4TD.DAT item 2 (XMAX): value 2020"}},
        {"2000.", "2020.", "1.E25", "3", "0.", {"QR4TD.DAT item 2 (XMAX): value 2020"}},
        {"2000.", "2020.", "1.E27", "3", "0.", {"QR4TD.DAT item 2 (XMAX): value 2020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xmin) + " to " + c.xmax + ", n " + c.density + ", " + c.transit_moves +
                     " moves per transit, u " + c.velocity);
        write_file("QR4TD.DAT", flow_file({{"XMIN", c.xmin},
                                           {"XMAX", c.xmax},
                                           {"STREAM_N", c.density},
                                           {"MOVES2", c.transit_moves},
                                           {"STREAM_U", c.velocity}}));
        std::string message;
        try {
            READ_FLOW_DATA();
        } catch (const FatalStopped& stop) {
            message = stop.what();
        }
        unit_close_all();
        ASSERT_TRUE(unit_open(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT));
        if (c.refusal.empty()) {
            EXPECT_EQ(message, "");
        }
        for (const std::string& piece : c.refusal)
            EXPECT_NE(message.find(piece), std::string::npos) << piece << "\nin: " << message;
    }
}

// The line of the data file that the template's field NAME is on, with the overrides filled in.
int line_of_field(const char* text, const Items& defaults, const Items& overrides, const std::string& name)
{
    const std::string t = text;
    const std::string before = fill_template(t.substr(0, t.find("${" + name + "}")), defaults, overrides);
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

// Every refusal of a value read from a data file ends with the line the value was on, whatever its
// reason. Before, only "a positive value is needed" named it: an averaging fraction of 0 was refused
// with ", line 43", one of 1.5 with "above 1" alone, and so were the refusals of ranges, codes, counts
// and allocations.
TEST_F(CaseFolderTest, EveryRefusalNamesTheLineOfTheValue)
{
    struct Case {
        const char* field;  // the field of the template that holds the value
        const char* value;
        bool surface;       // a field of the surface-data template
        const char* piece;  // of the message before the line
    } cases[] = {
        {"SECOND_SAMPLING", "1.5", false, "item 69 (averaging fraction): value 1.5: above 1"},
        {"SECOND_SAMPLING", "0.", false, "item 69 (averaging fraction): value 0: a positive value is needed"},
        {"FRAC1", "1.5", false, "item 53 (stream fraction of species 1): value 1.5: outside 0 to 1"},
        {"STREAM_T", "NaN", false, "item 49 (stream temperature): value nan: not a finite number"},
        {"DIAM1", "1.E-45", false, "a positive value of at least 1.1754944e-38 is needed"},
        {"STREAM_T", "1.E30", false, "item 49 (stream temperature): value 1e+30: the most probable speed"},
        {"SPECIES", "0", false, "item 13 (number of molecular species): value 0: a case needs"},
        {"A", "3", false, "item 28 (species code of one molecule of gas reaction 1): value 3: not a species"},
        {"SIDE2", "8", false, "item 54 (code of side 2): value 8: not a boundary code (1 to 7)"},
        {"INDEX", "2", false, "item 75 (indexing mode): value 2: not an indexing mode"},
        {"XMAX", "-5.", false, "item 2 (XMAX): value -5: the upper box limit must lie above"},
        {"SPECULAR", "2.", true, "fraction of specular reflection"},
        {"NSURF", "2000000000", true, "value 2000000000: the arrays sized by it could not be allocated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        const Items change = {{c.field, c.value}};
        const Items flow = c.surface ? Items{} : change;
        const Items surface = c.surface ? change : Items{};
        write_file("QR4TD.DAT", flow_file(flow));
        write_file("QR4SD.DAT", surface_file(surface));
        std::string message;
        try {
            READ_FLOW_DATA();
            READ_SURFACE_DATA();
        } catch (const FatalStopped& stop) {
            message = stop.what();
        }
        const int line = c.surface ? line_of_field(SURFACE_TEMPLATE, SURFACE_DEFAULTS, surface, c.field)
                                   : line_of_field(FLOW_TEMPLATE, FLOW_DEFAULTS, flow, c.field);
        const std::string ending = ", line " + std::to_string(line);
        EXPECT_NE(message.find(c.piece), std::string::npos) << message;
        EXPECT_TRUE(message.size() >= ending.size() &&
                    message.compare(message.size() - ending.size(), ending.size(), ending) == 0)
            << message << "\nshould end with: " << ending;
    }
}

// The template files themselves are accepted: every refusal above comes from its one changed item.
TEST_F(CaseFolderTest, TemplatesAreAccepted)
{
    write_file("QR4TD.DAT", flow_file());
    write_file("QR4SD.DAT", surface_file());
    READ_FLOW_DATA();
    READ_SURFACE_DATA();
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_KIND, 1), 1);
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_KIND, 2), -1);
    EXPECT_EQ(GAS.REACTION_PRODUCTS(2, 1, 1), -1);

    // A specified flow-entry triangle with sound values is accepted too.
    write_file("QR4TD.DAT", flow_file());
    write_file("QR4SD.DAT", surface_file({{"C2", "2"}, {"ENTRY", "0.\n0.\n-10.\n300.\n1.E20\n0.5\n0.5"}}));
    READ_FLOW_DATA();
    READ_SURFACE_DATA();
    EXPECT_EQ(SURFACE.ENTRY_PROPERTIES(3, 1), -10.0f);

    // Gases just below the speed of light are taken: the lightest species (2.3E-26 kg) is below it up
    // to some 7.5E13 K.
    write_file("QR4TD.DAT", flow_file({{"STREAM_T", "5.E13"},
                                       {"INITIAL_GAS", "1"},
                                       {"SECONDARY", "10.\n1.E14\n5.E13\n0.\n0.\n0.\n0.5\n0.5"}}));
    write_file(
        "QR4SD.DAT",
        surface_file({{"TW", "-5.E13"}, {"C2", "2"}, {"ENTRY", "0.\n0.\n0.\n5.E13\n1.E20\n0.5\n0.5"}}));
    READ_FLOW_DATA();
    READ_SURFACE_DATA();
    EXPECT_EQ(GAS.SECONDARY_TEMP, 5.0e13f);
}

}  // namespace
