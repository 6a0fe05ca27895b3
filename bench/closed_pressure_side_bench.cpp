// Speed of the entry at a constant-pressure side closed by solid that does not lie on its face: the case of
// pressure_side_bench.h with side 1 open, or closed by a wall plate of 10 x 10 squares facing into the box
// over the whole cross-section: 1 cm inside the face ("1cm"), 1 mm inside ("1mm"), or tilted off it (on it
// at y = 0, 2E-5 m inside at y = 1: "tilted"); or closed by a square duct of walls facing in (y, z
// 0.25-0.75 m, from face to face) whose mouth a plate on the face closes ("duct"). No molecule can enter at
// a closed side 1, while the count that side owes grows with the gas that crosses the separation plane:
// the entry must cost no more than at the open side. Each case runs P passes (400 by default); --case
// picks cases (all by default).
//
// Usage: closed_pressure_side_bench [--passes P] [--case open|1cm|1mm|tilted|duct]...
#include "bench/pressure_side_bench.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Side 1's surface in the case of `name`, and its label; false for a name of no case.
bool closed_side(const std::string& name, Body& shape, std::string& label)
{
    if (name == "open") {
        shape = {}, label = "side 1 open";
    } else if (name == "1cm" || name == "1mm") {
        shape = plate(0, name == "1cm" ? 0.01f : 0.001f, {0, 0, 0}, {0, 1, 1}, true, 10);
        label = "a plate " + name + " inside side 1";
    } else if (name == "tilted") {
        shape = plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10, {0, 2.0e-5f, 0});
        label = "a plate on side 1 at y = 0, 2E-5 m inside at y = 1";
    } else if (name == "duct") {
        shape = joined({reversed(block_faces(0.0f, 2.0f, 0.25f, 0.75f, 0.25f, 0.75f, {3, 4, 5, 6})),
                        plate(0, 0.0f, {0, 0.25f, 0.25f}, {0, 0.75f, 0.75f}, true, 5)});
        label = "a duct closed at its mouth on side 1";
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int passes = 400;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        Body shape;
        std::string label;
        if (a == "--passes" && i + 1 < argc) {
            passes = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--case" && i + 1 < argc && closed_side(argv[i + 1], shape, label)) {
            names.push_back(argv[++i]);
        } else {
            std::fprintf(
                stderr,
                "usage: closed_pressure_side_bench [--passes P] [--case open|1cm|1mm|tilted|duct]...\n");
            return 2;
        }
    }
    if (names.empty())
        names = {"open", "1cm", "1mm", "tilted", "duct"};
    std::vector<std::pair<std::string, PhysicsCase>> cases;
    for (const std::string& name : names) {
        Body shape;
        std::string label;
        closed_side(name, shape, label);
        cases.emplace_back(label, pressure_sides_case(shape));
    }
    run_pressure_side_cases("closed_pressure_side_bench", cases, passes);
    return 0;
}
