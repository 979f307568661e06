/*
 * Describes the About box as a table of controls and, each time the dialog opens, fills in what
 * the table cannot hold: a picture drawn in code and the running version.
 */
#include "ui/AboutDlg.h"

#include <string>

#include "io/numbers.h"
#include "io/translate.h"
#include "orve_version.h"

#include "ui/art.h"
#include "ui/resource.h"

using namespace platform;

namespace {

// The version label's text; the window puts the version in.
const char* const version_text = io::tr_noop("ORVE\nVersion %s\n\nA small laboratory for "
                                             "neural-network control of an agent in a grid world.");

} // namespace

const DIALOG_TEMPLATE about_template{
    IDD_ABOUTBOX,
    io::tr_noop("About ORVE"),
    259,
    145,
    {{IDC_ABOUT_PICTURE, PICTURE, "", 7, 7, 101, 113, SUNKEN},
     {IDC_ABOUT_VERSION, LABEL_CENTER, version_text, 113, 7, 139, 57},
     {IDC_ABOUT_THANKS, LABEL_CENTER,
      io::tr_noop("Paint Bob a world, teach an 8-4-4 "
                  "backpropagation network where to go, and watch "
                  "it steer him."),
      113, 70, 139, 50},
     {ID_OK, DEFAULT_BUTTON, io::tr_noop("OK"), 7, 123, 245, 15}}};

AboutDlg::AboutDlg(DIALOG* parent) : DIALOG(about_template, parent) {}

void AboutDlg::on_init_dialog() {
    SURFACE picture;
    art::draw_about_picture(picture);
    set_picture(IDC_ABOUT_PICTURE, picture);
    // The template gives this label the raw text, with its %s still in it, so it has to be
    // replaced before the box is seen. The text is looked up in the user's language first and
    // formatted after, so a translation must keep the one %s.
    set_text(IDC_ABOUT_VERSION, io::format(io::tr(version_text), orve::version));
}
