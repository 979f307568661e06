#pragma once
// The journal of a sweep in progress, RESULTS.csv.journal beside its
// output: the head that names the sweep (as a shard's), then every row as
// it finishes, each with its number, so that a sweep that was stopped, lost
// a worker or was killed keeps what it finished. `sweep --resume` runs only
// the rows its journal lacks. The journal goes once the output is in place.
//
// The journal is held under an exclusive lock while its sweep runs: a
// second sweep writing the same output is refused rather than sharing it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lab/sweep_plan.h"

namespace lab {

class JOURNAL {
public:
    // The journal of `output_path` for the sweep named by `head` (its title
    // `title`). Without `resume` a journal already there that holds finished
    // rows is refused (exit 1). With `resume` such a journal is taken up: one
    // of another sweep (another plan, set or layout, or shard) is refused,
    // naming it, and its rows come back in kept(). Without one, or with one
    // that holds no rows, the sweep starts afresh.
    JOURNAL(const std::string& output_path, const SHARD_TITLE& title, const std::string& head,
            bool resume);
    ~JOURNAL();
    JOURNAL(const JOURNAL&) = delete;
    JOURNAL& operator=(const JOURNAL&) = delete;

    const std::string& path() const { return path_; }
    // The rows it held when it was taken up, in its order.
    const std::vector<std::pair<std::uint64_t, std::string>>& kept() const { return kept_; }
    // The rows it holds now.
    std::uint64_t rows() const { return rows_; }
    // A finished row (its fields and line end), written at once.
    void add(std::uint64_t row, const std::string& fields);
    // Once the output is in place: the journal goes.
    void remove();

private:
    void take_up(const SHARD_TITLE& title, bool resume);

    std::string path_;
    int fd_ = -1;
    std::uint64_t rows_ = 0;
    std::vector<std::pair<std::uint64_t, std::string>> kept_;
};

} // namespace lab
