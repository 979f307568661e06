#pragma once
// The road training set, typed into the editor the way a user types it: five
// lines that take Bob from (0, 0) of an empty grid east along the top row,
// then down the east edge. The laboratory test and the README's pictures use
// it.

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/testing/testing.h"
#include "ui/TrainingSetLine.h"
#include "ui/resource.h"

namespace orve_test {

// One line: the sensors that see a wall or the edge and the move's box.
struct ROAD_LINE {
    std::vector<int> on; // sensor indexes, N = 0 ... NW = 7
    int move_box;        // the output box the user types into
};

inline const std::vector<ROAD_LINE> road_set = {
    {{0, 1, 5, 6, 7}, IDC_LINE_OUT_E}, // north-west corner
    {{0, 1, 7}, IDC_LINE_OUT_E},       // north edge
    {{0, 1, 2, 3, 7}, IDC_LINE_OUT_S}, // north-east corner
    {{1, 2, 3}, IDC_LINE_OUT_S},       // east edge
    {{1, 2, 3, 4, 5}, IDC_LINE_OUT_S}, // south-east corner: South leaves the grid
};

// Types `value` into the line item dialog's boxes of the line's sensors and
// of its move, replacing the 0 that stands there.
inline void type_road_line(platform::DIALOG& item, const ROAD_LINE& line,
                           const std::string& value) {
    for (int sensor : line.on) {
        const int box = TrainingSetLine::input_boxes[sensor];
        item.set_text(box, "");
        platform::testing::type_text(item, box, value);
    }
    item.set_text(line.move_box, "");
    platform::testing::type_text(item, line.move_box, value);
}

} // namespace orve_test
