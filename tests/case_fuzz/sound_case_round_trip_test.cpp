// A round trip over sound cases: a generator of cases that the data-file readers accept and the kernel
// runs (every boundary code on every side, the initial states and gases, moving-wall speeds, entry and
// outgassing triangles that touch box faces, gas and two-molecule surface reactions, both indexings,
// steady and unsteady sampling) runs each as a new run past at least two outputs, reads every restart set
// the run wrote with the program's reader, and continues the run from one of them. Each set must read,
// hold the molecules the run had when it wrote it, and no NaN; the continued run must end with status 0,
// and its sets must read again, with a molecule count in the range of the run it continues. Before, the
// mutants of the data files ran for three passes and no set was ever read back, while sound cases
// outside the demonstrations wrote sets that the program's own reader refused, after a run that ended
// with status 0.
//
// The cases are drawn from a fixed seed: a failure prints the case number, its seed and its folder,
// where the data files, the run's log and every set are kept; SoundCase(seed) makes the same case again.
// QR4T_ROUND_TRIP_CASES and QR4T_ROUND_TRIP_OUTPUTS give a longer pass (scripts/fuzz --round-trip),
// QR4T_ROUND_TRIP_FIRST the first case number (to repeat one case).
#include "app/restart/restart.h"
#include "app/restart/restart_set.h"
#include "app/run/main_program.h"
#include "app/state/molecules.h"
#include "app/state/results.h"
#include "app/state/run.h"
#include "base/fatal.h"
#include "base/units.h"
#include "resources/dialog_ids.h"
#include "toolkit/headless/headless.h"
#include "toolkit/win/entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A run that has not ended after this long hangs (the cases run a few hundred passes).
constexpr double LONGEST_SECONDS = 600.0;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

