/*
 * Lays out the About box as a constant table of controls and fills in its picture when the dialog
 * starts. The constructor only hands the table to the DIALOG base.
 */
#include "ui/AboutDlg.h"

#include <string>

#include "orve_version.h"

#include "ui/art.h"
#include "ui/resource.h"

using namespace platform;

// The extern declaration in the header gives this const object external linkage; without it the
// name would be private to this file.
const DIALOG_TEMPLATE about_template{IDD_ABOUTBOX,
                                     "About ORVE",
                                     259,
                                     145,
                                     {{IDC_ABOUT_PICTURE, PICTURE, "", 7, 7, 101, 113, SUNKEN},
                                      {IDC_ABOUT_VERSION, LABEL_CENTER,
                                       std::string("ORVE\nVersion ") + orve::version +
                                           "\n\nA small laboratory for neural-network "
                                           "control of an agent in a grid world.",
                                       113, 7, 139, 57},
                                      {IDC_ABOUT_THANKS, LABEL_CENTER,
                                       "Paint Bob a world, teach an 8-4-4 backpropagation network "
                                       "where to go, and watch it steer him.",
                                       113, 70, 139, 50},
                                      {ID_OK, DEFAULT_BUTTON, "OK", 7, 123, 245, 15}}};

AboutDlg::AboutDlg(DIALOG* parent) : DIALOG(about_template, parent) {}

// The template leaves the picture control without content, so it is drawn into a local surface
// here and handed over by control id.
void AboutDlg::on_init_dialog() {
    SURFACE picture;
    art::draw_about_picture(picture);
    set_picture(IDC_ABOUT_PICTURE, picture);
}
