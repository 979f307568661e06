#include "training/pattern.h"

#include "io/numbers.h"

#include <cstdio>
#include <string>

namespace {
std::unique_ptr<double[]> make_values(int count) {
    return std::unique_ptr<double[]>(new double[count > 0 ? count : 0]());
}
} // namespace

PATTERN::PATTERN(int in_count, int out_count, int id, const double* inputs, const double* outputs)
    : inputs_(make_values(in_count)), outputs_(make_values(out_count)), id_(id),
      in_count_(in_count), out_count_(out_count) {
    for (int i = 0; i < in_count_; ++i)
        inputs_[i] = inputs[i];
    for (int i = 0; i < out_count_; ++i)
        outputs_[i] = outputs[i];
}

PATTERN::PATTERN(int in_count, int out_count, std::istream& in)
    : inputs_(make_values(in_count)), outputs_(make_values(out_count)), id_(0), in_count_(in_count),
      out_count_(out_count) {
    if (io::read_int(in, id_))
        load(in);
}

void PATTERN::save(std::ostream& out) const {
    out << io::format("%d", id_) << '\t';
    for (int i = 0; i < in_count_; ++i)
        out << io::format("%g", inputs_[i]) << '\t';
    for (int i = 0; i < out_count_; ++i) {
        out << io::format("%g", outputs_[i]);
        if (i + 1 < out_count_)
            out << '\t';
    }
    out << '\n';
}

void PATTERN::load(std::istream& in) {
    for (int i = 0; i < in_count_; ++i)
        if (!io::read_finite(in, inputs_[i]))
            return;
    for (int i = 0; i < out_count_; ++i)
        if (!io::read_finite(in, outputs_[i]))
            return;
    // Consuming the line ends here lets the file reader see the end of the
    // file right after the last record. CR is taken with LF so that a file
    // with CR LF line ends reads like one with LF; blanks and tabs stay.
    // When the last number ended at the end of the file the stream is at its
    // end already: peeking again would fail it and lose a complete record.
    while (in.good()) {
        int c = in.peek();
        if (c != '\n' && c != '\r')
            break;
        in.get();
    }
}

void PATTERN::print() const {
    std::string line = "ID: " + io::format("%d", id_) + "   In: ";
    for (int i = 0; i < in_count_; ++i)
        line += io::format("%g", inputs_[i]) + " ";
    line += "   Out: ";
    for (int i = 0; i < out_count_; ++i)
        line += io::format("%g", outputs_[i]) + " ";
    line += "\n";
    std::fputs(line.c_str(), stdout);
}

void PATTERN::copy_from(const PATTERN& other) {
    if (other.in_count() == in_count_)
        for (int i = 0; i < in_count_; ++i)
            inputs_[i] = other.in_value(i);
    if (other.out_count() == out_count_)
        for (int i = 0; i < out_count_; ++i)
            outputs_[i] = other.out_value(i);
}
