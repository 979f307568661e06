/*
 * Stops a run by clearing the flag it polls, whether or not the dialog ends.
 */
#include "ui/run_dialog.h"

void RUN_DIALOG::on_cancel() {
    // The key is tested because on_cancel receives no cause.
    if (platform::escape_key_down())
        return; // Escape alone never closes the dialog
    close(platform::ID_CANCEL);
}

void RUN_DIALOG::close(int result) {
    running_ = false;
    end_dialog(result);
}

bool RUN_DIALOG::stop_if_running() {
    if (!running_)
        return false;
    running_ = false;
    return true;
}
