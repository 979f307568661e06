#pragma once
// The experiment file (*.orvx): one experiment (experiment/experiment.h) as
// JSON, UTF-8 with LF line ends, numbers in the C locale in the shortest form
// that reads back exactly:
//
//   {
//     "format": "orve-experiment",
//     "format_version": 1,
//     "program_version": "1.0.0.1",
//     "note": "...",
//     "grid": {"cell_size": 15, "grid_size": 20, "bob": {"x": 3, "y": 4} or null,
//              "cells": [50 rows (y) of 50 codes (x)]},
//     "training_set": [{"id": 0, "inputs": [8 numbers], "outputs": [4 numbers]}, ...],
//     "run": {"learning_rate", "momentum", "tolerance", "max_epochs", "target_error",
//             "seed" (the blank ones null), "random_state", "next_node_id",
//             "next_link_id", "lines", "ended", "epochs", "learned", "error",
//             "diverged_at", "curve": [{"epoch", "learned", "error"}, ...]} or null,
//     "network": {"origin": "trained", "changed_since": ["set", "grid"],
//                 "text": "<the network file>"} or null,
//     "walk": {"start": {"x", "y"}, "steps", "bad_moves", "wall_hits", "ended"} or null
//   }
//
// An error figure that is not finite is the text "nan" or "inf", as in the
// curve file.
//
// The reader refuses a file above max_experiment_bytes before parsing it,
// bounds what parsing may build, and checks every field for its type and
// range; a refusal's reason names the field ("training_set[12].inputs[3]:
// not a finite number"). The embedded network is read by the network file's
// own reader, on its own (read_experiment_network), so that a caller can read
// it after building others (orve-lab's rerun).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/experiment.h"
#include "learning/backprop.h"

inline constexpr char experiment_format_name[] = "orve-experiment";
inline constexpr int experiment_format_version = 1;
inline constexpr std::int64_t max_experiment_bytes = 64ll * 1024 * 1024;

// The file's text, written by this program's version.
std::string experiment_text(const EXPERIMENT& experiment);

// Reads the text into `experiment`; false with a one-line reason, and
// `experiment` untouched, when it is refused.
bool read_experiment(std::string_view text, EXPERIMENT& experiment, std::string& error);

// The same from a file, opened as every file the user names is.
bool open_experiment_file(const std::string& path, EXPERIMENT& experiment, std::string& error);

// Writes the file through io::save_file; false with a reason on failure, the
// old file then as it was.
bool save_experiment_file(const EXPERIMENT& experiment, const std::string& path,
                          std::string& error);

// The network the experiment holds, read by the network file's reader; none
// with the reason ("network.text: line 17: ...") when it does not read or
// cannot drive Bob.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_experiment_network(const EXPERIMENT_NETWORK& network,
                                                                  std::string& error);

// The first field in which a rerun's results (the network text, the run's
// ending and curve, the walk) differ from those a file holds, as "FIELD: the
// file has A, the rerun B" ("network.text line 17: ..."); none when they are
// the same, byte for byte as the file writes them.
std::optional<std::string> first_difference(const EXPERIMENT& file, const EXPERIMENT& rerun);
