// The lesson of one training line and its worksheet: the steps leave the
// network exactly as the library's own line does, every number of the
// worksheet is what a computation of its own from the formulas gives, bit
// for bit, and the lesson never touches the network it was made from.

#include "core/portable_exp.h"
#include "io/numbers.h"
#include "learning/network_file.h"
#include "support/training_loop.h"
#include "training/lesson.h"
#include "training/worksheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const int sizes[] = {8, 4, 4};

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// An 8-4-4 network as a lesson meets it in the window: trained a little (so
// its links hold previous changes), each node with a learning rate and a
// momentum term of its own (as a file may give them).
std::unique_ptr<GENERIC_BACKPROP_NETWORK> studied_network() {
    set_random_state(7);
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes);
    for (int i = net->first_hidden(); i < net->get_node_count(); ++i) {
        net->get_node(i)->set_value(0.25 + 0.05 * i, 1);
        net->get_node(i)->set_value(0.6 + 0.02 * i, 2);
    }
    orve_test::train_epochs(*net, orve_test::fractional_patterns(8, 4, 5), 3);
    return net;
}

std::unique_ptr<PATTERN> line_of(const std::vector<double>& in, const std::vector<double>& out) {
    return std::make_unique<PATTERN>(8, 4, 0, in.data(), out.data());
}

std::unique_ptr<PATTERN> the_line() {
    return line_of({1, 0.3, 0, 0.7, 1, 0, 0.1, 1}, {0, 1, 0, 0});
}

// Every number the file keeps, and the previous changes it does not.
void expect_same_network(const BACKPROP_NETWORK& a, const BACKPROP_NETWORK& b) {
    EXPECT_EQ(network_file_text(a), network_file_text(b));
    ASSERT_EQ(a.get_link_count(), b.get_link_count());
    for (int l = 0; l < a.get_link_count(); ++l)
        EXPECT_TRUE(same_bits(a.get_link(l)->get_value(1), b.get_link(l)->get_value(1)))
            << "previous change of link " << l;
}

// ---- the worksheet computed from the formulas, in plain doubles ----------------

struct PLAIN_NETWORK {
    std::vector<double> w, p;                   // per link
    std::vector<double> o, rate, momentum, err; // per node
    std::vector<int> node_id, link_id;
};

PLAIN_NETWORK plain_copy(const BACKPROP_NETWORK& net) {
    PLAIN_NETWORK n;
    for (int i = 0; i < net.get_node_count(); ++i) {
        const BASE_NODE* node = net.get_node(i);
        n.node_id.push_back(node->get_id());
        n.o.push_back(node->get_value(0));
        n.rate.push_back(i < 8 ? 0.0 : node->get_value(1));
        n.momentum.push_back(i < 8 ? 0.0 : node->get_value(2));
        n.err.push_back(node->get_error(0));
    }
    for (int l = 0; l < net.get_link_count(); ++l) {
        n.link_id.push_back(net.get_link(l)->get_id());
        n.w.push_back(net.get_link(l)->get_value(0));
        n.p.push_back(net.get_link(l)->get_value(1));
    }
    return n;
}

// Link from node `from` (of the layer starting at `from_start`, `from_size`
// wide) to node `to` (of the layer starting at `to_start`), in the order the
// layers are connected: destination outside, source inside.
int link_index(int pair_start, int from, int from_start, int from_size, int to, int to_start) {
    return pair_start + (to - to_start) * from_size + (from - from_start);
}

std::string row(int step, const char* phase, const std::vector<std::string>& fields) {
    std::string r = std::to_string(step) + ',' + phase;
    for (const std::string& f : fields)
        r += ',' + f;
    return r + '\n';
}

std::string num(double v) {
    return io::shortest(v);
}

