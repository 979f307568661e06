/*
 * Walks Bob through a layout under a network's control and prints the steps as text, CSV or JSON.
 * run_walk() loads both files, places Bob, and hands each step from walk_bob_or_fail() to a
 * WALK_PRINTER, which prints it at once instead of collecting the walk. The printer needs begin(),
 * then the steps, then end(), since the JSON document is opened in the first and closed in the
 * last. walk_bob_or_fail() adapts the driver's loop to a command without windows.
 */
#include "lab/walk.h"

#include <nlohmann/json.hpp>

#include "environment/driver.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/columns.h"
#include "lab/lab.h"
#include "lab/output.h"

namespace lab {

namespace {

// The names must stay in the order in which csv_row() writes the values; nothing else ties the two
// together.
std::string csv_header() {
    std::string h = "step,x,y";
    for (const char* n : sensor_columns)
        h += std::string(",") + n;
    for (const char* n : output_columns)
        h += std::string(",") + n;
    return h + ",winner,new_x,new_y,bad\n";
}

// Sensors and outputs are written in full, not rounded as in text_line(), and the winner's name is
// left untranslated, so the rows do not change with the language.
std::string csv_row(const WALK_STEP& s) {
    std::string r = io::format("%lld,%d,%d", s.step, s.x, s.y);
    for (double v : s.sensors)
        r += "," + io::shortest(v);
    for (double v : s.outputs)
        r += "," + io::shortest(v);
    return r +
           io::format(",%s,%d,%d,%d\n", direction_names[s.winner], s.new_x, s.new_y, s.bad ? 1 : 0);
}

// The ordered type keeps the members as inserted; plain nlohmann::json would sort them by name. As
// in the CSV, bad is 1 or 0, not true or false.
nlohmann::ordered_json json_step(const WALK_STEP& s) {
    nlohmann::ordered_json j = {{"step", s.step}, {"x", s.x}, {"y", s.y}};
    for (int i = 0; i < 8; ++i)
        j[sensor_columns[i]] = s.sensors[i];
    for (int i = 0; i < 4; ++i)
        j[output_columns[i]] = s.outputs[i];
    j["winner"] = direction_names[s.winner];
    j["new_x"] = s.new_x;
    j["new_y"] = s.new_y;
    j["bad"] = s.bad ? 1 : 0;
    return j;
}

// "step 3: at 4,5, sensors N 0 NE 1 ..., outputs North 0.01234 ..., best West, moved to 3,5"
std::string text_line(const WALK_STEP& s) {
    // Only marked for translation here; the lookup happens at each use below.
    static const char* const labels[8] = {io::tr_noop("N"),  io::tr_noop("NE"), io::tr_noop("E"),
                                          io::tr_noop("SE"), io::tr_noop("S"),  io::tr_noop("SW"),
                                          io::tr_noop("W"),  io::tr_noop("NW")};
    std::string sensors, outputs;
    // Each piece brings its own leading space, which is why the sentences below have none between
    // "sensors" and %s.
    for (int i = 0; i < 8; ++i)
        sensors += io::format(" %s ", io::tr(labels[i])) + io::shortest(s.sensors[i]);
    for (int i = 0; i < 4; ++i)
        outputs += io::format(" %s %.5f", io::tr(direction_names[i]), s.outputs[i]);
    // Two whole sentences, so that a translation need not be pieced together. Both must take the
    // same arguments in the same order.
    return io::format(s.bad ? io::tr("step %lld: at %d,%d, sensors%s, outputs%s, best %s, bad move "
                                     "to %d,%d\n")
                            : io::tr("step %lld: at %d,%d, sensors%s, outputs%s, best %s, moved to "
                                     "%d,%d\n"),
                      s.step, s.x, s.y, sensors.c_str(), outputs.c_str(),
                      io::tr(direction_names[s.winner]), s.new_x, s.new_y);
}

// The steps as they come, then the end, in the chosen format. JSON is
// streamed too: the steps array is opened first and each step follows.
struct WALK_PRINTER {
    output_format format;
    // True until a step has been printed; it keeps the comma away from the first element of the
    // JSON array.
    bool first = true;

