#pragma once
// The example mazes: each a layout file whose starting point is Bob's start
// and a training set that teaches a network to walk it, installed under
// share/orve/examples beside the program's bin folder.

#include <optional>
#include <span>
#include <string>

#include "environment/grid_world.h"
#include "io/translate.h"
#include "training/trainer.h"

struct EXAMPLE {
    const char* menu_text; // the item in Grid -> Open Example, with its mnemonic
    const char* file;      // <file>.txt is the layout, <file>.trn the training set
};

// The examples, in the order of the menu.
inline constexpr EXAMPLE example_table[] = {
    {io::tr_noop("&Corridor"), "corridor"},     {io::tr_noop("&Room with a Pillar"), "pillar"},
    {io::tr_noop("&Spiral"), "spiral"},         {io::tr_noop("&Dead Ends"), "dead_ends"},
    {io::tr_noop("&First Maze"), "first_maze"},
};
inline std::span<const EXAMPLE> examples() {
    return example_table;
}

// The examples' folder for a program started from `program_folder`: the
// installed share/orve/examples (../share/orve/examples from bin), else the
// build tree's copy beside the program; none when neither exists.
std::optional<std::string> find_examples_folder(const std::string& program_folder);

std::string example_layout_path(const std::string& folder, const EXAMPLE& example);
std::string example_training_path(const std::string& folder, const EXAMPLE& example);
// <file>.orvx: the example as an experiment, made at build time.
std::string example_experiment_path(const std::string& folder, const EXAMPLE& example);

// The README's parameters that teach every example, with seed 1 (no stop
// rule), and the walk its network makes without a bad move.
inline TRAINING_PARAMETERS example_parameters() {
    TRAINING_PARAMETERS p;
    p.learning_rate = 0.25;
    p.momentum = 0.9;
    p.tolerance = 0.05;
    p.seed = 1;
    return p;
}
inline constexpr long long example_walk_steps = 200;

// Puts Bob on the layout's starting point: the first cell of the current
// grid, row by row, that holds the starting point code (the cell is emptied
// and painted with the starting point, so any other one in the grid goes).
// False, with Bob where he was, when the grid holds none.
bool place_bob_on_start(GRID_WORLD& world);
