/*
 * Shows a note for editing, passing it between the caller's "\n" line ends and the "\r\n" the box
 * is given. The caller sets note and ok_text before the dialog opens, because on_init_dialog
 * copies both into the controls. Only an accepted OK writes note back, so cancelling leaves it as
 * it was.
 */
#include "ui/NoteDlg.h"

#include "experiment/experiment.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "platform/prompter.h"
#include "ui/resource.h"

using namespace platform;

const DIALOG_TEMPLATE note_template{
    IDD_EXPERIMENT_NOTE,
    io::tr_noop("Experiment Note"),
    260,
    170,
    {{IDC_NOTE_LABEL, LABEL, io::tr_noop("Note"), 7, 7, 100, 8},
     {IDC_NOTE_BOX, EDIT, "", 7, 18, 246, 116, MULTILINE | VSCROLL | WANTS_RETURN},
     {IDC_NOTE_HINT, LABEL, io::tr_noop("A task, an answer: whatever the next reader should know."),
      7, 138, 246, 8},
     {IDC_NOTE_OK, DEFAULT_BUTTON, io::tr_noop("OK"), 149, 150, 50, 14},
     {ID_CANCEL, BUTTON, io::tr_noop("Cancel"), 203, 150, 50, 14}}};

namespace {

// Replaces each match from left to right and copies other bytes unchanged: "a\nb" becomes "a\r\nb"
// on the way in. An empty from would match without advancing i, so the loop would never end.
std::string with_line_ends(const std::string& text, const char* from, const char* to) {
    std::string out;
    const std::string f = from;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, f.size(), f) == 0) {
            out += to;
            i += f.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

NoteDlg::NoteDlg(DIALOG* parent) : DIALOG(note_template, parent) {}

void NoteDlg::on_init_dialog() {
    // Characters, not bytes: the byte limit is checked at OK.
    limit_text(IDC_NOTE_BOX, static_cast<int>(max_note_bytes));
    set_text(IDC_NOTE_BOX, with_line_ends(note, "\n", "\r\n"));
    set_text(IDC_NOTE_OK, ok_text);
    set_focus(IDC_NOTE_BOX);
}

void NoteDlg::on_command(int id) {
    if (id != IDC_NOTE_OK)
        return;
    // Converted before measuring, so a line break counts as one byte, not two.
    std::string typed = with_line_ends(text(IDC_NOTE_BOX), "\r\n", "\n");
    if (typed.size() > max_note_bytes) {
        platform::message_box(io::format(io::tr("The note is too long: %zu bytes, at most %zu."),
                                         typed.size(), max_note_bytes),
                              io::tr("ERROR!"), ICON_EXCLAMATION);
        set_focus(IDC_NOTE_BOX);
        // The dialog stays open with the typed text, ready to be shortened.
        return;
    }
    note = std::move(typed);
    end_dialog(ID_OK);
}

void NoteDlg::on_cancel() {
    if (escape_key_down())
        return; // Escape alone never closes it
    end_dialog(ID_CANCEL);
}