    // Text has no heading, so nothing is printed for it.
    void begin() {
        if (format == output_format::csv)
            print(csv_header());
        else if (format == output_format::json)
            print(io::verbatim("{\"steps\":["));
    }
    void step(const WALK_STEP& s) {
        if (format == output_format::csv)
            print(csv_row(s));
        else if (format == output_format::json)
            print((first ? "" : ",") + json_step(s).dump());
        else
            print(text_line(s));
        first = false;
    }
    // CSV ends with its last row and gets no summary, which would break the table.
    void end(const WALK_SUMMARY& w) {
        if (format == output_format::text) {
            print(walk_summary_text(w) + "\n");
        } else if (format == output_format::json) {
            // Dumped as an object of its own, then stripped of its opening brace:
            // {"bad_moves":1,"wall_hits":3,...} becomes ],"bad_moves":1,"wall_hits":3,...} and so
            // closes both the array and the object begin() opened. This holds for a walk without
            // steps as well.
            const nlohmann::ordered_json tail = {{"bad_moves", w.bad_moves},
                                                 {"wall_hits", static_cast<long long>(w.wall_hits)},
                                                 {"end", walk_end_name(w.end)}};
            // The tail's members after the array, in one object.
            print("]," + tail.dump().substr(1) + "\n");
        }
    }
};

} // namespace

std::string walk_summary_text(const WALK_SUMMARY& w) {
    // Only picks the plural form; the number shown is the grouped text. In English 1 gives "after
    // 1 step" and 12 gives "after 12 steps".
    const unsigned long n = static_cast<unsigned long>(w.steps);
    return io::format(
        w.end == walk_end::bad_move
            ? io::tr_plural("end: a bad move after %s step (bad moves %s, wall hits %s)",
                            "end: a bad move after %s steps (bad moves %s, wall hits %s)", n)
            : io::tr_plural("end: all steps made after %s step (bad moves %s, wall hits %s)",
                            "end: all steps made after %s steps (bad moves %s, wall hits %s)", n),
        io::grouped(w.steps).c_str(), io::grouped(w.bad_moves).c_str(),
        io::grouped(static_cast<long long>(w.wall_hits)).c_str());
}

WALK_SUMMARY walk_bob_or_fail(GENERIC_BACKPROP_NETWORK& network, GRID_WORLD& world,
                              long long max_steps,
                              const std::function<void(const WALK_STEP&)>& on_step) {
    // The leading :: names the driver's function outside this namespace. Where the driver would
    // show a box and wait for the user, fail() ends the command with the box's text.
    return ::walk_bob(network, world, max_steps, on_step,
                      [](const MESSAGE_BOX& box) { fail(exit_error, box.text); });
}

SUBCOMMAND add_walk(CLI::App& program) {
    auto o = std::make_shared<WALK_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "walk", io::tr("Let a network walk Bob through a layout, as Start Network does, with no "
                       "delay."));
    set_synopsis(s, io::verbatim("orve-lab walk NET.net LAYOUT.txt [--start X,Y] [--steps N] "
                                 "[--format text|json|csv]"));
    add_input(s, "NET.net", o->network_path, io::tr("the network file (8 inputs, 4 outputs)"))
        ->required();
    add_input(s, "LAYOUT.txt", o->layout_path, io::tr("the layout file"))->required();
    add_start_and_steps(s, o->start, o->steps, nullptr);
    add_format(s, o->format);
    return {s, [o] { return run_walk(*o); }};
}

// Everything that can refuse the input comes before begin(), so a bad file does not leave an
// opened JSON array on stdout.
int run_walk(const WALK_OPTIONS& options) {
    const std::unique_ptr<GENERIC_BACKPROP_NETWORK> network =
        load_network(options.network_path, true);
    const std::unique_ptr<GRID_WORLD> world = load_layout(options.layout_path);
    place_bob(*world, options.layout_path, options.start);

    WALK_PRINTER printer{options.format};
    printer.begin();
    // The callback refers to the printer, which must be the same object throughout because it
    // remembers whether a step has been printed.
    const WALK_SUMMARY summary = walk_bob_or_fail(*network, *world, options.steps,
                                                  [&](const WALK_STEP& s) { printer.step(s); });
    printer.end(summary);
    // A bad move has an exit code of its own, so a script can tell it from a completed walk
    // without reading the output.
    return summary.end == walk_end::bad_move ? exit_limit : exit_done;
}

} // namespace lab
