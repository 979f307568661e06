#pragma once
// The network driver: lets the loaded network walk Bob through the grid
// world one step at a time, and the run loop behind the Start/Stop button
// that repeats those steps at the chosen pace.
//
// The driver knows no windows. It reaches the main window through
// DRIVER_HOST, which the window implements on top of its platform.

#include <cstdint>
#include <string>

#include "environment/grid_world.h"
#include "environment/menu_commands.h"
#include "environment/message_box.h"
#include "io/translate.h"

class GENERIC_BACKPROP_NETWORK;

// Direction codes: the network's output order.
constexpr int NORTH = 0; // y - 1
constexpr int SOUTH = 1; // y + 1
constexpr int EAST = 2;  // x + 1
constexpr int WEST = 3;  // x - 1

// The change of Bob's cell for each direction code, and its name.
constexpr int direction_dx[4] = {0, 0, 1, -1};
constexpr int direction_dy[4] = {-1, 1, 0, 0};
constexpr const char* direction_names[4] = {io::tr_noop("North"), io::tr_noop("South"),
                                            io::tr_noop("East"), io::tr_noop("West")};

// Start Network's refusal of a network that holds nan or an infinity; the
// box's detail names the first such number (learning/finite_check.h).
inline constexpr const char* not_finite_text =
    io::tr_noop("Can't run network because\nit holds a number that is not finite!");

// Menu commands grayed for the length of a run, in the order they are grayed
// and enabled again: the five a run has always locked, then Open Experiment.
constexpr int RUN_LOCKED_COMMANDS[] = {IDM_OPEN_NETWORK, IDM_OPEN_LAYOUT, IDM_SAVE_LAYOUT,
                                       IDM_CLEAR,        IDM_RESET,       IDM_OPEN_EXPERIMENT};

// One step that asked the network, as the driver tells its host.
struct STEP_RECORD {
    long long run = 0;  // the run it belongs to, counted from 1; 0 outside a run
    int x = 0, y = 0;   // the cell the step began on
    int best = 0;       // the strongest output: the move tried
    bool moved = false; // false: the move was refused (a bad move)
};

// What the driver needs of the main window. Every call comes on the
// user-interface thread, from the driver's own operations; none is made
// while another is still running, except that pump_one_message may dispatch
// handlers that call back into the driver (start_stop, toggle_speed) or
// change the world (painting, the size spinners). Those are the only
// re-entries the driver expects.
class DRIVER_HOST {
public:
    virtual ~DRIVER_HOST() = default;

    // Milliseconds since some fixed moment, wrapping around at 2^32. Only
    // differences are used, taken unsigned.
    virtual std::uint32_t tick_count() = 0;

    // Handles at most one pending user-interface message: takes it from the
    // queue, translates keystrokes and dispatches it (a quit message taken
    // this way is dropped). With max_wait_ms 0 it never waits. Otherwise,
    // when nothing is pending, it sleeps until a message arrives or
    // max_wait_ms have passed, whichever comes first, and then handles at
    // most one. It must not spin while it waits. It may return early at any
    // time: the run loop checks the clock again and asks for the rest.
    virtual void pump_one_message(std::uint32_t max_wait_ms) = 0;

    // The grid view's redraw: draws the world and, while the grid is shown,
    // refreshes Bob's position, the sensor box, bad moves and wall hits.
    // While the grid is hidden it writes nothing.
    virtual void draw_grid() = 0;

    // Texts of the outputs box (control 1040), the status box (1041), the
    // sensor box (1042), the Start/Stop button (1022) and the speed button
    // (1046). The texts use "\r\n" line breaks.
    virtual void set_outputs_text(const std::string& text) = 0;
    virtual void set_status_text(const std::string& text) = 0;
    virtual void set_sensor_text(const std::string& text) = 0;
    virtual void set_start_button_text(const std::string& text) = 0;
    virtual void set_speed_button_text(const std::string& text) = 0;

    // Grays (false) or enables (true) a menu command by its id; a grayed
    // command sends nothing.
    virtual void enable_command(int command_id, bool enabled) = 0;

    // A modal message box; returns when the user has closed it. Its texts use
    // "\n" line breaks.
    virtual void message_box(const MESSAGE_BOX& box) = 0;

    // The network that drives Bob now: the window's loaded network (8 inputs,
    // 4 outputs), or nullptr when none is loaded. Asked afresh at every step,
    // because a handler run inside pump_one_message (the trainer) may replace
    // it; the driver never keeps the pointer beyond one step.
    virtual GENERIC_BACKPROP_NETWORK* network() = 0;

    // After every step that asked the network, once the move is made or
    // refused; the network's nodes still hold what this step computed. The
    // default does nothing.
    virtual void step_taken(const STEP_RECORD& /*step*/,
                            const GENERIC_BACKPROP_NETWORK& /*network*/) {}

    // A run has begun (true: the five commands are grayed, running() holds)
    // or is over (false: they are enabled again). The default does nothing.
    virtual void run_changed(bool /*running*/) {}
};

// The only networks that can drive Bob: 8 inputs (his sensors) and 4
// outputs (the directions).
constexpr int driver_inputs = 8;
constexpr int driver_outputs = 4;
bool can_drive_bob(const GENERIC_BACKPROP_NETWORK& network);

