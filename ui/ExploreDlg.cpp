/*
 * Turns the dialog's fields into one exploration run at a time and shows its progress. Pressing
 * Explore checks the world and the fields, builds a new network and calls explore(), which returns
 * only when the run is over; until then its hooks feed the chart, the summary line and the path
 * watcher, and pump messages so that the button can be pressed again. That second press enters
 * explore_or_stop while the first call is still on the stack. The finished network waits in
 * explored_ until it is taken or the dialog is opened again.
 */
#include "ui/ExploreDlg.h"

#include "environment/driver.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "platform/application.h"
#include "platform/prompter.h"
#include "training/trainer.h"
#include "ui/resource.h"

using namespace platform;

const DIALOG_TEMPLATE explore_template{
    IDD_EXPLORE,
    io::tr_noop("Let Bob Explore"),
    340,
    284,
    {{IDC_EXPLORE_EPISODES_LABEL, LABEL_RIGHT, io::tr_noop("Episodes:"), 7, 11, 70, 8},
     {IDC_EXPLORE_EPISODES, EDIT, "", 80, 7, 40, 14, CENTERED},
     {IDC_EXPLORE_STEPS_LABEL, LABEL_RIGHT, io::tr_noop("Steps per Episode:"), 7, 28, 70, 8},
     {IDC_EXPLORE_STEPS, EDIT, "", 80, 24, 40, 14, CENTERED},
     {IDC_EXPLORE_FROM_LABEL, LABEL_RIGHT, io::tr_noop("Exploration from:"), 7, 45, 70, 8},
     {IDC_EXPLORE_FROM, EDIT, "", 80, 41, 40, 14, CENTERED},
     {IDC_EXPLORE_TO_LABEL, LABEL_RIGHT, io::tr_noop("to:"), 122, 45, 12, 8},
     {IDC_EXPLORE_TO, EDIT, "", 137, 41, 40, 14, CENTERED},
     {IDC_EXPLORE_DISCOUNT_LABEL, LABEL_RIGHT, io::tr_noop("Discount:"), 200, 11, 80, 8},
     {IDC_EXPLORE_DISCOUNT, EDIT, "", 283, 7, 50, 14, CENTERED},
     {IDC_EXPLORE_RATE_LABEL, LABEL_RIGHT, io::tr_noop("Learning Rate:"), 200, 28, 80, 8},
     {IDC_EXPLORE_RATE, EDIT, "", 283, 24, 50, 14, CENTERED},
     {IDC_EXPLORE_MOMENTUM_LABEL, LABEL_RIGHT, io::tr_noop("Momentum Term:"), 200, 45, 80, 8},
     {IDC_EXPLORE_MOMENTUM, EDIT, "", 283, 41, 50, 14, CENTERED},
     {IDC_EXPLORE_SEED_LABEL, LABEL_RIGHT, io::tr_noop("Seed:"), 200, 62, 80, 8},
     {IDC_EXPLORE_SEED, EDIT, "", 283, 58, 50, 14, CENTERED},
     {IDC_EXPLORE_BLANK_HINT, LABEL_RIGHT, io::tr_noop("Leave blank for none."), 200, 75, 133, 8},
     {IDC_EXPLORE_RUN, BUTTON, io::tr_noop("Explore"), 31, 62, 60, 14},
     {IDC_EXPLORE_CLOSE, DEFAULT_BUTTON, io::tr_noop("Close"), 100, 62, 50, 14},
     {IDC_EXPLORE_CHART, CHART, "", 7, 88, 326, 168},
     {IDC_EXPLORE_SUMMARY, LABEL, "", 7, 260, 326, 18}}};

