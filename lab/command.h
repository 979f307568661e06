#pragma once
// What a subcommand's unit gives the command line (cli.cpp): its CLI11
// subcommand, with its options, added to the program's, and the function
// that runs it once the command line is parsed and returns the exit status.

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace lab {

struct SUBCOMMAND {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

// The usage line of a subcommand, shown by --help and after a usage error:
// its synopsis, as the man page gives it.
void set_synopsis(const CLI::App* app, std::string synopsis);

} // namespace lab