// "North", "South", "East" or "West"; empty for any other code.
const char* direction_name(int direction);

// One move of Bob by the rules every move follows, whoever makes it (the
// network's step or the user driving him): a move off the current grid, or
// into a cell whose code is not 0, is refused; otherwise Bob leaves his cell
// empty and takes the starting point code with him.
enum class move_verdict {
    accepted,
    off_grid,    // the target lies beyond the edge of the current grid
    blocked,     // the target cell holds a wall (or any other nonzero code)
    no_direction // the code is not 0 to 3 (or, when driving, Bob is not on the board)
};
struct MOVE {
    int from_x = -1, from_y = -1; // Bob's cell
    int to_x = -1, to_y = -1;     // where the move goes
    move_verdict verdict = move_verdict::no_direction;
};
MOVE plan_move(const GRID_WORLD& world, int direction);
// Makes an accepted move: Bob leaves his cell empty and takes the starting
// point code to the move's target. The counters are not touched.
void carry_bob(GRID_WORLD& world, const MOVE& move);

// A move the user drove: the verdict and the eight sensors Bob read on the
// cell he stood on before it.
struct DRIVEN_MOVE {
    MOVE move;
    int direction = -1;
    double sensors[GRID_WORLD::SENSOR_COUNT] = {};
};

// The index of the strongest of four outputs. A tie goes to the later
// index, and so does any comparison with a NaN.
int best_output(const double outputs[4]);

// The info texts that the grid view's draw_grid writes while the grid is
// shown: Bob's label (control 1045), bad moves (1043) and wall hits (1044).
// The sensor box takes GRID_WORLD::sensor_text() after read_sensors.
std::string bob_position_text(const GRID_WORLD& world); // "Bob's Pos: 03,04"
std::string bad_moves_text(const GRID_WORLD& world);    // "Bad Moves: 2"
std::string wall_hits_text(const GRID_WORLD& world);    // "Wall Hits: 5"

// How a walk (one run of the loop) ended, and what it did.
enum class walk_end {
    bad_move, // a move was refused
    steps     // stopped without a bad move: a step limit, or Stop pressed
};
// "bad_move" or "steps", the word orve-lab and the experiment file use.
const char* walk_end_name(walk_end end);

struct WALK_SUMMARY {
    long long steps = 0;
    walk_end end = walk_end::steps;
    // The walk's own: the counters as they rose during it.
    int bad_moves = 0;
    double wall_hits = 0.0;

    bool operator==(const WALK_SUMMARY&) const = default;
};

class DRIVER {
public:
    static constexpr int SLOW_DELAY = 400; // milliseconds; the initial pace
    static constexpr int FAST_DELAY = 100;

    DRIVER(GRID_WORLD& world, DRIVER_HOST& host);
    DRIVER(const DRIVER&) = delete;
    DRIVER& operator=(const DRIVER&) = delete;

    // One step: reads the sensors (their text goes to the sensor box), runs
    // the network on them, shows its outputs and tries the move of the best
    // one. 1 when Bob moved, 0 when the move was refused, -1 when Bob is off
    // the board (the network is not asked). Without a network it returns 0
    // after reading the sensors and shows nothing else.
    int step();

    // Moves Bob one cell in direction d. A move off the current grid or into
    // a nonzero cell is refused: the status box says so, bad moves rises by
    // one, Bob stays, result 0. Otherwise the status box shows the old and
    // new cell, wall hits rises by the orthogonal sensors (N, E, S, W) that
    // read exactly 1.0, Bob takes the starting point code with him and the
    // result is 1. A code outside 0..3 changes nothing and gives 0.
    int move_bob(int direction);

    // A move the user drives (an arrow key on the grid): reads the sensors
    // into the sensor box as a step does and moves Bob one cell by the rules
    // of plan_move. An accepted move shows the old and new cell in the status
    // box, as a step's does; a refused one says which move and why (wall or
    // edge) and Bob stays. Neither changes bad moves, wall hits or the moved
    // flag: they belong to network runs. Not during a run (no_direction).
    DRIVEN_MOVE drive(int direction);

    // The Start/Stop button (control 1022). During a run (this is then
    // reached from inside pump_one_message) it only asks the run to stop and
    // returns. Otherwise it checks for a network and for Bob, grays the five
    // commands and runs steps until a move is refused or a stop is asked,
    // showing each step's result once more than the step delay has passed
    // since it began; then it redraws, enables the commands and returns.
    void start_stop();

    // The speed button (control 1046): toggles the step delay between 400
    // and 100 ms; its caption names the change the next press makes. Works
    // during a run, from the next wait on.
    void toggle_speed();

    bool running() const { return running_; }
    bool stop_requested() const { return stop_request_; }
    bool moved() const { return moved_; }
    int step_delay() const { return step_delay_; }
    // The network's outputs of the last step, in direction order.
    double output(int index) const { return outputs_[index]; }
    // Runs started so far; the current or last run's number.
    long long runs() const { return runs_; }

private:
    // The status box's text for an accepted move.
    void show_move(const MOVE& move);

    GRID_WORLD& world_;
    DRIVER_HOST& host_;
    int step_delay_ = SLOW_DELAY;
    bool running_ = false;
    bool stop_request_ = false;
    bool moved_ = false;
    long long runs_ = 0;
    double outputs_[4] = {};
};