namespace {

// The dialog's own words.
const char* const explore_text = io::tr_noop("Explore");
const char* const stop_text = io::tr_noop("Stop");
const char* const not_on_board_text =
    io::tr_noop("Bob is not on the board: place a starting point first.");

// "Every episode starts on Bob's cell, 01,01."
std::string start_text(const GRID_WORLD& world) {
    return io::format(io::tr("Every episode starts on Bob's cell, %02d,%02d."), world.bob_x(),
                      world.bob_y());
}

// "Discount must be a number from 0 to 1."
std::string field_refusal(const char* field, const char* range, bool blank_allowed) {
    // The field name arrives translated already, the range does not: callers pass io::tr(...) for
    // the one and the bare range constant for the other. The two outcomes are whole sentences, so
    // that each can be translated as one.
    return io::format(blank_allowed ? io::tr("%s must be %s, or blank for none.")
                                    : io::tr("%s must be %s."),
                      field, io::tr(range));
}

// A run's legend entry: its values, on three short lines.
std::string run_name(const EXPLORATION_PARAMETERS& p) {
    // A run without a seed says so, since its legend entry alone tells it from a seeded run with
    // the same values.
    const std::string seed =
        p.seed ? io::format(io::tr("seed %u"), static_cast<unsigned>(*p.seed)) : io::tr("no seed");
    return io::format(io::tr("rate %s, momentum %s\ndiscount %s, %s\nexploring %s to %s"),
                      io::shortest(p.learning_rate).c_str(), io::shortest(p.momentum).c_str(),
                      io::shortest(p.discount).c_str(), seed.c_str(),
                      io::shortest(p.epsilon_from).c_str(), io::shortest(p.epsilon_to).c_str());
}

} // namespace

ExploreDlg::ExploreDlg(DIALOG* parent)
    : RUN_DIALOG(explore_template, parent), chart_(*this, IDC_EXPLORE_CHART) {}

