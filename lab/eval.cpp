/*
 * Runs a training set through a network and reports, line by line, whether its answers are right.
 * add_eval ties the options to a shared block that run_eval later reads. run_eval loads both
 * files, turns each pattern into a result through evaluate, and counts the learned ones. The
 * results are then rendered as CSV, JSON or text into one string, which is printed at the end, so
 * a file that fails to load leaves no partial table.
 */
#include "lab/eval.h"

#include <nlohmann/json.hpp>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/columns.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "training/trainer.h"

namespace lab {

namespace {

struct EVAL_LINE {
    int line = 0; // from 1
    // Borrowed from the training set, which must outlive this result.
    const PATTERN* pattern = nullptr;
    double outputs[4] = {};
    bool learned = false;
};

const char* const target_names[4] = {"target_north", "target_south", "target_east", "target_west"};

// The outputs must be read after run, since they are the answer to the inputs set just before. One
// output outside the tolerance is enough for the line to count as not learned: three of four gives
// within == 3.
EVAL_LINE evaluate(GENERIC_BACKPROP_NETWORK& network, const PATTERN& p, int line,
                   double tolerance) {
    EVAL_LINE e;
    e.line = line;
    e.pattern = &p;
    network.set_inputs(p);
    network.run(0);
    int within = 0;
    for (int j = 0; j < 4; ++j) {
        e.outputs[j] = network.get_value(j);
        if (within_tolerance(e.outputs[j], p.out_value(j), tolerance))
            ++within;
    }
    e.learned = within == 4;
    return e;
}

std::string csv_header() {
    std::string h = "line";
    for (const char* n : sensor_columns)
        h += std::string(",") + n;
    for (const char* n : target_names)
        h += std::string(",") + n;
    for (const char* n : output_columns)
        h += std::string(",") + n;
    return h + io::verbatim(",learned\n");
}

std::string csv_row(const EVAL_LINE& e) {
    std::string r = std::to_string(e.line);
    for (int i = 0; i < 8; ++i)
        r += "," + io::shortest(e.pattern->in_value(i));
    for (int j = 0; j < 4; ++j)
        r += "," + io::shortest(e.pattern->out_value(j));
    for (double v : e.outputs)
        r += "," + io::shortest(v);
    return r + (e.learned ? ",1\n" : ",0\n");
}

nlohmann::ordered_json json_line(const EVAL_LINE& e) {
    // The ordered variant keeps keys as inserted, so the fields follow the CSV header's order
    // instead of the alphabet.
    nlohmann::ordered_json j = {{"line", e.line}};
    for (int i = 0; i < 8; ++i)
        j[sensor_columns[i]] = e.pattern->in_value(i);
    for (int k = 0; k < 4; ++k)
        j[target_names[k]] = e.pattern->out_value(k);
    for (int k = 0; k < 4; ++k)
        j[output_columns[k]] = e.outputs[k];
    j["learned"] = e.learned ? 1 : 0;
    return j;
}

// "line 2: inputs 1 0 0 0 0 0 0 1, targets 0 1 0 0, outputs 0.01 0.97 0.02 0.01: learned"
std::string text_line(const EVAL_LINE& e) {
    std::string inputs, targets, outputs;
    for (int i = 0; i < 8; ++i)
        inputs += " " + io::shortest(e.pattern->in_value(i));
    for (int j = 0; j < 4; ++j)
        targets += " " + io::shortest(e.pattern->out_value(j));
    // Rounded to five decimals for reading, while learned was decided on the full value: an output
    // near the tolerance's edge may look the other way here.
    for (double v : e.outputs)
        outputs += io::format(" %.5f", v);
    return io::format(e.learned ? io::tr("line %d: inputs%s, targets%s, outputs%s: learned\n")
                                : io::tr("line %d: inputs%s, targets%s, outputs%s: not learned\n"),
                      e.line, inputs.c_str(), targets.c_str(), outputs.c_str());
}

} // namespace

// CLI11 fills the fields during parsing, after this function has returned. The lambda's copy of
// the shared pointer keeps them alive until the run.
SUBCOMMAND add_eval(CLI::App& program) {
    auto o = std::make_shared<EVAL_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "eval", io::tr("Run every line of a training set through a network, without learning."));
    set_synopsis(
        s, io::verbatim("orve-lab eval NET.net SET.trn --tolerance T [--format text|json|csv]"));
    add_input(s, "NET.net", o->network_path, io::tr("the network file (8 inputs, 4 outputs)"))
        ->required();
    add_input(s, "SET.trn", o->set_path, io::tr("the training set file"))->required();
    add_positive(s, "--tolerance", o->tolerance, io::tr("the tolerance (> 0)"))
        ->type_name("T")
        ->required();
    add_format(s, o->format);
    return {s, [o] { return run_eval(*o); }};
}

int run_eval(const EVAL_OPTIONS& options) {
    // Passing true demands 8 inputs and 4 outputs, which the fixed loops above rely on.
    const std::unique_ptr<GENERIC_BACKPROP_NETWORK> network =
        load_network(options.network_path, true);
    const std::unique_ptr<TRAINING_SET> set = load_training_set(options.set_path);

    std::vector<EVAL_LINE> lines;
    int learned = 0;
    for (int i = 0; i < set->count(); ++i) {
        lines.push_back(evaluate(*network, set->pattern_at(i), i + 1, options.tolerance));
        learned += lines.back().learned ? 1 : 0;
    }

    std::string out;
    if (options.format == output_format::csv) {
        out = csv_header();
        for (const EVAL_LINE& e : lines)
            out += csv_row(e);
    } else if (options.format == output_format::json) {
        // An empty set gives an empty lines array with learned 0 and count 0.
        nlohmann::ordered_json doc = {{"lines", nlohmann::ordered_json::array()}};
        for (const EVAL_LINE& e : lines)
            doc["lines"].push_back(json_line(e));
        doc["learned"] = learned;
        doc["count"] = set->count();
        out = doc.dump() + "\n";
    } else {
        for (const EVAL_LINE& e : lines)
            out += text_line(e);
        out += io::format("%d/%d\n", learned, set->count());
    }
    print(out);
    return exit_done;
}

} // namespace lab