int env_int(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// ---------------------------------------------------------------------------------------------------
// The cases

// What one case varies; the rest is the small two-body, three-species case of the mutants.
struct SoundCase {
    unsigned seed = 0;
    int side[7] = {};         // boundary codes of sides 1..6
    float wall_speed = 0.0f;  // side 1 of code 7
    int initial_state = 1;    // 0, 1 or 2
    int initial_gas = 0;      // 0, 1 or 2
    float separation_x = 10.0f;
    float stream_u = 0.0f;
    bool gas_reactions = true;
    bool surface_reactions = true;
    int touch = 0;  // 0: bodies inside the box; 1: surface 1 on the face y = 0; 2: on z = -1
    bool steady = false;
    int steady_after = 1;  // -1, 0, 1 or 2 output intervals
    bool continuous = false;
    bool sub_cells = false;
    float xmax = 20.0f;            // x extent of the box (m)
    float fnum = 1.0e17f;          // about 2000 molecules in the full box
    float output_interval = 2.0f;  // reference times
    int outputs = 3;               // outputs of the new run

    std::string describe() const
    {
        std::ostringstream s;
        s << "seed " << seed << ": sides";
        for (int k = 1; k <= 6; ++k)
            s << ' ' << side[k];
        if (side[1] == 7)
            s << " (wall speed " << wall_speed << ")";
        s << ", initial state " << initial_state << ", initial gas " << initial_gas;
        if (initial_gas != 0)
            s << " (x " << separation_x << ")";
        s << ", stream u " << stream_u << (gas_reactions ? ", gas reactions" : "")
          << (surface_reactions ? ", surface reactions" : "")
          << (touch == 1   ? ", surface 1 on y = 0"
              : touch == 2 ? ", surface 1 on z = -1"
                           : "")
          << (steady ? ", steady after " + std::to_string(steady_after) : ", unsteady")
          << (continuous ? ", continuous indexing" : ", normal indexing") << (sub_cells ? ", sub-cells" : "")
          << ", FNUM " << fnum << ", output interval " << output_interval << ", " << outputs << " outputs";
        return s.str();
    }
};

// Case `number` of the pass: the side codes turn through every code on every side as the number grows
// (side 1 through 1..7, the others through 1..6), the rest is drawn from the case's own seed. Case 0 is
// a short duct (2 m): a stream inlet at side 1, a constant-pressure outlet at side 2, planes of symmetry
// around, the stream filling it at the start, so that a long pass sends many box transits through the
// outlet: with 200 outputs (some 4300 passes) it holds about 170,000 molecules, and the counts of its
// outlet grow with every transit.
SoundCase make_case(int number, int outputs)
{
    SoundCase c;
    c.seed = 1000u + unsigned(number);
    std::mt19937 random(c.seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    c.side[1] = 1 + number % 7;
    for (int k = 2; k <= 6; ++k)
        c.side[k] = 1 + (number + 2 * k + number / 7) % 6;
    const float speeds[] = {250.0f, 0.0f, 40.0f, 1000.0f};
    c.wall_speed = speeds[pick(4)];
    c.initial_state = pick(3);
    c.initial_gas = pick(3);
    c.separation_x = pick(2) == 0 ? 10.0f : 25.0f;  // inside the box, or beyond it
    c.stream_u = pick(2) == 0 ? 0.0f : 300.0f;
    c.gas_reactions = pick(2) == 0;
    c.surface_reactions = pick(3) != 0;
    c.touch = pick(3);
    c.steady = pick(2) == 0;
    c.steady_after = pick(4) - 1;
    c.continuous = pick(2) == 0;
    c.sub_cells = pick(2) == 0;
    c.outputs = outputs;
    if (number == 0) {
        const int duct[7] = {0, 3, 6, 2, 2, 2, 2};
        std::copy(duct, duct + 7, c.side);
        c.stream_u = 300.0f;
        c.initial_state = 1;
        c.xmax = 2.0f;
        c.fnum = static_cast<float>(1.0e16 * std::min(1.0, 2.0 / outputs));
    }
    return c;
}

// The flow data of a case: a box 20 (or xmax) x 0.5 x 2 m (scale factor 1), three species, a thin gas (about
// 2000 molecules in the full box) so that an output interval is a few tens of passes.
std::string flow_data(const SoundCase& c)
{
    std::ostringstream f;
    f << "0.\n" << c.xmax << "\n0.\n0.5\n-1.\n1.\n10\n1\n2\n4\n3\n2\n3\n1\n";
    f << (c.gas_reactions ? "3\n1\n" : "0\n") << "2\n";  // the third-body tables only with reactions
    // Species 1 (diatomic, one vibrational mode), 2 (an atom), 3 (diatomic, constant vibrational number).
    f << "4.17E-10\n273.\n0.74\n4.65E-26\n2\n5\n1\n3371.\n9.1\n220.\n";
    f << "3.E-10\n273.\n0.75\n2.325E-26\n0\n";
    f << "3.96E-10\n273.\n0.77\n5.312E-26\n2\n5\n1\n2270.\n50.\n0.\n";
    if (c.gas_reactions) {
        f << "1\n2\n2\n2\n2\n1.\n1.56E-18\n1.5\n-1.6\n-1.56E-18\n";  // dissociation of 1 by 2
        f << "1\n3\n0\n2\n3\n0.\n1.E-19\n0.5\n0.\n-1.E-19\n";        // exchange between 1 and 3
        f << "2\n2\n-1\n1\n-1\n0.\n0.\n3.E-4\n-0.5\n1.56E-18\n";     // recombination of two atoms
        f << "1.\n0.5\n1.5\n";                                       // third-body table 1
    }
    f << "2\n2\n1\n0\n0\n0\n0\n0\n1.5E-19\n";  // surface reaction 1: two atoms of species 2 recombine
    f << "3\n0\n3\n2\n0\n0\n0\n1\n-2.E-20\n";  // surface reaction 2
    f << "1.E19\n200.\n" << c.stream_u << "\n0.\n0.\n0.5\n0.25\n0.25\n";
    for (int k = 1; k <= 6; ++k)
        f << c.side[k] << "\n";
    if (c.side[1] == 7)
        f << c.wall_speed << "\n";
    f << c.initial_state << "\n" << c.initial_gas << "\n";
    if (c.initial_gas != 0)
        f << c.separation_x << "\n5.E18\n250.\n10.\n0.\n0.\n1.\n0.\n0.\n";
    f << c.fnum << "\n1.E-4\n" << (c.steady ? 1 : 0) << "\n" << c.output_interval << "\n";
    if (!c.steady)
        f << "0.5\n";
    f << "10\n";
    if (c.steady)
        f << c.steady_after << "\n";
    // The store holds the initial fill (it grows only for molecules that enter later).
    f << static_cast<int>(1.2e19 * c.xmax / c.fnum) << "\n4\n5\n"
      << (c.continuous ? 1 : 0) << "\n"
      << (c.sub_cells ? 1 : 0) << "\n";
    return f.str();
}

// The surface data: two tetrahedra, the first with an outgassing solid triangle, surface reactions and
// a flow-entry triangle, the second with a stream-boundary element. `touch` puts the first on a box
// face, so that its entry triangle and its outgassing triangle meet the face. Their x positions follow
// the box's x extent.
std::string surface_data(const SoundCase& c)
{
    const float y0 = c.touch == 1 ? 0.0f : 0.1f;
    const float sx = c.xmax / 20.0f;
    const float z0 = c.touch == 2 ? -1.0f : -0.5f;
    const char* reactions = c.surface_reactions ? "0.5\n0.25\n" : "0.\n0.\n";
    std::ostringstream s;
    s << "2\n4\n3\n1\n4\n2\n2\n";
    s << sx << " " << y0 << " " << z0 << "\n"
      << 2 * sx << " " << y0 << " " << z0 << "\n"
      << sx << " 0.4 " << z0 << "\n"
      << sx << " " << y0 << " 0.5\n";
    s << "1 3 2\n1\n300.\n0.2\n0.\n0.\n0.1\n0.\n0.\n1.E-6\n" << reactions;
    s << "1 2 4\n0\n2 3 4\n0\n";
    s << "1 4 3\n2\n100.\n0.\n0.\n400.\n1.E19\n1.\n0.\n0.\n";
    s << 5 * sx << " 0.1 -0.5\n"
      << 6 * sx << " 0.1 -0.5\n"
      << 5 * sx << " 0.4 -0.5\n"
      << 5 * sx << " 0.1 0.5\n";
    s << "1 3 2\n3\n1 2 4\n0\n1 4 3\n1\n-300.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n2 3 4\n0\n";
    return s.str();
}

// ---------------------------------------------------------------------------------------------------
// The children: a run, a continued run, a reading of one set

// The files of a restart set and the data files beside it: everything in the run's folder but its
// logs and the tool's own files.
void copy_set(const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == "DIAG.TXT" || name == "stderr.txt" || name == "stdout.txt")
            continue;
        if (name.rfind("QR4", 0) != 0)
            continue;
        fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing);
    }
    write_text(to / "nm.txt", std::to_string(MOLECULES.NM) + " " + std::to_string(RUN.OUTPUT_COUNT) + "\n");
}

