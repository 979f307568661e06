#pragma once
// orve-lab, the command-line laboratory: train, explore, walk, eval,
// explain, sweep and merge, and run and check for experiments, from the
// program's own libraries, without a window. The subcommands and their
// options are in cli.cpp; each subcommand has a unit of its own.

#include <string>

namespace lab {

// The exit codes scripts rely on.
// exit_done: learned or target reached; walk: all steps made; explore: every
// episode ran.
inline constexpr int exit_done = 0;
inline constexpr int exit_error = 1;       // a file that cannot be read or written, an invalid file
inline constexpr int exit_usage = 2;       // the command line is wrong
inline constexpr int exit_limit = 3;       // --max-epochs reached; walk: a bad move ended it;
                                           // check: not reproducible
inline constexpr int exit_diverged = 4;    // the error figure (explore: a weight) became nan or inf
inline constexpr int exit_signalled = 130; // stopped by SIGINT or SIGTERM

// Thrown by a subcommand that cannot go on; lab::main writes
// "orve-lab: <message>" to stderr and exits with the code. A usage failure
// also shows the subcommand's usage.
struct FAILURE {
    int code;
    std::string message;
};

[[noreturn]] inline void fail(int code, std::string message) {
    throw FAILURE{code, std::move(message)};
}

// "PATH: reason", the form of every message about a file.
inline std::string about(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

// The whole program: parses the command line and runs the subcommand.
int main(int argc, char** argv);

} // namespace lab
