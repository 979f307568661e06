/*
 * Builds the settings of an open or save dialog from a constant table and shows the dialog.
 * file_request uses the file kind as an index into the table, so rows must stand in the enum's
 * order, which a compile-time check enforces. ask_for_file only passes that request on to the
 * platform layer.
 */
#include "ui/file_dialogs.h"

#include <array>
#include <cstddef>

#include "io/translate.h"

using namespace platform;
using io::tr;
using io::tr_noop;

namespace {

// The null default of name marks an unused place in a row's filter array; file_request skips such
// places.
struct FILTER {
    const char* name = nullptr; // none: the row has fewer filters; English, shown translated
    const char* pattern = nullptr;
};

// tr_noop leaves the text in English here, since a constexpr table cannot hold a run-time
// translation; file_request calls tr when it builds the dialog.
constexpr FILTER any_file{tr_noop("Other (*.*)"), "*.*"};
constexpr FILTER text_file{tr_noop("Text File (*.txt)"), "*.txt"};
constexpr FILTER network_file{tr_noop("Network File (*.net)"), "*.net"};
constexpr FILTER png_file{tr_noop("PNG Image (*.png)"), "*.png"};
constexpr FILTER svg_file{tr_noop("SVG Drawing (*.svg)"), "*.svg"};
constexpr FILTER csv_file{tr_noop("CSV File (*.csv)"), "*.csv"};

// A kind that is only opened or only saved has an empty title for the other action.
struct FILE_DIALOG {
    file_kind kind; // the row's own kind, for the check below
    const char* open_title;
    const char* save_title;
    const char* default_name; // proposed by a save
    const char* extension;
    // The last one is the kind's own filter, selected when the dialog opens.
    std::array<FILTER, 3> filters;
};

// Rows may list fewer than three filters: the layout row gives two, and its third is filled with
// null pointers.
constexpr FILE_DIALOG dialogs[] = {
    {file_kind::network,
     tr_noop("Open Network..."),
     tr_noop("Save Network As..."),
     "ORVENet.net",
     "net",
     {any_file, text_file, network_file}},
    {file_kind::layout,
     tr_noop("Open Layout..."),
     tr_noop("Save Layout As..."),
     "Layout.txt",
     "txt",
     {any_file, text_file}},
    {file_kind::training_set,
     tr_noop("Open Training Set..."),
     tr_noop("Save Training Set As..."),
     "ORVENet.trn",
     "trn",
     {any_file, text_file, {tr_noop("Training Set (*.trn)"), "*.trn"}}},
    {file_kind::chart_png,
     "",
     tr_noop("Save Chart As..."),
     "Training.png",
     "png",
     {any_file, png_file}},
    {file_kind::chart_svg,
     "",
     tr_noop("Save Chart As..."),
     "Training.svg",
     "svg",
     {any_file, svg_file}},
    {file_kind::curve_csv,
     "",
     tr_noop("Save Curve As..."),
     "Training.csv",
     "csv",
     {any_file, csv_file}},
    {file_kind::viewed_network,
     tr_noop("Open Network to Look At..."),
     "",
     "",
     "net",
     {any_file, text_file, network_file}},
    {file_kind::picture_png,
     "",
     tr_noop("Export Picture as PNG..."),
     "Network.png",
     "png",
     {any_file, png_file}},
    {file_kind::picture_svg,
     "",
     tr_noop("Export Picture as SVG..."),
     "Network.svg",
     "svg",
     {any_file, svg_file}},
    {file_kind::worksheet_csv,
     "",
     tr_noop("Export Worksheet As..."),
     "Worksheet.csv",
     "csv",
     {any_file, csv_file}},
    {file_kind::experiment,
     tr_noop("Open Experiment..."),
     tr_noop("Save Experiment As..."),
     "Experiment.orvx",
     "orvx",
     {any_file, {tr_noop("Experiment (*.orvx)"), "*.orvx"}}},
    {file_kind::report_pdf,
     "",
     tr_noop("Export Report As..."),
     "Report.pdf",
     "pdf",
     {any_file, {tr_noop("PDF Document (*.pdf)"), "*.pdf"}}},
};

// The sizes are compared first. Then each row must carry the kind equal to its index: with the
// first two rows swapped, dialogs[0] would hold layout, not network, and the build would stop.
constexpr bool one_row_per_kind_in_order() {
    if (std::size(dialogs) != static_cast<std::size_t>(file_kind::count))
        return false;
    for (std::size_t i = 0; i < std::size(dialogs); ++i)
        if (dialogs[i].kind != static_cast<file_kind>(i))
            return false;
    return true;
}
static_assert(one_row_per_kind_in_order(), "every file kind has its row, in the enum's order");

} // namespace

// kind must be a real kind: file_kind::count would index one past the table's last row.
FILE_REQUEST file_request(const DIALOG& owner, file_kind kind, file_action action) {
    const FILE_DIALOG& d = dialogs[static_cast<std::size_t>(kind)];
    const bool save = action == file_action::save;
    FILE_REQUEST request;
    // The request holds a pointer to the owner, so the window must outlive it.
    request.owner = &owner;
    request.save = save;
    request.title = tr(save ? d.save_title : d.open_title);
    if (save)
        request.initial_name = d.default_name;
    for (const FILTER& f : d.filters)
        if (f.name)
            request.filters.emplace_back(tr(f.name), f.pattern);
    // Taken after the loop, because it counts the filters really added: three give index 2, the
    // layout's two give index 1.
    request.selected_filter = static_cast<int>(request.filters.size()) - 1;
    request.default_extension = d.extension;
    request.confirm_overwrite = save;
    return request;
}

std::optional<std::string> ask_for_file(const DIALOG& owner, file_kind kind, file_action action) {
    return choose_file(file_request(owner, kind, action));
}