ExploreDlg::~ExploreDlg() {
    // The window goes while chart_, watcher_ and path_ still exist; by the time the base class
    // destructor runs, these members have been destroyed.
    destroy_window();
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> ExploreDlg::take_explored_network() {
    return std::move(explored_);
}

void ExploreDlg::on_init_dialog() {
    // Beside the main window, so that Bob's path can be watched.
    if (parent())
        place_beside(*parent(), IDC_GRID_PICTURE);
    // One dialog object serves many openings, so each starts afresh: a network left from the
    // opening before is dropped here if nobody took it.
    running_ = false;
    explored_.reset();
    chart_.clear();
    // The values shown are those a default-constructed parameter set carries, so a changed default
    // in that struct reaches the fields by itself.
    const EXPLORATION_PARAMETERS d;
    set_text(IDC_EXPLORE_EPISODES, std::to_string(d.episodes));
    set_text(IDC_EXPLORE_STEPS, std::to_string(d.steps));
    set_text(IDC_EXPLORE_FROM, io::shortest(d.epsilon_from));
    set_text(IDC_EXPLORE_TO, io::shortest(d.epsilon_to));
    set_text(IDC_EXPLORE_DISCOUNT, io::shortest(d.discount));
    set_text(IDC_EXPLORE_RATE, io::shortest(d.learning_rate));
    set_text(IDC_EXPLORE_MOMENTUM, io::shortest(d.momentum));
    set_text(IDC_EXPLORE_SEED, "");
    set_chart_axes(IDC_EXPLORE_CHART, {io::tr("episode")},
                   {io::tr("steps survived"), false, 0.0, 0.0, true},
                   {io::tr("cells visited (pale lines)"), false, 0.0, 0.0, true});
    show_start();
}

void ExploreDlg::show_start() {
    // Without a world, or with Bob off the board, the summary line tells the user what is missing
    // instead of where episodes start.
    const bool on_board = world_ && world_->bob_on_board();
    set_text(IDC_EXPLORE_SUMMARY, on_board ? start_text(*world_) : io::tr(not_on_board_text));
}

void ExploreDlg::on_command(int id) {
    if (id == IDC_EXPLORE_RUN)
        explore_or_stop();
    else if (id == IDC_EXPLORE_CLOSE)
        close(ID_OK);
}

bool ExploreDlg::take_fields(EXPLORATION_PARAMETERS& p) {
    bool ok = true;
    // Reads one field with the parser given for it. The first refusal clears ok, which turns the
    // remaining calls into no-ops: the user gets one message, and the focus stays in the first
    // wrong field. Fields taken before it have already been written to p, so the caller must not
    // use p after a false result.
    const auto take = [&](int box, const char* field, const char* range, auto parse, auto& value) {
        if (!ok)
            return;
        const auto read = parse(text(box));
        if (read) {
            value = *read;
            return;
        }
        platform::message_box(field_refusal(field, range, false), io::tr("OOPS!"),
                              ICON_EXCLAMATION);
        set_focus(box);
        ok = false;
    };
    take(IDC_EXPLORE_EPISODES, io::tr("Episodes"), positive_whole_range, parse_positive_whole,
         p.episodes);
    take(IDC_EXPLORE_STEPS, io::tr("Steps per Episode"), positive_whole_range, parse_positive_whole,
         p.steps);
    take(IDC_EXPLORE_FROM, io::tr("Exploration from"), fraction_range, parse_fraction,
         p.epsilon_from);
    take(IDC_EXPLORE_TO, io::tr("Exploration to"), fraction_range, parse_fraction, p.epsilon_to);
    take(IDC_EXPLORE_DISCOUNT, io::tr("Discount"), fraction_range, parse_fraction, p.discount);
    take(IDC_EXPLORE_RATE, io::tr("Learning Rate"), positive_range, parse_positive,
         p.learning_rate);
    take(IDC_EXPLORE_MOMENTUM, io::tr("Momentum Term"), momentum_range, parse_momentum, p.momentum);
    if (!ok)
        return false;
    const std::string seed = text(IDC_EXPLORE_SEED);
    // A blank seed leaves p.seed as it came. Otherwise the parsed result is stored and tested in
    // one expression, and an empty result is refused.
    if (!is_blank(seed) && !(p.seed = parse_seed(seed))) {
        platform::message_box(field_refusal(io::tr("Seed"), seed_range, true), io::tr("OOPS!"),
                              ICON_EXCLAMATION);
        set_focus(IDC_EXPLORE_SEED);
        return false;
    }
    return true;
}

void ExploreDlg::on_step(const EXPLORATION_STEP& step, const GRID_WORLD& episode) {
    // Step 0 opens a new episode, so the old path is replaced by the starting cell. After that
    // only accepted moves add a cell: from 1,1 an accepted move to 2,1 and then a refused one
    // leave the path 1,1 and 2,1.
    if (step.step == 0)
        path_.assign(1, {step.x, step.y});
    if (step.planned.verdict == move_verdict::accepted)
        path_.push_back({step.planned.to_x, step.planned.to_y});
    const std::uint32_t now = tick_count();
    // The period is 1000 / 30 + 1 = 34 ms. If the last picture was at 4294967290 and the counter
    // now reads 30, the difference is 36, so the path is shown although now is the smaller number.
    if (watcher_ && now - path_shown_at_ >= path_period_ms) { // unsigned: the counter wraps
        watcher_(&episode, path_);
        path_shown_at_ = now;
    }
}

void ExploreDlg::explore_or_stop() {
    // This must come before all else: during a run the same button means Stop, and going on would
    // start a second run inside the first.
    if (stop_if_running())
        return;
    if (!world_ || !world_->bob_on_board()) {
        platform::message_box(io::tr(not_on_board_text), io::tr("ERROR!"), ICON_EXCLAMATION);
        return;
    }
    EXPLORATION_PARAMETERS parameters;
    if (!take_fields(parameters))
        return;

    set_text(IDC_EXPLORE_RUN, io::tr(stop_text));
    show_start();
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network = new_exploration_network(parameters);
    chart_.start_run(run_name(parameters));
    running_ = true;
    // Set back by one full period, so that the very first step is shown without waiting;
    // progress_shown_at below gets the same treatment for the first episode.
    path_shown_at_ = tick_count() - path_period_ms;

    EXPLORATION_HOOKS hooks;
    hooks.step = [this](const EXPLORATION_STEP& s, const GRID_WORLD& w) { on_step(s, w); };
    std::uint32_t progress_shown_at = tick_count() - progress_period_ms;
    // Captures local variables by reference, which holds because explore() is done with the hook
    // before this function returns.
    hooks.episode = [&](const EPISODE_REPORT& r, GENERIC_BACKPROP_NETWORK&) {
        // Episodes count from 0 in the report and from 1 on the chart.
        chart_.add_point(r.episode + 1, r.steps, r.cells);
        const std::uint32_t now = tick_count();
        if (now - progress_shown_at >= progress_period_ms) { // unsigned: the counter wraps
            set_text(IDC_EXPLORE_SUMMARY, episode_progress_text(r, parameters.episodes));
            progress_shown_at = now;
        }
    };
    hooks.idle = [] { pump_messages(); };
    const EXPLORATION_OUTCOME outcome = explore(*network, *world_, parameters, running_, hooks);
    // A null world with an empty path tells the watcher that no episode is in progress any more.
    if (watcher_)
        watcher_(nullptr, {});
    set_text(IDC_EXPLORE_SUMMARY, exploration_summary(outcome));
    // The earlier run's network, if any, goes now.
    explored_ = std::move(network);
    set_text(IDC_EXPLORE_RUN, io::tr(explore_text));
}
