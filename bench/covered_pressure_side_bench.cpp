// Speed of the entry at a constant-pressure side under a wall plate: the case of pressure_side_bench.h with
// a wall plate of 10 x 10 squares facing into the box over the whole of side 1, or none. Under the plate
// no molecule can enter at side 1, while the count that side owes grows with the gas that crosses the
// separation plane: the entry must cost no more than without the plate. Each case runs P passes (200 by
// default).
//
// Usage: covered_pressure_side_bench [--passes P]
#include "bench/pressure_side_bench.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int passes = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--passes" && i + 1 < argc) {
            passes = std::max(0, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: covered_pressure_side_bench [--passes P]\n");
            return 2;
        }
    }
    run_pressure_side_cases(
        "covered_pressure_side_bench",
        {{"no plate", pressure_sides_case({})},
         {"a plate over side 1", pressure_sides_case(plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10))}},
        passes);
    return 0;
}