// The rows of the 8-4-4 network's worksheet for the line, each number from
// the formulas: sum = w1 x1 + ... (added term + sum), o = 1 / (exp(-s) + 1),
// δ = (1 - o) o (t - o) or (1 - o) o Σ δ_k w_jk over the just-changed
// weights, Δ = o_i (η δ), w = (α p + Δ) + w, p = Δ.
std::string plain_worksheet(PLAIN_NETWORK n, const PATTERN& line) {
    std::string csv;
    int step = 0;
    auto id = [&](int node) { return std::to_string(n.node_id[node]); };
    for (int i = 0; i < 8; ++i) {
        n.o[i] = line.in_value(i);
        csv += row(++step, "inputs", {id(i), "", "", "", "", "", num(n.o[i]), "", "", "", "", ""});
    }
    for (int j = 8; j < 16; ++j) {
        const bool hidden = j < 12;
        double s = 0.0;
        for (int k = hidden ? 0 : 8; k < (hidden ? 8 : 12); ++k) {
            const int l = hidden ? link_index(0, k, 0, 8, j, 8) : link_index(32, k, 8, 4, j, 12);
            s = n.o[k] * n.w[l] + s;
        }
        n.o[j] = 1.0 / (portable_math::exp(-s) + 1.0);
        csv += row(++step, "forward",
                   {id(j), "", "", "", "", num(s), num(n.o[j]), "", "", "", "", ""});
    }
    for (int j = 12; j < 16; ++j) {
        n.err[j] = line.out_value(j - 12);
        csv +=
            row(++step, "targets", {id(j), "", "", "", "", "", "", num(n.err[j]), "", "", "", ""});
    }
    for (int j = 15; j >= 8; --j) {
        const double o = n.o[j];
        const bool output = j >= 12;
        const double t = n.err[j];
        if (output) {
            n.err[j] = (1.0 - o) * o * (t - o);
        } else {
            double s = 0.0;
            for (int m = 12; m < 16; ++m)
                s = s + n.err[m] * n.w[link_index(32, j, 8, 4, m, 12)];
            n.err[j] = (1.0 - o) * o * s;
        }
        csv +=
            row(++step, "error",
                {id(j), "", "", "", "", "", "", output ? num(t) : "", num(n.err[j]), "", "", ""});
        for (int k = output ? 8 : 0; k < (output ? 12 : 8); ++k) {
            const int l = output ? link_index(32, k, 8, 4, j, 12) : link_index(0, k, 0, 8, j, 8);
            const double before = n.w[l], previous = n.p[l];
            const double delta = n.o[k] * (n.rate[j] * n.err[j]);
            n.w[l] = (n.momentum[j] * n.p[l] + delta) + n.w[l];
            n.p[l] = delta;
            csv += row(++step, "update",
                       {id(j), std::to_string(n.link_id[l]), id(k), num(n.o[k]), num(before), "",
                        "", "", "", num(previous), num(delta), num(n.w[l])});
        }
    }
    return csv;
}

} // namespace

TEST(Lesson, LeavesTheNetworkAsTheLibrarysOwnLineDoes) {
    // Three ways from the same network: the library's four calls (which take
    // the compiled pass), its one call for a pattern that the trainer takes,
    // and the lesson's node operations one by one.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> library = studied_network();
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> trainer = copy_network(*library);
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> stepped = copy_network(*library);
    ASSERT_TRUE(trainer && stepped);
    ASSERT_TRUE(library->takes_compiled_pass());
    for (const auto& line : {the_line(), line_of({0, 0, 1, 1, 0, 0, 1, 1}, {1, 0, 0, 0})}) {
        library->set_inputs(*line);
        library->run(0);
        library->set_targets(*line);
        library->learn(0);
        trainer->learn_pattern(*line);
        const std::vector<LESSON_STEP> steps = learn_in_steps(*stepped, *line);
        EXPECT_EQ(steps.size(), 8u + 8u + 4u + 8u + 48u);
        expect_same_network(*library, *stepped);
        expect_same_network(*trainer, *stepped);
    }
}

TEST(Lesson, WorksheetIsTheFormulasBitForBit) {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> net = studied_network();
    const PLAIN_NETWORK plain = plain_copy(*net);
    const std::unique_ptr<PATTERN> line = the_line();
    const std::vector<LESSON_STEP> steps = learn_in_steps(*net, *line);

    // The header as the worksheet's readers are promised it.
    EXPECT_EQ(std::string(worksheet_csv_header),
              "step,phase,node,link,from,input,weight_before,sum,value,target,error_term,"
              "previous_change,change,weight_after\n");
    // The shortest text reads back as exactly the double, so equal rows are
    // equal bits.
    EXPECT_EQ(worksheet_csv(steps), worksheet_csv_header + plain_worksheet(plain, *line));

    // The sum the lesson adds up is the one the node transferred.
    for (const LESSON_STEP& s : steps)
        if (s.phase == lesson_phase::forward) {
            auto* node = dynamic_cast<BP_NODE*>(net->get_node(s.node));
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(same_bits(node->transfer(s.sum), s.value)) << "node " << s.node_id;
        }
}

TEST(Lesson, NeverChangesTheNetworkItWasMadeFrom) {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> bob = studied_network();
    const std::unique_ptr<GENERIC_BACKPROP_NETWORK> as_it_was = copy_network(*bob);
    const std::uint32_t generator = current_random_state();

    LESSON lesson(*bob);
    ASSERT_TRUE(lesson.ok());
    ASSERT_TRUE(lesson.study(*the_line(), 3));
    const std::string after_first = network_file_text(lesson.after());
    ASSERT_TRUE(lesson.study(*line_of({0, 1, 0, 1, 0, 1, 0, 1}, {0, 0, 1, 0}), 4));

    expect_same_network(*bob, *as_it_was);
    EXPECT_EQ(current_random_state(), generator);
    // The second line starts from the weights the first one reached.
    EXPECT_EQ(network_file_text(lesson.before()), after_first);
    EXPECT_EQ(lesson.position(), 4);
    EXPECT_EQ(lesson.lines_studied(), 2);
}

