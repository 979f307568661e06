#pragma once
// The experiment's note (template 160): free text that an experiment file
// carries, a teacher's task or a student's answer. Save Experiment shows it
// before the file dialog, with "Save..." to go on; an opened experiment's
// note shows in it once the experiment is restored, with "OK". Its text has
// "\n" line ends and at most max_note_bytes of UTF-8.

#include <string>

#include "io/translate.h"
#include "platform/dialog.h"

extern const platform::DIALOG_TEMPLATE note_template;

class NoteDlg : public platform::DIALOG {
public:
    explicit NoteDlg(platform::DIALOG* parent);

    // The note, read back when the dialog ends with ID_OK.
    std::string note;
    // The OK button's text, translated: "Save..." before a save, "OK" after
    // an opening.
    std::string ok_text = io::tr_noop("OK");

protected:
    void on_init_dialog() override;
    void on_command(int id) override; // the OK button
    void on_ok() override {}          // Enter is a new line in the box
    void on_cancel() override;        // Cancel, close box: ends unless Escape
};
