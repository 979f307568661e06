#include "environment/driver.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "learning/backprop.h"
#include "learning/finite_check.h"
#include "training/pattern.h"

bool can_drive_bob(const GENERIC_BACKPROP_NETWORK& network) {
    return network.layer_size(0) == driver_inputs &&
           network.layer_size(network.layer_count() - 1) == driver_outputs;
}

int best_output(const double outputs[4]) {
    // Written as "not greater" so that a NaN on either side moves on to the
    // later index, as a tie does.
    int c = outputs[0] > outputs[1] ? 0 : 1;
    if (!(outputs[c] > outputs[2]))
        c = 2;
    if (!(outputs[c] > outputs[3]))
        c = 3;
    return c;
}

const char* walk_end_name(walk_end end) {
    return end == walk_end::bad_move ? "bad_move" : "steps";
}

const char* direction_name(int direction) {
    static const char* const names[4] = {io::tr_noop("North"), io::tr_noop("South"),
                                         io::tr_noop("East"), io::tr_noop("West")};
    return direction >= 0 && direction < 4 ? names[direction] : "";
}

MOVE plan_move(const GRID_WORLD& world, int direction) {
    MOVE move;
    move.from_x = world.bob_x();
    move.from_y = world.bob_y();
    if (direction < 0 || direction > 3)
        return move;
    // Bob off the board (-1, -1) has every target beyond the edge.
    move.to_x = move.from_x + direction_dx[direction];
    move.to_y = move.from_y + direction_dy[direction];
    const int n = world.grid_size();
    if (move.to_x < 0 || move.to_y < 0 || move.to_x >= n || move.to_y >= n)
        move.verdict = move_verdict::off_grid;
    else if (world.cell(move.to_x, move.to_y) != EMPTY_SPACE)
        move.verdict = move_verdict::blocked; // a wall, a stray starting point, any other code
    else
        move.verdict = move_verdict::accepted;
    return move;
}

void carry_bob(GRID_WORLD& world, const MOVE& move) {
    world.store_cell(move.from_x, move.from_y, EMPTY_SPACE);
    world.store_cell(move.to_x, move.to_y, STARTING_POINT);
    world.set_bob(move.to_x, move.to_y);
}

std::string bob_position_text(const GRID_WORLD& world) {
    return io::format(io::tr("Bob's Pos: %02d,%02d"), world.bob_x(), world.bob_y());
}

std::string bad_moves_text(const GRID_WORLD& world) {
    return io::format(io::tr("Bad Moves: %d"), world.bad_moves());
}

std::string wall_hits_text(const GRID_WORLD& world) {
    return io::format(io::tr("Wall Hits: %.0f"), world.wall_hits());
}

DRIVER::DRIVER(GRID_WORLD& world, DRIVER_HOST& host) : world_(world), host_(host) {}

int DRIVER::step() {
    const bool on_board = world_.read_sensors();
    host_.set_sensor_text(world_.sensor_text());
    if (!on_board)
        return -1;

    // Asked now, not at the start of the run: the trainer may have handed
    // over a new network since the last step, and the old one is gone.
    GENERIC_BACKPROP_NETWORK* network = host_.network();
    if (!network)
        return 0;

    const double no_outputs[4] = {};
    const PATTERN pattern(GRID_WORLD::SENSOR_COUNT, 4, 0, world_.sensor_values(), no_outputs);
    network->set_inputs(pattern);
    network->run(0);
    for (int i = 0; i < 4; ++i)
        outputs_[i] = network->get_value(i);

    const int best = best_output(outputs_);
    host_.set_outputs_text(
        io::format(io::tr("Prev. Outputs:\r\nNorth = %02.5f\r\nSouth = %02.5f\r\n"
                          "East = %02.5f\r\nWest = %02.5f\r\n( %d is best! )"),
                   outputs_[0], outputs_[1], outputs_[2], outputs_[3], best));
    STEP_RECORD record{running_ ? runs_ : 0, world_.bob_x(), world_.bob_y(), best, false};
    const int moved = move_bob(best);
    record.moved = moved == 1;
    host_.step_taken(record, *network);
    return moved;
}

int DRIVER::move_bob(int direction) {
    if (direction < 0 || direction > 3)
        return 0;
    const MOVE move = plan_move(world_, direction);
    if (move.verdict != move_verdict::accepted) {
        host_.set_status_text(io::format(
            io::tr("The neural network has attempted\r\nto make a bad move.\r\n\r\n"
                   "Network operation has been terminated.\r\n(Attempted move to: %d,%d)"),
            move.to_x, move.to_y));
        world_.add_bad_move();
        return 0;
    }

    show_move(move);
    // The sensors were read at the start of this step: they describe the
    // cell Bob leaves.
    int hits = 0;
    for (int sensor : {SENSOR_N, SENSOR_E, SENSOR_S, SENSOR_W})
        if (world_.sensor_value(sensor) == 1.0)
            ++hits;
    world_.add_wall_hits(hits);
    moved_ = true;
    carry_bob(world_, move);
    return 1;
}

