#pragma once
// A modal dialog that runs its work inside its button's handler (the
// trainer, Let Bob Explore): the run's idle hook lets the dialog's events in
// between its steps, so a second press of the button, Close, the close box
// or the end of the dialog asks the run to stop after its current step. The
// plain OK command does nothing, and Escape alone never closes it.

#include "platform/dialog.h"

class RUN_DIALOG : public platform::DIALOG {
public:
    using DIALOG::DIALOG;

    bool running() const { return running_; }

protected:
    void on_ok() override {}   // the plain OK command: nothing
    void on_cancel() override; // the close box: ends unless Escape

    // Ends the dialog; a run in progress stops first, as the Stop button
    // stops it, and its network is the one handed over.
    void close(int result);
    // A press of the run's button: during a run (it came in through the
    // run's idle hook) only asks the run to stop, and says so.
    bool stop_if_running();

    // Read by the run after each step; false asks it to stop.
    bool running_ = false;
};
