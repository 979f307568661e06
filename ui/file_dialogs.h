#pragma once
// The file dialogs of the program's commands. Each kind of file has its
// titles, filters, default name and extension in one row of a table indexed
// by the kind (a kind without its row does not compile); every command asks
// through here, in a dialog owned by its window.

#include <optional>
#include <string>

#include "platform/dialog.h"
#include "platform/prompter.h"

// The trainer's exports (the chart as a picture, the curve as numbers) and
// the network view's (its picture) are saved only; viewed_network is a
// network or ADALINE file the network view opens to look at.
enum class file_kind {
    network,
    layout,
    training_set,
    chart_png,
    chart_svg,
    curve_csv,
    viewed_network,
    picture_png,
    picture_svg,
    worksheet_csv,
    experiment,
    report_pdf,
    count // not a kind: how many there are (a new kind goes before it)
};
enum class file_action { open, save };

// The dialog's settings: a save proposes the default name and asks before
// it overwrites a file; an open proposes no name.
platform::FILE_REQUEST file_request(const platform::DIALOG& owner, file_kind kind,
                                    file_action action);

// Shows the dialog: the full path chosen, or none when the user cancelled.
std::optional<std::string> ask_for_file(const platform::DIALOG& owner, file_kind kind,
                                        file_action action);
