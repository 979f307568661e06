// Any bytes as a layout file: never refused, never a crash or a write outside
// the grid; the sizes always end in range and Bob is never moved.
#include "environment/grid_world.h"
#include "environment/layout_file.h"

#include "io/text_input.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GRID_WORLD world;
    world.set_cell(3, 4, STARTING_POINT);
    // Through the stream the program reads a file with.
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    io::TEXT_INPUT in(*text.rdbuf());
    read_layout(world, in);
    if (world.grid_size() < 1 || world.grid_size() > 50 || world.cell_size() < 1 ||
        world.cell_size() > 30 || world.bob_x() != 3 || world.bob_y() != 4)
        std::abort();
    // What was read must survive a write and a read unchanged.
    std::string once = layout_text(world);
    GRID_WORLD again;
    std::istringstream in_again(once);
    read_layout(again, in_again);
    if (layout_text(again) != once)
        std::abort();
    return 0;
}
