#pragma once
// The About box (template 135): a picture, the version and credits, and an
// OK button. Enter, Escape and the close box all close it.

#include "platform/dialog.h"

extern const platform::DIALOG_TEMPLATE about_template;

class AboutDlg : public platform::DIALOG {
public:
    explicit AboutDlg(platform::DIALOG* parent);

protected:
    void on_init_dialog() override;
};
