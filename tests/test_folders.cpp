// Linked into every test program (qr4t_test_folder): ctest gives each program the source folder and the
// build folder in its environment (QR4T_SOURCE_DIR, QR4T_BINARY_DIR), from which the tests read their
// case files and find the build's tools. A program run by hand without them failed its tests with words
// that pointed elsewhere ("End of file QR4TD.DAT after line 0 while reading item 1 (XMIN)"): it now
// says first which of them is missing and how to set them. The tests run on, since most need neither.
#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] const bool folders_told = [] {
    const bool source = std::getenv("QR4T_SOURCE_DIR") != nullptr;
    const bool binary = std::getenv("QR4T_BINARY_DIR") != nullptr;
    if (source && binary)
        return true;
    std::fprintf(stderr,
                 "%s not set (ctest sets them): the tests that read the clone's files or the build's "
                 "fail without them. Run by hand from the clone's root, a host test program needs "
                 "QR4T_SOURCE_DIR=$PWD QR4T_BINARY_DIR=$PWD/build/host before it.\n",
                 source   ? "QR4T_BINARY_DIR is"
                 : binary ? "QR4T_SOURCE_DIR is"
                          : "QR4T_SOURCE_DIR and QR4T_BINARY_DIR are");
    return false;
}();

}  // namespace
