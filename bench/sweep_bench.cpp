// orve-lab sweep with --jobs 1, 2, 4, ... up to the number of cores: a sweep
// of 40 runs, each in its own worker process, timed on the wall clock.
// Prints runs per second and the speed-up over one job; the goal is at
// least 0.8 x N up to the number of physical cores. Every sweep's file must
// be the one-job file byte for byte.
//
// Beside it, what the machine itself gives: N `orve-lab train` processes
// started at once, each alone with its own run and sharing nothing, against
// one such process alone. On a virtual machine whose cores are threads of
// shared host cores, or whose clock drops as more cores are busy, that
// figure is below N too, and no way of running a sweep can beat it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/rounds.h"
#include "training/training_set.h"

extern char** environ;

namespace {

// 16 lines, two of them contradicting each other: no run learns the set, so
// every run trains its full --max-epochs and all runs weigh the same
// (100000 epochs, about a third of a second, so that starting a worker
// process is a small part of a run).
void write_set(const std::string& path) {
    TRAINING_SET set;
    for (int i = 0; i < 16; ++i) {
        double in[8], out[4] = {0, 0, 0, 0};
        for (int k = 0; k < 8; ++k)
            in[k] = (i >> (k % 4)) & 1;
        out[i % 4] = 1;
        if (i == 15)
            for (int k = 0; k < 8; ++k)
                in[k] = (14 >> (k % 4)) & 1; // line 14's inputs, another move
        set.append(std::make_unique<PATTERN>(8, 4, i, in, out));
    }
    std::string error;
    if (!save_training_set_file(set, path, error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        std::exit(1);
    }
}

pid_t start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<std::string> sweep_values = {"--rate",       "0.25,0.5", "--momentum", "0.9",
                                               "--tolerance",  "0.05",     "--seeds",    "1-20",
                                               "--max-epochs", "100000"};
const int sweep_runs = 40; // 2 rates x 1 momentum x 1 tolerance x 20 seeds

// Seconds for one sweep of `jobs` workers; its file must be `first`'s bytes
// (or becomes `first`).
double time_sweep(const std::string& set, long jobs, const std::string& out, std::string& first) {
    std::vector<std::string> args = {ORVE_LAB_PROGRAM, "sweep", set};
    args.insert(args.end(), sweep_values.begin(), sweep_values.end());
    args.insert(args.end(), {"--jobs", std::to_string(jobs), "-o", out});
    const bench_clock::time_point begin = bench_clock::now();
    const int code = finish(start(args));
    const double seconds = seconds_since(begin);
    if (code != 0) {
        std::fprintf(stderr, "sweep --jobs %ld failed with exit code %d\n", jobs, code);
        std::exit(1);
    }
    const std::string bytes = read(out);
    if (first.empty())
        first = bytes;
    else if (bytes != first) {
        std::fprintf(stderr, "sweep --jobs %ld wrote other bytes than --jobs 1\n", jobs);
        std::exit(1);
    }
    return seconds;
}

// Seconds for `count` trainings of 300000 epochs (about a second each),
// each its own `orve-lab train` process, all started at once.
double time_independent(const std::string& set, long count, const std::string& dir) {
    std::vector<pid_t> pids;
    const bench_clock::time_point begin = bench_clock::now();
    for (long i = 0; i < count; ++i)
        pids.push_back(start({ORVE_LAB_PROGRAM, "train", set, "--rate", "0.5", "--momentum", "0.9",
                              "--tolerance", "0.05", "--max-epochs", "300000", "--quiet", "-o",
                              dir + "/alone-" + std::to_string(i) + ".net"}));
    for (pid_t pid : pids)
        if (finish(pid) != 3) { // 3: the run reached --max-epochs
            std::fprintf(stderr, "a train process did not end at its epoch limit\n");
            std::exit(1);
        }
    return seconds_since(begin);
}

template <typename TIMED> double median_of_three_runs(TIMED timed) {
    return median({timed(), timed(), timed()}); // a braced list runs them in order
}

} // namespace

int main() {
    char folder[] = "/tmp/orve-sweep-bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    const std::string set = dir + "/set.trn";
    write_set(set);

    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    std::vector<long> jobs;
    for (long n = 1; n < cores; n *= 2)
        jobs.push_back(n);
    jobs.push_back(cores);

    std::printf("orve-lab sweep, %d runs of 100000 epochs on 16 lines, %ld cores, load %.2f,\n"
                "medians of 3; \"machine\": N train processes alone at once against one:\n",
                sweep_runs, cores, load_average());
    std::printf(
        "  jobs   seconds   runs/s   speed-up   speed-up / jobs   machine   sweep / machine\n");
    double one_job = 0, one_alone = 0;
    std::string first;
    for (long n : jobs) {
        const std::string out = dir + "/results-" + std::to_string(n) + ".csv";
        const double seconds = median_of_three_runs([&] { return time_sweep(set, n, out, first); });
        const double alone = median_of_three_runs([&] { return time_independent(set, n, dir); });
        if (n == 1) {
            one_job = seconds;
            one_alone = alone;
        }
        const double speed_up = one_job / seconds;
        const double machine = static_cast<double>(n) * one_alone / alone;
        std::printf("  %4ld   %7.2f   %6.1f   %8.2f   %15.2f   %7.2f   %15.2f%s\n", n, seconds,
                    sweep_runs / seconds, speed_up, speed_up / static_cast<double>(n), machine,
                    speed_up / machine,
                    speed_up >= 0.8 * static_cast<double>(n) ? "" : "   (below 0.8 x N)");
    }
    std::printf("  load average after: %.2f\n", load_average());
    std::filesystem::remove_all(dir);
    return 0;
}
