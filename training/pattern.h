#pragma once
// A training pattern: an id, a vector of input values and the vector of
// output values a network is to produce for them.

#include <istream>
#include <memory>
#include <ostream>

class PATTERN final {
public:
    // Copies in_count inputs and out_count outputs from the two arrays.
    PATTERN(int in_count, int out_count, int id, const double* inputs, const double* outputs);
    // Reads the id, then the values of one training set record (see load).
    // A record that cannot be read completely leaves the stream failed.
    PATTERN(int in_count, int out_count, std::istream& in);
    ~PATTERN() = default;
    PATTERN(const PATTERN&) = delete;
    PATTERN& operator=(const PATTERN&) = delete;

    virtual double in_value(int index) const { return inputs_[index]; }
    virtual double out_value(int index) const { return outputs_[index]; }
    virtual void set_in_value(int index, double value) { inputs_[index] = value; }
    virtual void set_out_value(int index, double value) { outputs_[index] = value; }
    virtual int in_count() const { return in_count_; }
    virtual int out_count() const { return out_count_; }
    // One record of the training set file: id, tab, each input and a tab,
    // the outputs separated by tabs, a line end.
    virtual void save(std::ostream& out) const;
    // Reads in_count then out_count numbers, each after any white space, then
    // consumes the line ends (LF, or CR LF) that follow, never blanks or tabs.
    // Fails the stream on a missing or malformed number (nan, an infinity or
    // a number beyond the double range is none); a record that ends
    // at the end of the stream leaves it at its end but not failed.
    virtual void load(std::istream& in);
    // "ID: 3   In: 1 0 ...   Out: 1 0 0 0 " on standard output.
    virtual void print() const;
    virtual int get_id() const { return id_; }
    // Copies the inputs when both input counts agree and the outputs when both
    // output counts agree; never the id.
    virtual void copy_from(const PATTERN& other);

private:
    std::unique_ptr<double[]> inputs_;
    std::unique_ptr<double[]> outputs_;
    int id_;
    int in_count_;
    int out_count_;
};
