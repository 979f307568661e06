#pragma once
// The network view's step history: the values of the last 200 steps of the
// current or last run of Bob, in a ring of bounded size. Each step keeps its
// cell, its move and every node's value and error term; the weights (with
// the shape) are kept once and shared by the steps that walked with them,
// so a long run of a large network costs 200 sets of node values, not 200
// copies of its links. History is only looked at: it never changes the
// network or the grid.

#include <cstddef>
#include <memory>
#include <vector>

#include "environment/driver.h"
#include "learning/network_snapshot.h"

struct HISTORY_STEP {
    STEP_RECORD step;
    long long number = 0;                            // the step's number in its run, from 1
    std::shared_ptr<const NETWORK_SNAPSHOT> network; // the weights walked with
    std::vector<double> values, errors;              // each node's, at this step
};

class STEP_HISTORY {
public:
    static constexpr std::size_t capacity = 200;

    // Keeps the step with the values the network's nodes hold now. A step of
    // another run than the last one starts the ring afresh; a full ring lets
    // its oldest step go.
    void record(const STEP_RECORD& step, const ADALINE_Network& network);
    void clear();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Step i, 0 the oldest kept, size() - 1 the newest.
    const HISTORY_STEP& at(std::size_t i) const;
    // The network as it stood at step i: its weights and that step's values.
    NETWORK_SNAPSHOT snapshot_at(std::size_t i) const;

private:
    // The shared weights, or new ones when the network's differ from them.
    std::shared_ptr<const NETWORK_SNAPSHOT> weights_of(const ADALINE_Network& network);

    std::vector<HISTORY_STEP> ring_; // grows to capacity, then wraps
    std::size_t first_ = 0, count_ = 0;
    std::shared_ptr<const NETWORK_SNAPSHOT> weights_;
    NETWORK_SNAPSHOT scratch_; // refreshed at every step
};
