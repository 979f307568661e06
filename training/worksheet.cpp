/*
 * Turns a recorded list of learning steps into text, once as CSV and once as readable lines that
 * spell out each calculation. Both start from the phase of a step, which decides which of its
 * fields carry meaning and so get printed. The CSV path fills a row of named columns and joins
 * them, while the readable path puts a title in front of the arithmetic. Values are printed as the
 * step holds them and are not recalculated, so the text shows what the lesson did. Nothing is kept
 * between calls, and steps are numbered from 1 by their place in the list.
 */
#include "training/worksheet.h"

#include "io/numbers.h"
#include "io/translate.h"

#include <array>
#include <cmath>

namespace {

// ---- the CSV ------------------------------------------------------------------

enum column {
    // The order here is the order of the fields in a CSV line, so a new or moved column needs the
    // same change in the header text. COLUMNS stays last because it serves as the count.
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

// Sets just the columns the phase has values for. The others keep the empty string they were built
// with, so an unused value reads as blank and not as 0.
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
        // A hidden node has no target of its own, so its field stays blank.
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

// Each row has the same number of commas whatever the phase: step 1 setting node 3 to 0.5 gives
// "1,inputs,3,,,,,,0.5,,,,,". Fields are joined without quoting, so none may contain a comma or a
// line break.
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
    // Infinities and NaN take the shortest form in either mode. Other values are cut to six
    // significant digits in the shorter mode, so 0.123456789 becomes 0.123457.
    if (digits == lesson_digits::all || !std::isfinite(v))
        return io::shortest(v);
    return io::format("%.6g", v);
}

// A number as an operand, in brackets when it is negative: "(-0.25)".
std::string operand(double v, lesson_digits digits) {
    const std::string text = number(v, digits);
    // The sign is tested on the value, not on the text. Negative zero and a NaN with its sign bit
    // set get no brackets.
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
    // A node without terms still needs something to stand in the formula, hence "0". Terms (0.5,
    // -0.25) and (1, 2) give "0.5 × (-0.25) + 1 × 2".
    return text.empty() ? "0" : text;
}

// The arithmetic of each phase is one template of the user's language: the
// words and symbols are the translator's, the numbers are filled in.

std::string forward_text(const LESSON_STEP& s, lesson_digits d) {
    // The sum is passed twice in different forms: plain as a result, then as an operand after the
    // minus sign. A sum of -0.25 therefore reads exp(-(-0.25)), with value 0.437823 in six digits.
    return io::format(io::tr("sum = %s = %s; value = 1 / (exp(-%s) + 1) = %s"),
                      terms_text(s.terms, d).c_str(), number(s.sum, d).c_str(),
                      operand(s.sum, d).c_str(), number(s.value, d).c_str());
}

// With o = 0.5 and t = 1 an output node shows (1 - 0.5) × 0.5 × (1 - 0.5) = 0.125. A hidden node
// has the weighted sum of its terms in place of t - o.
std::string error_text(const LESSON_STEP& s, lesson_digits d) {
    const std::string o = operand(s.value, d);
    const std::string result = number(s.error_term, d);
    if (s.output)
        return io::format(io::tr("δ = (1 - o) × o × (t - o) = (1 - %s) × %s × (%s - %s) = %s"),
                          o.c_str(), o.c_str(), operand(s.target, d).c_str(), o.c_str(),
                          result.c_str());
    return io::format(io::tr("δ = (1 - o) × o × (δ_k × w_jk + ...) = (1 - %s) × %s × (%s) = %s; "
                             "the weights w_jk are the ones the later layer has just changed in "
                             "this same learning step"),
                      o.c_str(), o.c_str(), terms_text(s.terms, d).c_str(), result.c_str());
}

// With input 0.5, rate 0.2 and error term 0.125 the change is 0.0125. Momentum 0.9, previous
// change 0.01 and old weight 0.3 then give (0.009 + 0.0125) + 0.3 = 0.3215. The p carried forward
// is the change alone, without the momentum part.
std::string update_text(const LESSON_STEP& s, lesson_digits d) {
    const std::string change = number(s.change, d);
    return io::format(io::tr("Δ = o_i × (η × δ) = %s × (%s × %s) = %s; "
                             "w = (α × p + Δ) + w_old = (%s × %s + %s) + %s = %s; p = Δ = %s"),
                      operand(s.input, d).c_str(), operand(s.rate, d).c_str(),
                      operand(s.error_term, d).c_str(), change.c_str(),
                      operand(s.momentum, d).c_str(), operand(s.previous_change, d).c_str(),
                      operand(s.change, d).c_str(), operand(s.weight_before, d).c_str(),
                      number(s.weight_after, d).c_str(), change.c_str());
}

} // namespace

// These words go into the CSV untranslated, so the data reads the same in every user language.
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

// Rows are added straight after the header, which must therefore end with its own line break. An
// empty list gives the header alone.
std::string worksheet_csv(const std::vector<LESSON_STEP>& steps) {
    std::string text = worksheet_csv_header;
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += csv_row(steps[i], i + 1);
    return text;
}

// One whole template for each phase and kind of node.
std::string step_title(const LESSON_STEP& s, std::size_t number, std::size_t count) {
    const std::string step = io::grouped(static_cast<unsigned long long>(number));
    const std::string steps = io::grouped(static_cast<unsigned long long>(count));
    // Both pointers refer into the two strings above, which have to live until the title is
    // formatted.
    const char* const n = step.c_str();
    const char* const m = steps.c_str();
    switch (s.phase) {
    case lesson_phase::inputs:
        return io::format(io::tr("Step %s of %s: input node %d, value set"), n, m, s.node_id);
    case lesson_phase::forward:
        return s.output
                   ? io::format(io::tr("Step %s of %s: output node %d, forward"), n, m, s.node_id)
                   : io::format(io::tr("Step %s of %s: hidden node %d, forward"), n, m, s.node_id);
    // The output flag is not consulted here: a target step is always titled as an output node.
    case lesson_phase::targets:
        return io::format(io::tr("Step %s of %s: output node %d, target set"), n, m, s.node_id);
    case lesson_phase::error:
        return s.output ? io::format(io::tr("Step %s of %s: output node %d, error term"), n, m,
                                     s.node_id)
                        : io::format(io::tr("Step %s of %s: hidden node %d, error term"), n, m,
                                     s.node_id);
    case lesson_phase::update:
        return s.output ? io::format(io::tr("Step %s of %s: link %d from node %d to output node "
                                            "%d, weight update"),
                                     n, m, s.link_id, s.from_id, s.node_id)
                        : io::format(io::tr("Step %s of %s: link %d from node %d to hidden node "
                                            "%d, weight update"),
                                     n, m, s.link_id, s.from_id, s.node_id);
    }
    return "";
}

std::string step_arithmetic(const LESSON_STEP& s, lesson_digits digits) {
    switch (s.phase) {
    case lesson_phase::inputs:
        return io::format(io::tr("value = %s"), number(s.value, digits).c_str());
    case lesson_phase::forward:
        return forward_text(s, digits);
    case lesson_phase::targets:
        return io::format(io::tr("t = %s"), number(s.target, digits).c_str());
    case lesson_phase::error:
        return error_text(s, digits);
    case lesson_phase::update:
        return update_text(s, digits);
    }
    // Reached when the phase is none of the listed values; the title is then empty too, and
    // step_line leaves just ": ".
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
