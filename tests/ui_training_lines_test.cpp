// The training lines both histories share: keys that follow a line, and
// steps that undo and redo what still applies when the other history has
// changed or removed a line since.

#include "ui/training_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using KEY = TRAINING_LINES::KEY;

std::unique_ptr<PATTERN> line(double n, int move = 0, int id = 0) {
    double in[8] = {n}, out[4] = {};
    out[move] = 1;
    return std::make_unique<PATTERN>(8, 4, id, in, out);
}

// The first input of every line, in order: enough to tell these lines apart.
std::vector<double> firsts(const TRAINING_LINES& lines) {
    std::vector<double> v;
    for (int i = 0; i < lines.count(); ++i)
        v.push_back(lines.set().pattern_at(i).in_value(0));
    return v;
}

TEST(TrainingLines, KeysFollowTheirLinesAndAreNeverGivenAgain) {
    TRAINING_LINES lines;
    KEY a = lines.append(line(1)), b = lines.append(line(2));
    lines.set().append(line(3)); // directly: it gets its key when looked at
    KEY c = lines.key_at(2);
    EXPECT_NE(a, b);
    EXPECT_NE(c, 0u);
    EXPECT_NE(c, b);
    std::unique_ptr<PATTERN> taken = lines.take(0);
    EXPECT_EQ(lines.find(a), -1);
    EXPECT_EQ(lines.find(b), 0);
    EXPECT_EQ(lines.find(c), 1);
    EXPECT_TRUE(lines.insert(5, taken, a)); // clamped to the end
    EXPECT_EQ(lines.find(a), 2);
    KEY d = lines.append(line(4));
    EXPECT_TRUE(d != a && d != b && d != c);
    EXPECT_EQ(lines.find(0), -1);
}

TEST(TrainingLines, EachKindOfChangeUndoesAndRedoes) {
    TRAINING_LINES lines;
    for (double n : {1, 2, 3})
        lines.append(line(n));

    LINES_CHANGE add;
    add.added(lines, lines.append(line(4)));
    LINES_CHANGE remove;
    const KEY second = lines.key_at(1);
    remove.removed(second, 1, lines.take(1));
    LINES_CHANGE edit;
    PATTERN& first = lines.set().pattern_at(0);
    TRAINING_LINES::VALUES before = TRAINING_LINES::values_of(first);
    first.set_in_value(0, 9);
    edit.changed(lines.key_at(0), before, TRAINING_LINES::values_of(first));
    EXPECT_EQ(firsts(lines), (std::vector<double>{9, 3, 4}));

    edit.undo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1, 3, 4}));
    remove.undo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1, 2, 3, 4}));
    add.undo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1, 2, 3}));
    add.redo(lines);
    remove.redo(lines);
    edit.redo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{9, 3, 4}));
}

// The main window's recorded move against the editor's own steps.
TEST(TrainingLines, ARecordedLineTheEditorChangedOrRemovedIsLeftToTheEditor) {
    TRAINING_LINES lines;
    lines.append(line(1));

    // Recorded, then edited in the editor: undoing the move keeps the line,
    // which is the user's own now.
    LINES_CHANGE recorded;
    KEY k = lines.append(line(2, 1));
    recorded.added(lines, k, true);
    PATTERN& p = lines.set().pattern_at(1);
    TRAINING_LINES::VALUES was = TRAINING_LINES::values_of(p);
    p.set_out_value(1, 0);
    p.set_out_value(2, 1);
    LINES_CHANGE edited;
    edited.changed(k, was, TRAINING_LINES::values_of(p));
    recorded.undo(lines);
    EXPECT_EQ(lines.count(), 2);
    // Once the edit is undone the line holds what was recorded, and the
    // move's undo takes it.
    edited.undo(lines);
    recorded.undo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1}));
    // The edit's redo finds no line and does nothing; the move's redo
    // brings the recorded line back.
    edited.redo(lines);
    recorded.redo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1, 2}));
    EXPECT_EQ(lines.set().pattern_at(1).out_value(1), 1.0);

    // Removed in the editor: the move's undo has nothing left to take; the
    // editor's own undo brings it back; the move's redo adds no second one.
    LINES_CHANGE removed;
    removed.removed(k, 1, lines.take(1));
    recorded.undo(lines);
    EXPECT_EQ(lines.count(), 1);
    removed.undo(lines);
    EXPECT_EQ(lines.count(), 2);
    recorded.redo(lines);
    EXPECT_EQ(lines.count(), 2);

    // An equal line typed in meanwhile: a recorded line is not added twice.
    recorded.undo(lines);
    LINES_CHANGE typed;
    typed.added(lines, lines.append(line(2, 1)));
    recorded.redo(lines);
    EXPECT_EQ(firsts(lines), (std::vector<double>{1, 2}));
}

TEST(TrainingLines, ALineThatFindsTheSetFullWaitsInItsStep) {
    TRAINING_LINES lines;
    LINES_CHANGE removed;
    const KEY seven = lines.append(line(7));
    removed.removed(seven, 0, lines.take(0));
    while (!lines.set().full())
        lines.append(line(0));
    removed.undo(lines); // no room: the line stays with the step
    EXPECT_EQ(lines.count(), TRAINING_SET::capacity);
    std::unique_ptr<PATTERN> gone = lines.take(0);
    removed.undo(lines);
    EXPECT_EQ(lines.set().pattern_at(0).in_value(0), 7.0);
}

} // namespace