fs::path sets_folder;  // of the child: where each set it writes is copied
int sets_written = 0;
int last_output = 0;  // of the child: the run closes when OUTPUT_COUNT reaches it

void write_and_keep_set()
{
    WRITE_RESTART();
    copy_set(sets_folder / std::to_string(sets_written++));
}

// The program on the headless toolkit in `folder`: run type 3 (a new run of QR4TD.DM1 and QR4SD.DM1)
// or 1 (the continued run of the set in the folder), closed at the first poll once OUTPUT_COUNT has
// reached `outputs`. Every set written is copied to `sets`/0, 1, ...
[[noreturn]] void run_program_in(const fs::path& folder, int run_type, int outputs, const fs::path& sets)
{
    fs::current_path(folder);
    std::freopen("stderr.txt", "w", stderr);
    std::freopen("stdout.txt", "w", stdout);
    sets_folder = sets;
    last_output = outputs;
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    HEADLESS.answers.push_back({116, 1005, run_type});
    HEADLESS.peek_hook = [] {
        if (!HEADLESS.loaded_dialogs.count(IDD_LOG))
            return static_cast<int>(MsgNone);
        return static_cast<int>(RUN.OUTPUT_COUNT >= last_output ? MsgCloseRequest : MsgNone);
    };
    set_fatal_handler([](const std::string&) {
        unit_close_all_unchecked();
        std::_Exit(1);
    });
    set_restart_disk_flush(false);
    bind_run_phases();
    RUN_PHASES.WRITE_RESTART = write_and_keep_set;
    const int status = MAIN_PROGRAM();
    std::fflush(stderr);
    std::_Exit(status);
}

// Status 3 of the reading child: the set read, but holds what no sound run writes (its message in
// "check.txt").
constexpr int UNSOUND_SET = 3;

// A NaN in any element of `a`.
template <class A>
bool has_nan(const A& a)
{
    for (const auto& v : a)
        if (std::isnan(v))
            return true;
    return false;
}

