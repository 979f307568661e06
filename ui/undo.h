#pragma once
// A history of steps that can be undone and redone, as the Edit menu and the
// training set editor's Ctrl+Z and Ctrl+Y walk it. Plain C++: the steps know
// what they change, the history only keeps them in order.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class UNDO_STEP {
public:
    explicit UNDO_STEP(std::string name) : name_(std::move(name)) {}
    virtual ~UNDO_STEP() = default;
    UNDO_STEP(const UNDO_STEP&) = delete;
    UNDO_STEP& operator=(const UNDO_STEP&) = delete;

    virtual void undo() = 0;
    virtual void redo() = 0;
    // What the step did, for the menu: "Paint", "Clear".
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class UNDO_HISTORY {
public:
    // Steps kept each way; the oldest go first once there are more.
    static constexpr std::size_t DEFAULT_LIMIT = 500;

    explicit UNDO_HISTORY(std::size_t limit = DEFAULT_LIMIT) : limit_(limit) {}

    // A step that has just been done goes on top. The steps undone before it
    // can no longer be redone; beyond the limit, the oldest step is dropped.
    void push(std::unique_ptr<UNDO_STEP> step);
    bool can_undo() const { return done_ > 0; }
    bool can_redo() const { return done_ < steps_.size(); }
    std::size_t undo_count() const { return done_; }
    std::size_t redo_count() const { return steps_.size() - done_; }
    // The name of the step Undo (Redo) would take; empty when there is none.
    std::string undo_name() const;
    std::string redo_name() const;
    // Undoes (redoes) one step; false when there was none.
    bool undo();
    bool redo();
    void clear();

private:
    std::deque<std::unique_ptr<UNDO_STEP>> steps_; // oldest first
    std::size_t done_ = 0;                         // steps_[0 .. done_) are done
    std::size_t limit_;
};
