#include "training/worksheet.h"

#include "io/numbers.h"

#include <array>
#include <cmath>

namespace {

// ---- the CSV ------------------------------------------------------------------

enum column {
    STEP,
    PHASE,
    NODE,
    LINK,
    FROM,
    INPUT,
    WEIGHT_BEFORE,
    SUM,
    VALUE,
    TARGET,
    ERROR_TERM,
    PREVIOUS_CHANGE,
    CHANGE,
    WEIGHT_AFTER,
    COLUMNS
};

using ROW = std::array<std::string, COLUMNS>;

void fill_fields(ROW& row, const LESSON_STEP& s) {
    row[NODE] = std::to_string(s.node_id);
    switch (s.phase) {
    case lesson_phase::inputs:
        row[VALUE] = io::shortest(s.value);
        break;
    case lesson_phase::forward:
        row[SUM] = io::shortest(s.sum);
        row[VALUE] = io::shortest(s.value);
        break;
    case lesson_phase::targets:
        row[TARGET] = io::shortest(s.target);
        break;
    case lesson_phase::error:
        if (s.output)
            row[TARGET] = io::shortest(s.target);
        row[ERROR_TERM] = io::shortest(s.error_term);
        break;
    case lesson_phase::update:
        row[LINK] = std::to_string(s.link_id);
        row[FROM] = std::to_string(s.from_id);
        row[INPUT] = io::shortest(s.input);
        row[WEIGHT_BEFORE] = io::shortest(s.weight_before);
        row[PREVIOUS_CHANGE] = io::shortest(s.previous_change);
        row[CHANGE] = io::shortest(s.change);
        row[WEIGHT_AFTER] = io::shortest(s.weight_after);
        break;
    }
}

std::string csv_row(const LESSON_STEP& s, std::size_t number) {
    ROW row;
    row[STEP] = std::to_string(number);
    row[PHASE] = lesson_phase_name(s.phase);
    fill_fields(row, s);
    std::string text = row[0];
    for (int c = 1; c < COLUMNS; ++c)
        text += ',' + row[c];
    return text + '\n';
}

// ---- the texts ----------------------------------------------------------------

// A number as a result: "0.25", "-0.25".
std::string number(double v, lesson_digits digits) {
    if (digits == lesson_digits::all || !std::isfinite(v))
        return io::shortest(v);
    return io::format("%.6g", v);
}

// A number as an operand, in brackets when it is negative: "(-0.25)".
std::string operand(double v, lesson_digits digits) {
    const std::string text = number(v, digits);
    return std::signbit(v) && !std::isnan(v) && v != 0.0 ? "(" + text + ")" : text;
}

// "a × b + c × d + ...", each term's left factor first; "0" for none.
std::string terms_text(const std::vector<LESSON_TERM>& terms, lesson_digits digits) {
    std::string text;
    for (const LESSON_TERM& t : terms) {
        if (!text.empty())
            text += " + ";
        text += operand(t.left, digits) + " × " + operand(t.right, digits);
    }
    return text.empty() ? "0" : text;
}

std::string forward_text(const LESSON_STEP& s, lesson_digits d) {
    return "sum = " + terms_text(s.terms, d) + " = " + number(s.sum, d) + "; value = 1 / (exp(-" +
           operand(s.sum, d) + ") + 1) = " + number(s.value, d);
}

std::string error_text(const LESSON_STEP& s, lesson_digits d) {
    const std::string o = operand(s.value, d);
    if (s.output)
        return "δ = (1 - o) × o × (t - o) = (1 - " + o + ") × " + o + " × (" +
               operand(s.target, d) + " - " + o + ") = " + number(s.error_term, d);
    return "δ = (1 - o) × o × (δ_k × w_jk + ...) = (1 - " + o + ") × " + o + " × (" +
           terms_text(s.terms, d) + ") = " + number(s.error_term, d) +
           "; the weights w_jk are the ones the later layer has just changed in this same "
           "learning step";
}

std::string update_text(const LESSON_STEP& s, lesson_digits d) {
    const std::string change = number(s.change, d);
    return "Δ = o_i × (η × δ) = " + operand(s.input, d) + " × (" + operand(s.rate, d) + " × " +
           operand(s.error_term, d) + ") = " + change + "; w = (α × p + Δ) + w_old = (" +
           operand(s.momentum, d) + " × " + operand(s.previous_change, d) + " + " +
           operand(s.change, d) + ") + " + operand(s.weight_before, d) + " = " +
           number(s.weight_after, d) + "; p = Δ = " + change;
}

const char* layer_word(const LESSON_STEP& s) {
    return s.output ? "output" : "hidden";
}

} // namespace

const char* lesson_phase_name(lesson_phase phase) {
    switch (phase) {
    case lesson_phase::inputs:
        return "inputs";
    case lesson_phase::forward:
        return "forward";
    case lesson_phase::targets:
        return "targets";
    case lesson_phase::error:
        return "error";
    case lesson_phase::update:
        return "update";
    }
    return "";
}

std::string worksheet_csv(const std::vector<LESSON_STEP>& steps) {
    std::string text = worksheet_csv_header;
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += csv_row(steps[i], i + 1);
    return text;
}

std::string step_title(const LESSON_STEP& s, std::size_t number, std::size_t count) {
    std::string what;
    switch (s.phase) {
    case lesson_phase::inputs:
        what = io::format("input node %d, value set", s.node_id);
        break;
    case lesson_phase::forward:
        what = io::format("%s node %d, forward", layer_word(s), s.node_id);
        break;
    case lesson_phase::targets:
        what = io::format("output node %d, target set", s.node_id);
        break;
    case lesson_phase::error:
        what = io::format("%s node %d, error term", layer_word(s), s.node_id);
        break;
    case lesson_phase::update:
        what = io::format("link %d from node %d to %s node %d, weight update", s.link_id, s.from_id,
                          layer_word(s), s.node_id);
        break;
    }
    return "Step " + io::grouped(static_cast<unsigned long long>(number)) + " of " +
           io::grouped(static_cast<unsigned long long>(count)) + ": " + what;
}

std::string step_arithmetic(const LESSON_STEP& s, lesson_digits digits) {
    switch (s.phase) {
    case lesson_phase::inputs:
        return "value = " + number(s.value, digits);
    case lesson_phase::forward:
        return forward_text(s, digits);
    case lesson_phase::targets:
        return "t = " + number(s.target, digits);
    case lesson_phase::error:
        return error_text(s, digits);
    case lesson_phase::update:
        return update_text(s, digits);
    }
    return "";
}

std::string step_line(const LESSON_STEP& step, std::size_t number, std::size_t count,
                      lesson_digits digits) {
    return step_title(step, number, count) + ": " + step_arithmetic(step, digits);
}

std::string worksheet_text(const std::vector<LESSON_STEP>& steps, lesson_digits digits) {
    std::string text;
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += step_line(steps[i], i + 1, steps.size(), digits) + '\n';
    return text;
}
