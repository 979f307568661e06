// The line item dialog on real widgets: what it shows, what Ok stores and
// what Cancel, Escape and Enter leave alone.

#include <gtest/gtest.h>

#include <string>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "ui/TrainingSetLine.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

class LineItem : public ::testing::Test {
protected:
    // Clears a box and types into it, as a user who selects its text first.
    void retype(int box, const std::string& text) {
        line.set_text(box, "");
        pt::type_text(line, box, text);
    }

    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    TrainingSetLine line{nullptr};
};

TEST_F(LineItem, ShowsTheFieldsWithTwoDigitsAndTheLineNumberWithThree) {
    int inputs[8] = {1, 0, 0, 0, 1, 0, 0, 1};
    int outputs[4] = {0, 1, 0, 0};
    std::copy(inputs, inputs + 8, line.inputs);
    std::copy(outputs, outputs + 4, line.outputs);
    line.line_number = 7;
    line.open();
    EXPECT_EQ(line.text(0), "Training Set - Line Item");
    EXPECT_EQ(line.text(IDC_LINE_NUMBER), "007");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(line.text(TrainingSetLine::input_boxes[i]), inputs[i] ? "01" : "00") << i;
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(line.text(TrainingSetLine::output_boxes[b]), outputs[b] ? "01" : "00") << b;
}

TEST_F(LineItem, EachBoxSitsUnderTheLabelOfItsField) {
    // The S and SW boxes carry 1060 and 1059: the binding follows the label
    // above each box, not the order of the ids.
    const char* sensors[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    const char* moves[4] = {"N", "E", "S", "W"};
    line.open();
    auto label_above = [&](int box, int first_label, int labels) {
        for (int id = first_label; id < first_label + labels; ++id)
            if (line.control_rect(id).left == line.control_rect(box).left)
                return line.text(id);
        return std::string("(none)");
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(label_above(TrainingSetLine::input_boxes[i], IDC_LINE_IN_N_LABEL, 8), sensors[i]);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(label_above(TrainingSetLine::output_boxes[b], IDC_LINE_OUT_N_LABEL, 4), moves[b]);
}

TEST_F(LineItem, OkStoresWhatWasTyped) {
    line.open();
    retype(IDC_LINE_IN_S, "5");
    retype(IDC_LINE_IN_NW, "123"); // the third digit does not go in
    retype(IDC_LINE_OUT_E, "7");
    line.set_text(IDC_LINE_OUT_W, "");         // cleared
    pt::type_text(line, IDC_LINE_IN_N, "9");   // a third character after "00"
    pt::type_text(line, IDC_LINE_NUMBER, "4"); // read-only
    EXPECT_EQ(line.text(IDC_LINE_IN_NW), "12");
    EXPECT_EQ(line.text(IDC_LINE_IN_N), "00");
    EXPECT_EQ(line.text(IDC_LINE_NUMBER), "000");

    line.outputs[3] = 1;
    pt::click(line, IDC_LINE_OK);
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(line.result(), ID_OK);
    int want_inputs[8] = {0, 0, 0, 0, 5, 0, 0, 12}; // S is index 4, not SW
    int want_outputs[4] = {0, 7, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(line.inputs[i], want_inputs[i]) << i;
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(line.outputs[b], want_outputs[b]) << b;
    EXPECT_EQ(line.line_number, 0);
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(LineItem, KeysTypedAtOnceReplaceTheFirstBoxAndTabSelectsTheNext) {
    // The dialog opens with the N box's "00" selected, so the first digit
    // typed replaces it; Tab selects the next box's text the same way.
    line.inputs[0] = 1;
    line.open();
    EXPECT_EQ(line.focus_id(), IDC_LINE_IN_N);
    pt::send_keys(line, "5 tab 7");
    EXPECT_EQ(line.text(IDC_LINE_IN_N), "5");
    EXPECT_EQ(line.text(IDC_LINE_IN_NE), "7");
    pt::click(line, IDC_LINE_OK);
    EXPECT_EQ(line.inputs[0], 5);
    EXPECT_EQ(line.inputs[1], 7);
    // Every opening starts so, not only the first.
    line.open();
    pt::send_keys(line, "3");
    EXPECT_EQ(line.text(IDC_LINE_IN_N), "3");
}

TEST_F(LineItem, CancelEscapeAndEnterStoreNothing) {
    line.inputs[2] = 1;
    line.line_number = 12;
    line.open();
    retype(IDC_LINE_IN_E, "0");
    retype(IDC_LINE_IN_SW, "3");

    // Enter from a box is the plain OK command, and Escape alone closes
    // nothing.
    line.set_focus(IDC_LINE_IN_SW);
    pt::press_key(line, pt::KEY_ENTER);
    EXPECT_TRUE(line.is_open());
    pt::press_key(line, pt::KEY_ESCAPE);
    EXPECT_TRUE(line.is_open());

    pt::click(line, ID_CANCEL);
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(line.result(), ID_CANCEL);
    EXPECT_EQ(line.inputs[2], 1);
    EXPECT_EQ(line.inputs[5], 0);
    EXPECT_EQ(line.line_number, 12);

    // The close box cancels too, after any number of Escape presses.
    line.open();
    retype(IDC_LINE_IN_E, "0");
    pt::press_key(line, pt::KEY_ESCAPE);
    pt::close_box(line);
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(line.result(), ID_CANCEL);
    EXPECT_EQ(line.inputs[2], 1);
}

TEST(LineItemBox, ReadsTheLeadingDigits) {
    struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},   {"00", 0}, {"01", 1}, {"5", 5},  {"99", 99},  {"7x", 7},
                 {"x7", 0}, {" 7", 0}, {"-3", 0}, {"+3", 0}, {"123", 123}};
    for (const auto& c : cases)
        EXPECT_EQ(TrainingSetLine::read_box_value(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
