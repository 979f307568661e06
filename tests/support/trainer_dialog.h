#pragma once
// Filling in the trainer dialog's boxes as the user types them.

#include <string>

#include "platform/dialog.h"
#include "platform/testing/testing.h"
#include "ui/resource.h"

namespace orve_test {

// Empties a box and types the text into it.
inline void type_into(platform::DIALOG& dialog, int box, const std::string& text) {
    dialog.set_text(box, "");
    platform::testing::type_text(dialog, box, text);
}

inline void enter_values(platform::DIALOG& trainer, const std::string& momentum,
                         const std::string& rate, const std::string& tolerance) {
    type_into(trainer, IDC_TRAINER_MOMENTUM, momentum);
    type_into(trainer, IDC_TRAINER_LEARNING_RATE, rate);
    type_into(trainer, IDC_TRAINER_TOLERANCE, tolerance);
}

} // namespace orve_test
