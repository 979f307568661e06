#pragma once
// Inside of the test support: what its sources share.

#include "platform/inside.h"

namespace platform::testing {

// The control with this id; fails the test when the dialog has none.
CONTROL* control_or_fail(DIALOG& dialog, int id);

} // namespace platform::testing