void DRIVER::show_move(const MOVE& move) {
    host_.set_status_text(io::format(io::tr("OldX = %d, OldY = %d\r\nNewX = %d, NewY = %d!"),
                                     move.from_x, move.from_y, move.to_x, move.to_y));
}

DRIVEN_MOVE DRIVER::drive(int direction) {
    DRIVEN_MOVE driven;
    driven.direction = direction;
    if (running_)
        return driven;
    const bool on_board = world_.read_sensors();
    host_.set_sensor_text(world_.sensor_text());
    if (!on_board) {
        host_.set_status_text(io::tr("Bob is not on the board:\r\nplace a starting point first."));
        return driven;
    }
    for (int i = 0; i < GRID_WORLD::SENSOR_COUNT; ++i)
        driven.sensors[i] = world_.sensor_value(i);
    driven.move = plan_move(world_, direction);
    switch (driven.move.verdict) {
    case move_verdict::accepted:
        show_move(driven.move);
        carry_bob(world_, driven.move);
        break;
    case move_verdict::off_grid:
    case move_verdict::blocked:
        host_.set_status_text(io::format(
            io::tr("Move %s refused:\r\n%s is in the way.\r\n(Attempted move to: %d,%d)"),
            io::tr(direction_name(direction)),
            driven.move.verdict == move_verdict::blocked ? io::tr("a wall")
                                                         : io::tr("the edge of the grid"),
            driven.move.to_x, driven.move.to_y));
        break;
    case move_verdict::no_direction:
        break;
    }
    return driven;
}

void DRIVER::start_stop() {
    if (running_) {
        // Reached from inside the loop's own pump_one_message below.
        stop_request_ = true;
        return;
    }
    if (!host_.network()) {
        host_.message_box({io::tr("Can't run network because\nthe network is NOT loaded!"),
                           io::tr("ERROR!"), message_icon::exclamation});
        return;
    }
    // A diverged network's outputs are nan: no move could be chosen from them.
    if (const std::optional<std::string> why = non_finite_number(*host_.network())) {
        host_.message_box(
            {io::tr(not_finite_text), io::tr("ERROR!"), message_icon::exclamation, *why});
        return;
    }
    if (!world_.bob_on_board()) {
        host_.set_start_button_text(io::tr("MONKEY BOY!!"));
        host_.message_box({io::tr("Bob is not on the board!\nThus you cannot run the network!"),
                           io::tr("ERROR!"), message_icon::exclamation});
        host_.set_start_button_text(io::tr("Start Network"));
        return;
    }

    for (int id : RUN_LOCKED_COMMANDS)
        host_.enable_command(id, false);
    int result = 1;
    stop_request_ = false;
    running_ = true;
    ++runs_;
    moved_ = false;
    host_.run_changed(true);
    host_.set_start_button_text(io::tr("Stop Network"));
    std::uint32_t t0 = host_.tick_count();

    // A step's result is drawn once more than the step delay has passed
    // since the step began; until then the host sleeps in its event loop
    // (an event, such as a click on Stop, wakes it early). The delay is read
    // afresh every turn, so the speed button acts from the next wait on.
    const auto time_left = [&]() -> std::uint32_t {
        const std::uint32_t elapsed = host_.tick_count() - t0;
        const auto delay = static_cast<std::uint32_t>(step_delay_);
        return elapsed > delay ? 0 : delay - elapsed + 1;
    };
    while (result != 0 && !stop_request_) {
        std::uint32_t wait = 0;
        if (moved_) {
            wait = time_left();
            if (wait == 0) {
                host_.draw_grid();
                moved_ = false;
            }
        } else {
            t0 = host_.tick_count();
            result = step();
            if (moved_)
                wait = time_left();
            else if (result < 0)
                // Bob off the board (Clear and Reset are grayed, so only a
                // host could bring this about): retry at the step pace
                // instead of spinning.
                wait = static_cast<std::uint32_t>(step_delay_);
        }
        host_.pump_one_message(wait);
    }

    host_.draw_grid();
    for (int id : RUN_LOCKED_COMMANDS)
        host_.enable_command(id, true);
    host_.set_start_button_text(io::tr("Start Network"));
    running_ = false;
    host_.run_changed(false);
}

void DRIVER::toggle_speed() {
    if (step_delay_ == FAST_DELAY) {
        host_.set_speed_button_text(io::tr("Faster!"));
        step_delay_ = SLOW_DELAY;
    } else {
        host_.set_speed_button_text(io::tr("Slower!"));
        step_delay_ = FAST_DELAY;
    }
}
