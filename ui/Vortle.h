#pragma once
// The application: starts the toolkit, shows the main window modally and
// ends the program when it closes.

class Vortle {
public:
    // Returns the process's exit status.
    int run(int argc, char** argv);
};