TEST(Lesson, EveryStateOfTheLineCanBeShownAgain) {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> net = studied_network();
    LESSON lesson(*net);
    ASSERT_TRUE(lesson.study(*the_line(), 0));
    const std::size_t count = lesson.steps().size();

    auto expect_state = [](const NETWORK_SNAPSHOT& shown, const NETWORK_SNAPSHOT& real) {
        ASSERT_EQ(shown.nodes.size(), real.nodes.size());
        ASSERT_EQ(shown.links.size(), real.links.size());
        for (std::size_t i = 0; i < real.nodes.size(); ++i) {
            EXPECT_TRUE(same_bits(shown.nodes[i].value, real.nodes[i].value)) << "node " << i;
            EXPECT_TRUE(same_bits(shown.nodes[i].error, real.nodes[i].error)) << "node " << i;
        }
        for (std::size_t l = 0; l < real.links.size(); ++l)
            EXPECT_TRUE(same_bits(shown.links[l].weight, real.links[l].weight)) << "link " << l;
    };
    expect_state(lesson.state_after(0), take_snapshot(lesson.before()));
    expect_state(lesson.state_after(count), take_snapshot(lesson.after()));

    // Halfway through the first error step: the output node has its target,
    // the last output node's error term is there, its first link changed.
    const std::size_t first_error = 8 + 8 + 4;
    const LESSON_STEP& error = lesson.steps()[first_error];
    const LESSON_STEP& update = lesson.steps()[first_error + 1];
    ASSERT_EQ(error.phase, lesson_phase::error);
    ASSERT_EQ(update.phase, lesson_phase::update);
    const NETWORK_SNAPSHOT before_error = lesson.state_after(first_error);
    const NETWORK_SNAPSHOT after_update = lesson.state_after(first_error + 2);
    EXPECT_TRUE(same_bits(before_error.nodes[error.node].error, error.target));
    EXPECT_TRUE(same_bits(after_update.nodes[error.node].error, error.error_term));
    EXPECT_TRUE(same_bits(before_error.links[update.link].weight, update.weight_before));
    EXPECT_TRUE(same_bits(after_update.links[update.link].weight, update.weight_after));
    EXPECT_EQ(update.from, 8) << "the first in link of an output node comes from node 8";
}

TEST(Worksheet, TextWritesTheArithmeticInTheLibrarysOrder) {
    LESSON_STEP forward;
    forward.phase = lesson_phase::forward;
    forward.node_id = 10;
    forward.terms = {{0.5, 1.0}, {-0.25, 0.1}};
    forward.sum = 0.475;
    forward.value = 0.6165;
    LESSON_STEP hidden = forward;
    hidden.phase = lesson_phase::error;
    hidden.terms = {{0.1, -0.5}};
    hidden.error_term = 1.0 / 3.0;
    LESSON_STEP output;
    output.phase = lesson_phase::error;
    output.output = true;
    output.node_id = 14;
    output.value = 0.8;
    output.target = 1.0;
    output.error_term = 0.032;
    LESSON_STEP update;
    update.phase = lesson_phase::update;
    update.output = true;
    update.node_id = 14;
    update.link_id = 40;
    update.from_id = 9;
    update.input = 0.5;
    update.rate = 0.25;
    update.error_term = 0.032;
    update.momentum = 0.9;
    update.previous_change = -0.1;
    update.change = 0.004;
    update.weight_before = 0.5;
    update.weight_after = 0.414;

    struct CASE {
        const LESSON_STEP& step;
        lesson_digits digits;
        std::string line;
    };
    const CASE cases[] = {
        {forward, lesson_digits::six,
         "Step 9 of 76: hidden node 10, forward: sum = 0.5 × 1 + (-0.25) × 0.1 = 0.475; "
         "value = 1 / (exp(-0.475) + 1) = 0.6165"},
        {hidden, lesson_digits::six,
         "Step 9 of 76: hidden node 10, error term: δ = (1 - o) × o × (δ_k × w_jk + ...) = "
         "(1 - 0.6165) × 0.6165 × (0.1 × (-0.5)) = 0.333333; the weights w_jk are the ones the "
         "later layer has just changed in this same learning step"},
        {hidden, lesson_digits::all,
         "Step 9 of 76: hidden node 10, error term: δ = (1 - o) × o × (δ_k × w_jk + ...) = "
         "(1 - 0.6165) × 0.6165 × (0.1 × (-0.5)) = 0.3333333333333333; the weights w_jk are "
         "the ones the later layer has just changed in this same learning step"},
        {output, lesson_digits::six,
         "Step 9 of 76: output node 14, error term: δ = (1 - o) × o × (t - o) = "
         "(1 - 0.8) × 0.8 × (1 - 0.8) = 0.032"},
        {update, lesson_digits::six,
         "Step 9 of 76: link 40 from node 9 to output node 14, weight update: "
         "Δ = o_i × (η × δ) = 0.5 × (0.25 × 0.032) = 0.004; "
         "w = (α × p + Δ) + w_old = (0.9 × (-0.1) + 0.004) + 0.5 = 0.414; p = Δ = 0.004"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(step_line(c.step, 9, 76, c.digits), c.line);
}
