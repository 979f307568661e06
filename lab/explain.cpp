/*
 * Lets a network learn one chosen training line and prints the worksheet of that lesson.
 * add_explain ties the options to a shared block, and run_explain loads both files, picks the line
 * with line_at, learns it in steps and writes the changed network if a path was given. The network
 * on disk at NET.net is read, and the learning happens on the copy in memory.
 */
#include "lab/explain.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "learning/network_file.h"
#include "training/worksheet.h"

namespace lab {

namespace {

// A whole number from 0: a position in a training set.
std::optional<int> parse_position(const std::string& text) {
    // "0" is accepted and "-1" is not. The upper bound has to wait until the set is loaded, in
    // line_at.
    int value = 0;
    if (!io::parse_int(text, value) || value < 0)
        return std::nullopt;
    return value;
}

// The line at the position, or a usage failure that says which there are.
const PATTERN& line_at(const TRAINING_SET& set, const EXPLAIN_OPTIONS& options) {
    // With 5 lines, positions 0 to 4 pass and 5 fails. An empty set has its own message, because
    // the range would otherwise read "0 to -1".
    if (options.line >= set.count())
        fail(exit_usage,
             io::format(io::verbatim("--line %d: "), options.line) +
                 about(options.set_path,
                       set.count() == 0
                           ? std::string(io::tr("the training set is empty"))
                           : io::format(io::tr("the training set has %d lines (positions 0 to %d)"),
                                        set.count(), set.count() - 1)));
    return set.pattern_at(options.line);
}

} // namespace

SUBCOMMAND add_explain(CLI::App& program) {
    auto o = std::make_shared<EXPLAIN_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "explain", io::tr("Show every step of one training line's learning, with its numbers."));
    set_synopsis(
        s, io::verbatim(
               "orve-lab explain NET.net SET.trn --line N [--format csv|text] [-o AFTER.net]"));
    add_input(s, "NET.net", o->network_path, io::tr("the network file (8 inputs, 4 outputs)"))
        ->required();
    add_input(s, "SET.trn", o->set_path, io::tr("the training set file"))->required();
    add_checked(s, "--line", o->line, parse_position, position_range,
                io::tr("the line's position in the set, from 0 as the editor shows it"))
        ->type_name("N")
        ->required();
    // JSON is not offered, so run_explain can treat whatever is not text as CSV.
    add_format(s, o->format, {output_format::csv, output_format::text});
    add_output(s, "-o", o->after_path, io::tr("write the network after the line there"))
        ->type_name("AFTER.net");
    return {s, [o] { return run_explain(*o); }};
}

int run_explain(const EXPLAIN_OPTIONS& options) {
    const std::unique_ptr<GENERIC_BACKPROP_NETWORK> network =
        load_network(options.network_path, true);
    const std::unique_ptr<TRAINING_SET> set = load_training_set(options.set_path);
    const PATTERN& line = line_at(*set, options);
    // Opened before the learning, so that the output is set up ahead of the work.
    OUTPUT_FILE after_file(options.after_path);

    // Changes the network in place, so the file text below must be made after it to hold the new
    // weights.
    const std::vector<LESSON_STEP> steps = learn_in_steps(*network, line);
    after_file.write(network_file_text(*network));
    after_file.commit();
    print(options.format == output_format::text ? worksheet_text(steps, lesson_digits::six)
                                                : worksheet_csv(steps));
    return exit_done;
}

} // namespace lab
