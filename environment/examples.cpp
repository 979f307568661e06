/*
 * Finds the folder of the installed examples, builds the file paths inside it and puts Bob on a
 * loaded layout's starting point. The path builders only join text and never check that a file
 * exists.
 */
#include "environment/examples.h"

#include <filesystem>

std::optional<std::string> find_examples_folder(const std::string& program_folder) {
    namespace fs = std::filesystem;
    const fs::path bin(program_folder);
    for (const fs::path& folder :
         {bin.parent_path() / "share/orve/examples", bin / "share/orve/examples"}) {
        // With an error code, a path that can't be examined counts as not found instead of
        // throwing.
        std::error_code error;
        if (fs::is_directory(folder, error))
            return folder.lexically_normal().string();
    }
    return std::nullopt;
}

std::string example_layout_path(const std::string& folder, const EXAMPLE& example) {
    return folder + "/" + example.file + ".txt";
}

std::string example_training_path(const std::string& folder, const EXAMPLE& example) {
    return folder + "/" + example.file + ".trn";
}

std::string example_experiment_path(const std::string& folder, const EXAMPLE& example) {
    return folder + "/" + example.file + ".orvx";
}

bool place_bob_on_start(GRID_WORLD& world) {
    for (int y = 0; y < world.grid_size(); ++y)
        for (int x = 0; x < world.grid_size(); ++x)
            if (world.cell(x, y) == STARTING_POINT) {
                // set_cell refuses a starting point on a cell that isn't empty, even one that
                // already holds the code.
                world.store_cell(x, y, EMPTY_SPACE);
                return world.set_cell(x, y, STARTING_POINT);
            }
    return false;
}