// The program's reader on the set in `folder`, read only; then the molecules it holds against the
// count the run had, and every molecule and result checked for NaN.
[[noreturn]] void read_set_in(const fs::path& folder)
{
    fs::current_path(folder);
    std::freopen("read_stderr.txt", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    set_fatal_handler([](const std::string&) {
        unit_close_all_unchecked();
        std::_Exit(1);
    });
    unit_open(UNIT_DIAG, "READ_DIAG.TXT", UnitMode::WRITE_TEXT);
    set_restart_read_only(true);
    READ_RESTART();
    unit_close_all_unchecked();
    std::istringstream nm(read_text("nm.txt"));
    int written = -1;
    nm >> written;
    std::string wrong;
    const auto& M = MOLECULES;
    if (M.NM != written)
        wrong =
            "the set holds " + std::to_string(M.NM) + " molecules, the run had " + std::to_string(written);
    for (int n = 1; n <= M.NM && wrong.empty(); ++n) {
        for (int i = 1; i <= 3; ++i)
            if (std::isnan(M.MOL_POS(i, n)) || std::isnan(M.PV(i, n)))
                wrong = "molecule " + std::to_string(n) + " has a NaN position or velocity";
    }
    const auto& V = RESULTS;
    if (wrong.empty() && (has_nan(V.VAR) || has_nan(V.VARS) || has_nan(V.SPECIES_VAR)))
        wrong = "a NaN in the results";
    if (!wrong.empty()) {
        write_text("check.txt", wrong);
        std::_Exit(UNSOUND_SET);
    }
    std::_Exit(0);
}

struct Outcome {
    int status = -1;  // exit status; -1 when the child did not exit
    int signal = 0;
    bool hung = false;
};

template <class F>
Outcome in_child(F body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        body();
    Outcome o;
    if (pid < 0) {
        o.status = -2;
        return o;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) == pid) {
            if (WIFEXITED(ws))
                o.status = WEXITSTATUS(ws);
            else if (WIFSIGNALED(ws))
                o.signal = WTERMSIG(ws);
            return o;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            LONGEST_SECONDS) {
            kill(pid, SIGKILL);
            waitpid(pid, &ws, 0);
            o.hung = true;
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What a run's outcome says, "" when it ended with status 0 and nothing on standard error.
std::string judge_run(const Outcome& o, const fs::path& folder)
{
    const std::string err = read_text(folder / "stderr.txt");
    if (o.hung)
        return "the run did not end within " + std::to_string(int(LONGEST_SECONDS)) + " s";
    if (o.signal)
        return "the run was killed by signal " + std::to_string(o.signal) + ": " + err.substr(0, 1500);
    if (o.status != 0)
        return "the run ended with status " + std::to_string(o.status) + ": " + err.substr(0, 600);
    if (!err.empty())
        return "the run wrote to standard error: " + err.substr(0, 1500);
    return "";
}

// The sets in `sets` (0, 1, ... in the order written), with the molecule count and output of each.
struct KeptSet {
    fs::path folder;
    int nm = 0, output = 0;
};
std::vector<KeptSet> kept_sets(const fs::path& sets)
{
    std::vector<KeptSet> list;
    for (int n = 0; fs::exists(sets / std::to_string(n)); ++n) {
        KeptSet k;
        k.folder = sets / std::to_string(n);
        std::istringstream in(read_text(k.folder / "nm.txt"));
        in >> k.nm >> k.output;
        list.push_back(k);
    }
    return list;
}

// Reads every kept set; the refusals and faults, one line each.
std::vector<std::string> read_every_set(const std::vector<KeptSet>& sets, int& read)
{
    std::vector<std::string> faults;
    for (const KeptSet& k : sets) {
        const Outcome o = in_child([&] { read_set_in(k.folder); });
        ++read;
        const std::string name =
            k.folder.parent_path().filename().string() + "/" + k.folder.filename().string();
        if (o.status == 0)
            continue;
        std::string why;
        if (o.status == 1) {
            const std::string err = read_text(k.folder / "read_stderr.txt");
            why = "refused: " + err.substr(0, err.find('\n'));
        } else if (o.status == UNSOUND_SET) {
            why = "unsound: " + read_text(k.folder / "check.txt");
        } else {
            why = "the reader ended with status " + std::to_string(o.status) + ", signal " +
                  std::to_string(o.signal) + (o.hung ? " (hung)" : "") + ": " +
                  read_text(k.folder / "read_stderr.txt").substr(0, 1500);
        }
        faults.push_back("set " + name + " (output " + std::to_string(k.output) + "): " + why);
    }
    return faults;
}

// The kind of a fault for the summary: its text after the set's name, with every number replaced by #.
std::string kind_of(const std::string& fault)
{
    const std::size_t at = fault.find("): ");
    std::istringstream words(at == std::string::npos ? fault : fault.substr(at + 3, 200));
    std::string kind, word;
    while (words >> word) {
        while (word.size() > 1 && (word.back() == ':' || word.back() == ',' || word.back() == ')'))
            word.pop_back();
        char* end = nullptr;
        std::strtod(word.c_str(), &end);
        kind +=
            (kind.empty() ? "" : " ") +
            (end != word.c_str() && std::isdigit(static_cast<unsigned char>(word.back())) ? std::string("#")
                                                                                          : word);
    }
    return kind;
}

}  // namespace

TEST(SoundCaseRoundTrip, EverySetReadsAndContinues)
{
    const int cases = env_int("QR4T_ROUND_TRIP_CASES", 42);
    const int outputs = env_int("QR4T_ROUND_TRIP_OUTPUTS", 3);
    const int first = env_int("QR4T_ROUND_TRIP_FIRST", 0);
    const fs::path work = fs::current_path() / "round_trip";
    int runs = 0, sets_read = 0, continued = 0, fault_count = 0;
    std::map<std::string, int> kinds;
    for (int number = first; number < first + cases; ++number) {
        const SoundCase c = make_case(number, outputs);
        const fs::path folder = work / std::to_string(number);
        const fs::path run = folder / "run";
        fs::remove_all(folder);
        fs::create_directories(run);
        write_text(run / "QR4TD.DM1", flow_data(c));
        write_text(run / "QR4SD.DM1", surface_data(c));
        std::vector<std::string> faults;

        // The new run, past its outputs.
        const Outcome o = in_child([&] { run_program_in(run, 3, c.outputs, folder / "sets"); });
        ++runs;
        std::string wrong = judge_run(o, run);
        const std::vector<KeptSet> sets = kept_sets(folder / "sets");
        if (wrong.empty() && (sets.empty() || sets.back().output < 2))
            wrong = "the run wrote no set past its second output";
        if (!wrong.empty())
            faults.push_back("run: " + wrong);

        // Every set it wrote, read.
        for (const std::string& f : read_every_set(sets, sets_read))
            faults.push_back(f);

        // The run continued from a set before its last, as far as the new run went.
        if (sets.size() >= 2) {
            std::mt19937 random(c.seed);
            const std::size_t from = std::uniform_int_distribution<std::size_t>(0, sets.size() - 2)(random);
            const fs::path again = folder / "continued";
            fs::create_directories(again);
            for (const auto& e : fs::directory_iterator(sets[from].folder))
                fs::copy_file(e.path(), again / e.path().filename());
            const Outcome co =
                in_child([&] { run_program_in(again, 1, sets.back().output, folder / "continued_sets"); });
            ++continued;
            const std::string cw = judge_run(co, again);
            if (!cw.empty())
                faults.push_back("continued run from set " + std::to_string(from) + ": " + cw);
            const std::vector<KeptSet> more = kept_sets(folder / "continued_sets");
            for (const std::string& f : read_every_set(more, sets_read))
                faults.push_back(f);
            // The molecule count of the continuation within the range of the new run from that set on:
            // the same flow, drawn again.
            int lo = sets[from].nm, hi = sets[from].nm;
            for (std::size_t i = from; i < sets.size(); ++i) {
                lo = std::min(lo, sets[i].nm);
                hi = std::max(hi, sets[i].nm);
            }
            for (const KeptSet& k : more) {
                const double slack = 5.0 * std::sqrt(double(hi)) + 20.0;
                if (k.nm < 0.5 * lo - slack || k.nm > 1.5 * hi + slack)
                    faults.push_back("continued set " + k.folder.filename().string() + " holds " +
                                     std::to_string(k.nm) + " molecules, the run held " + std::to_string(lo) +
                                     " to " + std::to_string(hi));
            }
        }

        for (const std::string& f : faults) {
            ++kinds[kind_of(f)];
            ++fault_count;
            ADD_FAILURE() << "case " << number << " (" << c.describe() << "; files kept in " << folder
                          << "): " << f;
        }
        if (faults.empty())
            fs::remove_all(folder);
    }
    std::printf("round trip: %d cases, %d continued, %d sets read, %d faults\n", runs, continued, sets_read,
                fault_count);
    for (const auto& [kind, count] : kinds)
        std::printf("  %4d x %s\n", count, kind.c_str());
}
