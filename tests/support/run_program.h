#pragma once
// Runs a program for a test, as a shell would: a fresh process, its stdout
// and stderr read back whole, its exit code as the shell reports it.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orve_test {

struct PROGRAM_RESULT {
    int exit_code = -1; // 128 + the signal when a signal ended it
    std::string out, err;
};

// Runs args[0] with the arguments in folder `dir` (the test's own when
// empty), stdin from /dev/null.
PROGRAM_RESULT run_program(const std::vector<std::string>& args, const std::string& dir = {});

// orve-lab, the build's own, with these arguments (without the program name).
PROGRAM_RESULT run_lab(const std::vector<std::string>& args, const std::string& dir = {});

// orve-lab, with `started` called with its process id as soon as it runs
// (while its outputs wait to be read: it must return soon).
PROGRAM_RESULT run_lab_started(const std::vector<std::string>& args, const std::string& dir,
                               const std::function<void(pid_t)>& started);

// orve-lab with its stderr on a terminal (a pseudo-terminal): `watch` sees
// the terminal's text each time more of it arrives, with the process id, and
// may signal the process.
PROGRAM_RESULT run_lab_on_terminal(const std::vector<std::string>& args, const std::string& dir,
                                   const std::function<void(const std::string&, pid_t)>& watch);

} // namespace orve_test
