/*
 * Scans a network's numbers in place and turns the first nan or infinity into one translated line.
 * Within a node the values are scanned before the errors. The scan gives back only an index, which
 * the naming helpers put into words, and the search ends there, so any later bad number goes
 * unreported.
 */
#include "learning/finite_check.h"

#include <cmath>

#include "core/base_network.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "learning/backprop.h"

namespace {

std::string link_number(int index) {
    if (index == 0)
        return io::tr("the weight");
    return index == 1 ? std::string(io::tr("the previous weight change"))
                      : io::format(io::tr("value %d"), index);
}

// The backpropagation units' sets, as learning/backprop.h gives them.
std::string node_number(const BASE_NODE& node, bool error, int index) {
    if (dynamic_cast<const BP_OUTPUT_NODE*>(&node)) {
        // Built once, so it holds the untranslated texts; the lookup below translates the chosen
        // one at each call.
        static const char* const values[] = {io::tr_noop("the activation"),
                                             io::tr_noop("the learning rate"),
                                             io::tr_noop("the momentum term")};
        if (error && index == 0)
            return io::tr("the error term");
        // The bound keeps the lookup inside the table: value 3 of such a node falls through and
        // reads "value 3".
        if (!error && index < 3)
            return io::tr(values[index]);
    }
    return io::format(error ? io::tr("error %d") : io::tr("value %d"), index);
}

// The index of the first number of values[0, count) that is not finite, or -1.
int first_non_finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return i;
    return -1;
}

} // namespace

std::optional<std::string> non_finite_number(const BASE_NETWORK& network) {
    for (int l = 0; l < network.get_link_count(); ++l) {
        const BASE_LINK& link = *network.get_link(l);
        // Index 0 is a real hit, the weight itself, so the test is against -1 and not for a
        // nonzero result.
        if (const int i = first_non_finite(link.values(), link.value_count()); i >= 0)
            return io::format(io::tr("%s of link %d is %s: the network diverged in training"),
                              link_number(i).c_str(), link.get_id(),
                              io::shortest(link.values()[i]).c_str());
    }
    for (int n = 0; n < network.get_node_count(); ++n) {
        const BASE_NODE& node = *network.get_node(n);
        // A set whose count is 0 gives -1 without its pointer being read.
        for (const bool error : {false, true}) {
            const double* numbers = error ? node.errors() : node.values();
            const int i =
                first_non_finite(numbers, error ? node.error_count() : node.value_count());
            if (i >= 0)
                return io::format(io::tr("%s of node %d is %s: the network diverged in training"),
                                  node_number(node, error, i).c_str(), node.get_id(),
                                  io::shortest(numbers[i]).c_str());
        }
    }
    return std::nullopt;
}
