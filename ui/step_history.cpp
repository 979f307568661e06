/*
 * Stores each step of a run as a ring entry with its own node values and errors, while consecutive
 * steps with equal weights share one snapshot. record refreshes scratch_ through weights_of,
 * copies the values out of it and stores the entry; snapshot_at later lays those values over the
 * shared weights.
 */
#include "ui/step_history.h"

namespace {

bool same_weights(const NETWORK_SNAPSHOT& a, const NETWORK_SNAPSHOT& b) {
    if (a.kind != b.kind || a.layers != b.layers || a.links.size() != b.links.size() ||
        a.nodes.size() != b.nodes.size())
        return false;
    for (std::size_t i = 0; i < a.links.size(); ++i)
        if (a.links[i].id != b.links[i].id || a.links[i].weight != b.links[i].weight)
            return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (a.nodes[i].id != b.nodes[i].id)
            return false;
    return true;
}

} // namespace

std::shared_ptr<const NETWORK_SNAPSHOT> STEP_HISTORY::weights_of(const ADALINE_Network& network) {
    if (!refresh_snapshot(scratch_, network))
        scratch_ = take_snapshot(network);
    // Node values are not compared, so steps that differ only in them share a snapshot. clear
    // leaves weights_ alone, so sharing can span runs.
    if (!weights_ || !same_weights(*weights_, scratch_))
        weights_ = std::make_shared<const NETWORK_SNAPSHOT>(scratch_);
    return weights_;
}

void STEP_HISTORY::record(const STEP_RECORD& step, const ADALINE_Network& network) {
    if (count_ > 0 && at(count_ - 1).step.run != step.run)
        clear();
    HISTORY_STEP entry;
    entry.step = step;
    entry.number = count_ > 0 ? at(count_ - 1).number + 1 : 1;
    // Must come before the loop below, since it fills scratch_ with this step's values.
    entry.network = weights_of(network);
    entry.values.reserve(scratch_.nodes.size());
    entry.errors.reserve(scratch_.nodes.size());
    for (const SNAPSHOT_NODE& node : scratch_.nodes) {
        entry.values.push_back(node.value);
        entry.errors.push_back(node.error);
    }
    if (ring_.size() < capacity) {
        ring_.push_back(std::move(entry));
        ++count_;
    } else {
        ring_[first_] = std::move(entry);
        first_ = (first_ + 1) % capacity;
    }
}

void STEP_HISTORY::clear() {
    ring_.clear();
    first_ = count_ = 0;
}

const HISTORY_STEP& STEP_HISTORY::at(std::size_t i) const {
    // Needs a nonempty ring. After 203 steps first_ is 3, so at(0) is step 4 and at(199) wraps to
    // slot 2, step 203.
    return ring_[(first_ + i) % ring_.size()];
}

NETWORK_SNAPSHOT STEP_HISTORY::snapshot_at(std::size_t i) const {
    const HISTORY_STEP& s = at(i);
    NETWORK_SNAPSHOT out = *s.network;
    for (std::size_t n = 0; n < out.nodes.size() && n < s.values.size(); ++n) {
        out.nodes[n].value = s.values[n];
        out.nodes[n].error = s.errors[n];
    }
    return out;
}
