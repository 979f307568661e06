#pragma once
// The worksheet of a lesson (training/lesson.h): its steps as CSV, to check
// by hand or by a program, and each step's arithmetic as text, as the
// network view shows it and `orve-lab explain --format text` prints it.
// The texts are for people, in the user's language (io::tr); the CSV is a
// file format and stays as it is in every language.
//
// The CSV: the header below, one row per step numbered from 1, LF line
// ends, numbers in the C locale in the shortest form that reads back
// exactly, and an empty field where a step has no such number. `node`,
// `from` and `link` are the ids the network file carries. The fields each
// phase fills:
//
//   inputs   node, value
//   forward  node, sum, value
//   targets  node, target
//   error    node, error_term (and target, for an output node)
//   update   link, from, node (the destination), input, weight_before,
//            previous_change, change, weight_after

#include "training/lesson.h"

#include <cstddef>
#include <string>
#include <vector>

inline constexpr char worksheet_csv_header[] =
    "step,phase,node,link,from,input,weight_before,sum,value,target,error_term,"
    "previous_change,change,weight_after\n";

// "inputs", "forward", "targets", "error", "update".
const char* lesson_phase_name(lesson_phase phase);

// The header and every step's row.
std::string worksheet_csv(const std::vector<LESSON_STEP>& steps);

// How the texts write numbers: six significant digits, or all of them (the
// shortest text that reads back exactly).
enum class lesson_digits { six, all };

// What a step computes, in words: "Step 9 of 76: hidden node 10, forward".
// `number` counts from 1.
std::string step_title(const LESSON_STEP& step, std::size_t number, std::size_t count);

// The step's arithmetic with its numbers, in the library's order of
// evaluation, as one line:
//   forward  "sum = 0.5 × 1 + (-0.25) × 0 + ... = 0.25; value = 1 / (exp(-0.25) + 1) = 0.562177"
//   error    "δ = (1 - o) × o × (t - o) = (1 - 0.6) × 0.6 × (1 - 0.6) = 0.096"
//   update   "Δ = o_i × (η × δ) = ...; w = (α × p + Δ) + w_old = ...; p = Δ = ..."
std::string step_arithmetic(const LESSON_STEP& step, lesson_digits digits);

// The title and the arithmetic, as one line.
std::string step_line(const LESSON_STEP& step, std::size_t number, std::size_t count,
                      lesson_digits digits);

// Every step's line, each ended by LF.
std::string worksheet_text(const std::vector<LESSON_STEP>& steps, lesson_digits digits);
