#pragma once
// Counts the epochs of a trainer dialog's runs in window tests.

#include <functional>
#include <utility>

#include "platform/testing/testing.h"
#include "ui/TrainerDlg.h"
#include "ui/resource.h"

namespace orve_test {

// Counts the epochs of the runs of a trainer through the turn each idle hook
// takes. At epoch `act_at` it runs `act`; at `cap` it presses Stop and says
// so, so that a run that should end by itself can never hang a test.
class EPOCH_WATCH {
public:
    EPOCH_WATCH(TrainerDlg& trainer, long act_at = -1, std::function<void()> act = {},
                long cap = 100000)
        : trainer_(trainer), act_at_(act_at), act_(std::move(act)), cap_(cap) {
        queue();
    }
    ~EPOCH_WATCH() { platform::testing::clear_scripts(); }
    EPOCH_WATCH(const EPOCH_WATCH&) = delete;
    EPOCH_WATCH& operator=(const EPOCH_WATCH&) = delete;

    long epochs = 0;
    bool capped = false;

private:
    void queue() {
        platform::testing::on_next_turn([this] {
            ++epochs;
            if (epochs == act_at_ && act_)
                act_();
            if (epochs == cap_ && trainer_.running()) {
                capped = true;
                platform::testing::click(trainer_, IDC_TRAINER_TRAIN);
            }
            queue();
        });
    }
    TrainerDlg& trainer_;
    long act_at_;
    std::function<void()> act_;
    long cap_;
};

} // namespace orve_test
