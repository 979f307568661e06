// The command line of orve-lab: the program's subcommands, each added by its
// own unit, and the one place where a failure becomes a message and an exit
// status. CLI11 parses; its own exit codes never reach the shell.

#include <CLI/CLI.hpp>

#include <clocale>
#include <cstdio>
#include <map>
#include <new>
#include <vector>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/check.h"
#include "lab/command.h"
#include "lab/eval.h"
#include "lab/explain.h"
#include "lab/explore.h"
#include "lab/lab.h"
#include "lab/merge.h"
#include "lab/output.h"
#include "lab/run.h"
#include "lab/sweep.h"
#include "lab/sweep_row.h"
#include "lab/train.h"
#include "lab/usage_errors.h"
#include "lab/walk.h"
#include "orve_version.h"

namespace lab {

namespace {

const char* const program_name = io::verbatim("orve-lab");

std::map<std::string, std::string>& synopses() {
    static std::map<std::string, std::string> by_name;
    return by_name;
}

// The usage line is the subcommand's synopsis. An option's help stands at
// least two blanks after its name, or on the next line when the name is too
// long for the column.
class LAB_FORMATTER : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string) const override {
        const auto it = synopses().find(app->get_name());
        const std::string synopsis = it == synopses().end() ? app->get_name() : it->second;
        return io::format(io::tr("Usage: %s\n"), synopsis.c_str());
    }
    std::string make_option(const CLI::Option* opt, bool is_positional) const override {
        const std::string name =
            "  " + make_option_name(opt, is_positional) + make_option_opts(opt);
        const std::string help = make_option_desc(opt);
        const std::size_t column = get_column_width();
        if (name.size() + 2 > column)
            return name + "\n" + std::string(column, ' ') + help + "\n";
        return name + std::string(column - name.size(), ' ') + help + "\n";
    }
    // A group's heading ("Options") by its label, as the other headings.
    std::string make_group(std::string group, bool is_positional,
                           std::vector<const CLI::Option*> opts) const override {
        return CLI::Formatter::make_group(get_label(group), is_positional, opts);
    }
};

// The help's own words (its headings, REQUIRED, the type name CLI11 gives a
// value without a name of ours) in the user's language.
std::shared_ptr<LAB_FORMATTER> translated_formatter() {
    auto formatter = std::make_shared<LAB_FORMATTER>();
    for (const char* label :
         {io::tr_noop("Positionals"), io::tr_noop("Options"), io::tr_noop("REQUIRED"),
          io::tr_noop("Needs"), io::tr_noop("Excludes"), io::tr_noop("TEXT")})
        formatter->label(label, io::tr(label));
    return formatter;
}

class COMMAND_LINE {
public:
    COMMAND_LINE() {
        app_.formatter(translated_formatter());
        app_.set_help_flag(io::verbatim("-h,--help"), io::tr("Print this help message and exit"));
        app_.description(io::tr("ORVE's laboratory on the command line: train networks, walk "
                                "Bob, evaluate, explain a line's arithmetic and sweep, on one "
                                "machine or a cluster."));
        app_.set_version_flag("--version", std::string(program_name) + " " + orve::version,
                              io::tr("print the version and exit"));
        app_.require_subcommand(1);
        // An option given twice takes its last value, as with most tools.
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        for (auto add : {add_train, add_explore, add_walk, add_eval, add_explain, add_sweep,
                         add_merge, add_run, add_check, add_sweep_row}) {
            subcommands_.push_back(add(app_));
            if (!subcommands_.back().app->get_group().empty())
                subcommands_.back().app->group(io::tr("Subcommands"));
        }
        set_synopsis(&app_, io::format(io::verbatim("%s SUBCOMMAND ...   (%s)"), program_name,
                                       listed_names().c_str()));
    }

    int parse_and_run(int argc, char** argv);

private:
    // The subcommands --help lists (a hidden one, the sweep's worker, has no
    // group), in the order they were added.
    std::string listed_names() const {
        std::string names;
        for (const SUBCOMMAND& s : subcommands_)
            if (!s.app->get_group().empty())
                names += (names.empty() ? "" : ", ") + s.app->get_name();
        return names;
    }
    int run() {
        for (const SUBCOMMAND& s : subcommands_)
            if (s.app->parsed()) {
                check_files(s.app);
                return s.run();
            }
        return exit_usage; // require_subcommand makes this unreachable
    }
    // The subcommand the command line named, if it got that far.
    const CLI::App* chosen() const {
        const std::vector<CLI::App*> named = app_.get_subcommands();
        return named.empty() ? nullptr : named.front();
    }
    int usage_error(const std::string& message) const;

    CLI::App app_{"", program_name};
    std::vector<SUBCOMMAND> subcommands_;
};

// The message, the subcommand's usage and where the rest is, on stderr.
int COMMAND_LINE::usage_error(const std::string& message) const {
    const CLI::App* sub = chosen();
    const std::string name = sub ? std::string(program_name) + " " + sub->get_name() : program_name;
    std::fprintf(stderr, io::tr("%s: %s\n%sRun '%s --help' for more.\n"), name.c_str(),
                 message.c_str(), LAB_FORMATTER().make_usage(sub ? sub : &app_, "").c_str(),
                 name.c_str());
    return exit_usage;
}

int COMMAND_LINE::parse_and_run(int argc, char** argv) {
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::printf("%s %s\n", program_name, orve::version);
        return exit_done;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) // --help: the text on stdout
            return app_.exit(e) == 0 ? exit_done : exit_error;
        if (!chosen() && argc > 1 && argv[1][0] != '-')
            return usage_error(io::format(io::tr("%s is not a subcommand"), argv[1]));
        return usage_error(usage_error_text(e.what(), app_.remaining_size(true)));
    }
    try {
        return run();
    } catch (const FAILURE& f) {
        if (f.code == exit_usage)
            return usage_error(f.message);
        std::fprintf(stderr, "%s: %s\n", program_name, f.message.c_str());
        return f.code;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: %s\n", program_name, io::tr("out of memory"));
        return exit_error;
    }
}

} // namespace

void set_synopsis(const CLI::App* app, std::string synopsis) {
    synopses()[app->get_name()] = std::move(synopsis);
}

int main(int argc, char** argv) {
    // The user's language for the messages (numbers stay in the C locale:
    // LC_NUMERIC is never taken from the environment).
    std::setlocale(LC_MESSAGES, "");
    io::start_translation();
    COMMAND_LINE cli;
    const int code = cli.parse_and_run(argc, argv);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: %s\n", program_name,
                     io::tr("cannot write to the standard output"));
        return exit_error;
    }
    return code;
}

} // namespace lab
