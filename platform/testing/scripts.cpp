// The scripted side of the test support: the failure handler, the scripted
// prompter, and the scripts for the next modal dialogs and loop turns, which
// reach the platform through its modal and turn hooks.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/application.h"
#include "platform/testing/internal.h"
#include "platform/testing/testing.h"

namespace platform::testing {

namespace {

// Keeps queues of callbacks for modal dialogs and loop turns, shared by the whole process, and
// plays the oldest one when the platform calls the matching hook. The functions that queue a
// script also set its hook, so no separate set-up is needed. SCRIPTED_PROMPTER has its own queue
// of answers and holds modals strict while it lives. Every mismatch goes to fail(), which returns
// if a handler is set and returns, so the code behind each call still ends the dialog or gives a
// usable value. The last three functions put work into the real event loop instead.
std::function<void(const std::string&)> failure_handler;
std::deque<std::function<void(DIALOG&)>> modal_scripts;
std::deque<std::function<void()>> turn_scripts;
// A count and not a flag, so that users can nest: with two prompters alive it is 2, and after one
// is gone modals are still strict.
int strict_count = 0;

// The modal hook: runs the next script with the shown dialog, or refuses a
// dialog that opens without one while modals are strict.
bool run_modal_script(DIALOG& dialog) {
    const std::string& caption = dialog.dialog_template().caption;
    if (modal_scripts.empty()) {
        if (!strict_modals())
            return false; // the real modal loop
        fail("a modal dialog \"" + caption + "\" opened without a script");
        // Reached when the failure handler returns. The dialog is ended as cancelled, since no
        // user is there to close it.
        dialog.end_dialog(ID_CANCEL);
        return true;
    }
    // Taken off the queue before it runs, so a script that opens another modal dialog meets the
    // next script and not itself.
    std::function<void(DIALOG&)> script = std::move(modal_scripts.front());
    modal_scripts.pop_front();
    // Handles the events already waiting from the dialog's opening, so the script meets it after
    // they have taken effect.
    QCoreApplication::processEvents();
    script(dialog);
    if (!INSIDE::of(dialog).ended) {
        fail("the modal dialog \"" + caption + "\" is still open after its script");
        dialog.end_dialog(ID_CANCEL);
    }
    return true;
}

// The turn hook: a scripted turn stands for an event that arrived; it is
// handled, and like any event it ends the wait.
bool run_turn_script() {
    if (turn_scripts.empty())
        return false;
    // Removed before it is called, so an action may queue further turns; they wait for later calls
    // of the hook.
    std::function<void()> turn = std::move(turn_scripts.front());
    turn_scripts.pop_front();
    turn();
    return true;
}

} // namespace

// An empty function brings back the default, which prints and aborts.
void set_failure_handler(std::function<void(const std::string&)> handler) {
    failure_handler = std::move(handler);
}

void fail(const std::string& message) {
    if (failure_handler) {
        failure_handler(message);
        return;
    }
    std::fprintf(stderr, "window test fault: %s\n", message.c_str());
    // abort() need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// A null result has already been reported. Callers must still test for it, because fail() may
// return.
CONTROL* control_or_fail(DIALOG& dialog, int id) {
    CONTROL* c = INSIDE::of(dialog).find(id);
    if (!c)
        fail("no control " + std::to_string(id) + " in \"" + dialog.dialog_template().caption +
             "\"");
    return c;
}

SCRIPTED_PROMPTER::SCRIPTED_PROMPTER() {
    // The prompter found here is put back by the destructor, so nested prompters must be destroyed
    // in reverse order of their creation.
    previous_ = set_prompter(this);
    set_strict_modals(true);
}

SCRIPTED_PROMPTER::~SCRIPTED_PROMPTER() {
    set_prompter(previous_);
    // Takes back only this object's own request; an outer prompter or a caller of
    // set_strict_modals(true) keeps modals strict.
    set_strict_modals(false);
}

void SCRIPTED_PROMPTER::answer_message(std::function<void()> then) {
    script_.push_back({kind::message, std::nullopt, std::move(then)});
}

void SCRIPTED_PROMPTER::answer_file(std::optional<std::string> path) {
    script_.push_back({kind::file, std::move(path), {}});
}

void SCRIPTED_PROMPTER::answer_yes_no(bool yes) {
    script_.push_back({kind::yes_no, std::nullopt, {}, yes});
}

std::optional<SCRIPTED_PROMPTER::ANSWER> SCRIPTED_PROMPTER::next(kind what,
                                                                 const std::string& call) {
    // Only the front answer is looked at. With a file answer queued before a message answer, a
    // message box fails, and the file answer stays in place and still counts in unused().
    if (script_.empty() || script_.front().what != what) {
        fail("unscripted " + call);
        return std::nullopt;
    }
    ANSWER answer = std::move(script_.front());
    script_.pop_front();
    return answer;
}

int SCRIPTED_PROMPTER::message_box(const std::string& text, const std::string& caption,
                                   icon_kind icon, const std::string& detail) {
    // Recorded before the answer is sought, so calls() also lists a call that had no script.
    calls_.push_back({false, false, text, caption, icon, {}, detail});
    std::optional<ANSWER> answer =
        next(kind::message, "message box \"" + text + "\" (caption \"" + caption + "\")");
    // Runs before this function returns, so the window's code is still inside its message box
    // call, as with a real open box.
    if (answer && answer->then)
        answer->then();
    return ID_OK;
}

std::optional<std::string> SCRIPTED_PROMPTER::choose_file(const FILE_REQUEST& request) {
    calls_.push_back({true, false, request.title, {}, ICON_NONE, request, {}});
    std::optional<ANSWER> answer = next(kind::file, "file dialog \"" + request.title + "\"");
    // After a reported failure this gives no path, the same as a scripted cancel.
    return answer ? answer->path : std::nullopt;
}

bool SCRIPTED_PROMPTER::ask_yes_no(const std::string& text, const std::string& caption,
                                   const std::string& detail) {
    calls_.push_back({false, true, text, caption, ICON_NONE, {}, detail});
    std::optional<ANSWER> answer = next(kind::yes_no, "question \"" + text + "\"");
    // A question without a scripted answer counts as No once the handler has returned.
    return answer && answer->yes;
}

void on_next_modal(std::function<void(DIALOG&)> action) {
    set_modal_hook(run_modal_script);
    modal_scripts.push_back(std::move(action));
}

void set_strict_modals(bool strict) {
    set_modal_hook(run_modal_script);
    // Held at 0 from below, so a surplus false does not cancel a later true: from 0, false leaves
    // 0 and true then gives 1.
    strict_count = strict ? strict_count + 1 : std::max(0, strict_count - 1);
}

bool strict_modals() {
    return strict_count > 0;
}

void on_next_turn(std::function<void()> action) {
    set_turn_hook(run_turn_script);
    turn_scripts.push_back(std::move(action));
}

std::size_t queued_turns() {
    return turn_scripts.size();
}

// Only the two queues are emptied. The hooks, the strict count and the failure handler stay as
// they are.
void clear_scripts() {
    modal_scripts.clear();
    turn_scripts.clear();
}

void post_event(std::function<void()> action) {
    // Queued, so the action never runs inside this call, even on the same thread. The application
    // object must exist, as it receives the event.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
}

void start_timer(std::function<void()> action) {
    // The application is the parent, so a timer that never fires is still deleted with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    // The action lives in a lambda that the timer's connection owns. deleteLater() keeps both
    // alive until the handler has returned.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        action();
        timer->deleteLater();
    });
    timer->start(0);
}

void when_readable(int fd, std::function<void()> action) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, action = std::move(action)] {
                         // A read notifier fires again as long as unread data is left. It is
                         // switched off first, so an action that leaves data or runs a nested loop
                         // is not called twice.
                         notifier->setEnabled(false);
                         action();
                         notifier->deleteLater();
                     });
}

} // namespace platform::testing
