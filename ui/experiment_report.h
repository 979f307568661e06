#pragma once
// File -> Export Report: an experiment as the one-page report the window
// layer prints (platform/report.h): the note, the grid with the walk's path,
// the run's values and ending, the walk's figures, the curve and the network.

#include <string>

#include "experiment/experiment.h"
#include "platform/report.h"

// `printed`: the date and time the report says it was made.
platform::REPORT experiment_report(const EXPERIMENT& experiment, const std::string& printed);
