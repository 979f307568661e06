/*
 * Turns a kind of file and an action into the settings of a file dialog. dialog_of picks the fixed
 * entry for the kind, file_request copies from it what the action needs, and ask_for_file passes
 * the result on to the platform's dialog. The entries are built once and never changed, so a new
 * kind needs an entry and a case in the switch, and nothing else here.
 */
#include "ui/file_dialogs.h"

#include <utility>
#include <vector>

using namespace platform;

namespace {

using FILTERS = std::vector<std::pair<std::string, std::string>>;

// One kind's fixed texts and filters. A title or name is empty where the kind is meant for one
// action only, as with the exports, which have no open title.
struct FILE_DIALOG {
    const char* open_title;
    const char* save_title;
    const char* default_name; // proposed by a save
    const char* extension;
    FILTERS filters;
    // Counts from 0 in filters, so it must be adjusted when a filter is added or moved: 2 in the
    // network entry means "Network File (*.net)".
    int selected_filter; // the file kind's own filter, selected when the dialog opens
};

// The entries are static because the caller gets a reference, which must outlive this call.
const FILE_DIALOG& dialog_of(file_kind kind) {
    static const FILE_DIALOG network{
        "Open Network...",
        "Save Network As...",
        "ORVENet.net",
        "net",
        {{"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}, {"Network File (*.net)", "*.net"}},
        2};
    static const FILE_DIALOG layout{"Open Layout...",
                                    "Save Layout As...",
                                    "Layout.txt",
                                    "txt",
                                    {{"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}},
                                    1};
    static const FILE_DIALOG training_set{
        "Open Training Set...",
        "Save Training Set As...",
        "ORVENet.trn",
        "trn",
        {{"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}, {"Training Set (*.trn)", "*.trn"}},
        2};
    static const FILE_DIALOG chart_png{"",
                                       "Save Chart As...",
                                       "Training.png",
                                       "png",
                                       {{"Other (*.*)", "*.*"}, {"PNG Image (*.png)", "*.png"}},
                                       1};
    static const FILE_DIALOG chart_svg{"",
                                       "Save Chart As...",
                                       "Training.svg",
                                       "svg",
                                       {{"Other (*.*)", "*.*"}, {"SVG Drawing (*.svg)", "*.svg"}},
                                       1};
    static const FILE_DIALOG curve_csv{"",
                                       "Save Curve As...",
                                       "Training.csv",
                                       "csv",
                                       {{"Other (*.*)", "*.*"}, {"CSV File (*.csv)", "*.csv"}},
                                       1};
    // Shares the network entry's filters, so that entry has to be defined first, and the index 2
    // must fit its list.
    static const FILE_DIALOG viewed_network{
        "Open Network to Look At...", "", "", "net", network.filters, 2};
    static const FILE_DIALOG picture_png{"",
                                         "Export Picture as PNG...",
                                         "Network.png",
                                         "png",
                                         {{"Other (*.*)", "*.*"}, {"PNG Image (*.png)", "*.png"}},
                                         1};
    static const FILE_DIALOG picture_svg{"",
                                         "Export Picture as SVG...",
                                         "Network.svg",
                                         "svg",
                                         {{"Other (*.*)", "*.*"}, {"SVG Drawing (*.svg)", "*.svg"}},
                                         1};
    switch (kind) {
    case file_kind::network:
        return network;
    case file_kind::layout:
        return layout;
    case file_kind::chart_png:
        return chart_png;
    case file_kind::chart_svg:
        return chart_svg;
    case file_kind::curve_csv:
        return curve_csv;
    case file_kind::viewed_network:
        return viewed_network;
    case file_kind::picture_png:
        return picture_png;
    case file_kind::picture_svg:
        return picture_svg;
    case file_kind::training_set:
        // Leaves the switch for the return below it, which also serves a value outside the
        // enumeration, so each path returns an entry.
        break;
    }
    return training_set;
}

} // namespace

// Saving a layout, for example, gives the title "Save Layout As...", the name "Layout.txt", filter
// 1 and the overwrite question; opening one gives "Open Layout..." with the same filter and
// extension, but no name and no question.
FILE_REQUEST file_request(const DIALOG& owner, file_kind kind, file_action action) {
    const FILE_DIALOG& d = dialog_of(kind);
    const bool save = action == file_action::save;
    FILE_REQUEST request;
    // Only the address is kept, so the owner must live as long as the request is used.
    request.owner = &owner;
    request.save = save;
    request.title = save ? d.save_title : d.open_title;
    if (save)
        request.initial_name = d.default_name;
    request.filters = d.filters;
    request.selected_filter = d.selected_filter;
    request.default_extension = d.extension;
    request.confirm_overwrite = save;
    return request;
}

std::optional<std::string> ask_for_file(const DIALOG& owner, file_kind kind, file_action action) {
    return choose_file(file_request(owner, kind, action));
}
