// Pictures and example files for the README, made from the real windows on
// the offscreen platform: a maze is painted, Bob placed, a training set typed
// in the editor, a network trained in the trainer, and Bob driven by it; the
// walk is handed on as an experiment and a printed report; the
// network view steps through a training line's arithmetic; then the trainer
// compares a few learning rates, and Bob is driven by hand
// around the pillar of an example maze to record his moves, and Bob explores
// the first maze by trying. The windows are
// photographed as they stand at each stage, and the three kinds of file are
// saved through the program's own Save commands.
//
//   QT_QPA_PLATFORM=offscreen make_screenshots OUTPUT_FOLDER
//
// writes main_window.png, training_set_editor.png, line_item.png,
// trainer.png, network_view.png, lesson.png, driving.png, recorded_moves.png,
// exploring.png, explore.png, report.png (Experiment.orvx and report.pdf are
// saved on the way in a scratch folder, removed after), main_window_de.png (the main window in
// German) and, under examples/, ORVENet.trn, ORVENet.net and Layout.txt.

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "io/save_file.h"
#include "io/translate.h"
#include "platform/application.h"
#include "platform/report.h"
#include "platform/testing/testing.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/road_set.h"
#include "tests/support/trainer_dialog.h"
#include "ui/TrainingSetLine.h"
#include "ui/VortleDlg.h"
#include "ui/experiment_report.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
namespace fs = std::filesystem;

namespace {

bool failed = false;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "make_screenshots: %s\n", what.c_str());
        failed = true;
    }
}

void shoot(DIALOG& dialog, const fs::path& path) {
    check(pt::save_window_image(dialog, path.string()), "cannot write " + path.string());
    if (!failed)
        std::printf("%s\n", path.c_str());
}

class STUDIO {
public:
    STUDIO(fs::path out, fs::path scratch) : out_(std::move(out)), scratch_(std::move(scratch)) {
        set_clock([this] { return now_; });
        set_wait([this](std::uint32_t deadline) { now_ = deadline; });
        fs::create_directories(out_ / "examples");
        window_.open();
    }
    ~STUDIO() {
        pt::clear_scripts();
        set_clock({});
        set_wait({});
    }

    void run() {
        paint_maze();
        type_training_set();
        train();
        save_files();
        watch_bob();
        hand_on();
        step_through_a_line();
        compare_rates();
        drive_and_record();
        let_bob_explore();
        in_german();
    }

private:
    POINT cell(int x, int y) {
        RECT r = window_.control_rect(IDC_GRID_PICTURE);
        int s = window_.world().cell_size();
        return {r.left + x * (s + 1) + 1 + s / 2, r.top + y * (s + 1) + 1 + s / 2};
    }

    // A wall from one cell to another along a row or a column, by dragging.
    void drag(int x0, int y0, int x1, int y1) {
        pt::mouse(window_, LEFT_DOWN, cell(x0, y0));
        int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
        for (int x = x0, y = y0; x != x1 || y != y1;) {
            x += dx;
            y += dy;
            pt::mouse(window_, MOUSE_MOVE, cell(x, y));
        }
        pt::mouse(window_, LEFT_UP, cell(x1, y1));
    }

    void paint_maze() {
        // Cell size 20, grid size 12, with the arrow keys on the spinners.
        window_.set_focus(IDC_CELL_SIZE_SPIN);
        pt::send_keys(window_, "up up up up up");
        window_.set_focus(IDC_GRID_SIZE_SPIN);
        pt::send_keys(window_, "down down down down down down down down");
        check(window_.world().cell_size() == 20 && window_.world().grid_size() == 12,
              "the spinners did not set cell size 20 and grid size 12");
        // Walls away from Bob's road (the top two rows and the two columns
        // on the right stay empty).
        drag(0, 3, 6, 3);
        drag(8, 2, 8, 8);
        drag(2, 5, 6, 5);
        drag(2, 6, 2, 9);
        drag(4, 7, 8, 7);
        drag(0, 11, 5, 11);
        drag(5, 9, 9, 9);
        pt::choose_item(window_, IDC_LEFT_KIND, STARTING_POINT);
        pt::mouse(window_, LEFT_DOWN, cell(0, 0));
        pt::mouse(window_, LEFT_UP, cell(0, 0));
        pt::choose_item(window_, IDC_LEFT_KIND, WALL);
        check(window_.world().bob_x() == 0 && window_.world().bob_y() == 0, "Bob is not on (0, 0)");
    }

    void type_training_set() {
        pt::on_next_modal([this](DIALOG& editor) {
            for (std::size_t i = 0; i < orve_test::road_set.size(); ++i) {
                const orve_test::ROAD_LINE& line = orve_test::road_set[i];
                pt::on_next_modal([this, &line, i](DIALOG& item) {
                    orve_test::type_road_line(item, line, "01");
                    if (i == 2)
                        shoot(item, out_ / "line_item.png");
                    pt::click(item, IDC_LINE_OK);
                });
                pt::click(editor, IDC_TRAINING_ADD);
            }
            pt::choose_item(editor, IDC_TRAINING_LIST, 2);
            shoot(editor, out_ / "training_set_editor.png");
            prompter_.answer_file((out_ / "examples" / "ORVENet.trn").string());
            prompter_.answer_message(); // "Saved!"
            pt::click(editor, IDC_TRAINING_SAVE);
            pt::click(editor, ID_CANCEL);
        });
        pt::choose_menu(window_, IDM_TRAINING_SET_EDITOR);
    }

    // One run of the trainer, its epochs counted through the idle hook's
    // turns and capped, so that a run that does not learn ends instead of
    // hanging. False when the cap ended it.
    bool train_once(DIALOG& trainer) {
        orve_test::EPOCH_WATCH watch(window_.network_trainer());
        pt::click(trainer, IDC_TRAINER_TRAIN);
        return !watch.capped;
    }

    void train() {
        pt::on_next_modal([&](DIALOG& trainer) {
            orve_test::enter_values(trainer, "0.9", "0.25", "0.05");
            check(train_once(trainer), "the network did not learn the training set");
            pt::click(trainer, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window_, IDM_NETWORK_TRAINER);
        check(window_.network_loaded(), "no trained network reached the main window");
    }

    // Runs from the same initial weights (seed 1) at four learning rates,
    // their curves side by side on the chart.
    void compare_rates() {
        pt::on_next_modal([&](DIALOG& trainer) {
            orve_test::type_into(trainer, IDC_TRAINER_SEED, "1");
            for (const char* rate : {"0.05", "0.1", "0.25", "0.5"}) {
                orve_test::enter_values(trainer, "0.9", rate, "0.05");
                check(train_once(trainer), std::string("no run learned at rate ") + rate);
            }
            // The chart draws its newest points once their time has come;
            // here the clock stands still, so it is asked to now.
            trainer.redraw_chart(IDC_TRAINER_CHART);
            pump_messages();
            shoot(trainer, out_ / "trainer.png");
            pt::click(trainer, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window_, IDM_NETWORK_TRAINER);
    }

    void save_files() {
        prompter_.answer_file((out_ / "examples" / "ORVENet.net").string());
        pt::choose_menu(window_, IDM_SAVE_NETWORK);
        prompter_.answer_file((out_ / "examples" / "Layout.txt").string());
        prompter_.answer_message(); // "Saved!"
        pt::choose_menu(window_, IDM_SAVE_LAYOUT);
        for (const char* name : {"ORVENet.trn", "ORVENet.net", "Layout.txt"})
            check(fs::exists(out_ / "examples" / name), std::string("no ") + name);
    }

    // Start Network; between two steps the loop takes one turn. Bob walks
    // east along the top row and down the east edge; the picture is taken on
    // his way down, then Stop is pressed.
    void watch_bob() {
        int turns = 0;
        bool shot = false;
        std::function<void()> turn = [&] {
            now_ += 500; // the step delay passes
            if (!shot && window_.world().bob_x() == 11 && window_.world().bob_y() == 4) {
                shoot(window_, out_ / "main_window.png");
                shoot_network_view();
                shot = true;
                pt::click(window_, IDC_START_STOP);
            } else if (++turns == 1000) {
                pt::click(window_, IDC_START_STOP);
            } else {
                pt::on_next_turn(turn);
            }
        };
        pt::choose_menu(window_, IDM_NETWORK_VIEW); // it watches the walk
        pt::on_next_turn(turn);
        pt::click(window_, IDC_START_STOP);
        pt::clear_scripts();
        check(shot, "Bob never reached (11, 4)");
    }

    // The walk handed on: Save Experiment with a note, and Export Report;
    // the report's page as a picture too.
    void hand_on() {
        pt::on_next_modal([](DIALOG& note) {
            note.set_text(IDC_NOTE_BOX,
                          "Task: teach Bob to walk east along the top row, then down the "
                          "east edge.\r\nAnswer: five lines, one run; stopped on his way "
                          "down.");
            pt::click(note, IDC_NOTE_OK);
        });
        prompter_.answer_file((scratch_ / "Experiment.orvx").string());
        pt::choose_menu(window_, IDM_SAVE_EXPERIMENT);
        prompter_.answer_file((scratch_ / "report.pdf").string());
        pt::choose_menu(window_, IDM_EXPORT_REPORT);
        check(fs::exists(scratch_ / "Experiment.orvx") && fs::exists(scratch_ / "report.pdf"),
              "Save Experiment or Export Report wrote no file");
        const std::string png =
            report_png(experiment_report(window_.experiment(), "2027-01-04 10:00 UTC"), 1190);
        check(!png.empty() && io::save_file((out_ / "report.png").string(), png, error_),
              "cannot write report.png: " + error_);
        if (!failed)
            std::printf("%s\n", (out_ / "report.png").c_str());
    }
    std::string error_;

    // The view of that step: the mouse on the winning output, a hidden node
    // pinned with its links.
    void shoot_network_view() {
        DIALOG& view = window_.network_view();
        const pt::PICTURE_GEOMETRY g = pt::picture_geometry(view, IDC_VIEW_PICTURE);
        check(g.centres.size() == 16, "the network view shows no 8-4-4 network");
        if (g.centres.size() != 16)
            return;
        pt::mouse_on_picture(view, IDC_VIEW_PICTURE, LEFT_DOWN, g.centres[10]);
        pt::mouse_on_picture(view, IDC_VIEW_PICTURE, LEFT_UP, g.centres[10]);
        pt::mouse_on_picture(view, IDC_VIEW_PICTURE, MOUSE_MOVE, g.centres[12 + SOUTH]);
        now_ += 40; // the picture draws at most 30 times a second
        pt::picture_timer_fires(view, IDC_VIEW_PICTURE);
        shoot(view, out_ / "network_view.png");
    }

    // The view's lesson on the first training line, stepped with the Right
    // key to the first hidden node's error term.
    void step_through_a_line() {
        NetworkViewDlg& view = window_.network_view();
        // Nothing pinned or pointed at: the lesson's own marks alone.
        pt::mouse_on_picture(view, IDC_VIEW_PICTURE, LEFT_DOWN, {2, 2});
        pt::mouse_on_picture(view, IDC_VIEW_PICTURE, LEFT_UP, {2, 2});
        pt::mouse_leaves_picture(view, IDC_VIEW_PICTURE);
        pt::click(view, IDC_VIEW_LESSON);
        for (std::size_t i = 0; i < first_hidden_error; ++i)
            pt::send_keys(view, "right");
        const LESSON* lesson = view.lesson().lesson();
        const bool there = lesson && lesson->steps().size() > first_hidden_error &&
                           lesson->steps()[first_hidden_error - 1].phase == lesson_phase::error &&
                           !lesson->steps()[first_hidden_error - 1].output;
        check(there, "the lesson did not reach a hidden node's error term");
        now_ += 40;
        pt::picture_timer_fires(view, IDC_VIEW_PICTURE);
        shoot(view, out_ / "lesson.png");
        pt::click(view, IDC_VIEW_LESSON);
    }
    // 8 inputs, 8 forward steps, 4 targets, then each output node's error
    // term and its 4 updates.
    static constexpr std::size_t first_hidden_error = 8 + 8 + 4 + 4 * 5 + 1;

    // Grid -> Open Example -> Room with a Pillar (keeping the set, which is
    // then cleared in the editor), Drive Bob and Record Moves, and nine moves
    // by the arrow keys; the last one, from a cell he left westwards before,
    // goes south: two lines contradict each other.
    void drive_and_record() {
        prompter_.answer_yes_no(false);
        pt::send_keys(window_, "alt+g e r");
        pt::on_next_modal([](DIALOG& editor) {
            pt::click(editor, IDC_TRAINING_CLEAR);
            pt::click(editor, ID_CANCEL);
        });
        pt::choose_menu(window_, IDM_TRAINING_SET_EDITOR);
        pt::send_keys(window_, "alt+g d alt+g m");
        pt::send_keys(window_, "right right down down down left left right down");
        const TRAINING_SET& set = window_.training_set_editor().training_set();
        check(set.count() == 9, "the drive did not record nine lines");
        shoot(window_, out_ / "driving.png");
        pt::on_next_modal([this](DIALOG& editor) {
            // Down to the last line, then up one: both marked lines in view.
            pt::choose_item(editor, IDC_TRAINING_LIST, 8);
            pt::choose_item(editor, IDC_TRAINING_LIST, 7);
            shoot(editor, out_ / "recorded_moves.png");
            pt::click(editor, ID_CANCEL);
        });
        pt::choose_menu(window_, IDM_TRAINING_SET_EDITOR);
    }

    // The cells the grid shows as Bob's path of an episode.
    int path_cells() {
        const pt::DEVICE_IMAGE picture = pt::grab_control(window_, IDC_GRID_PICTURE);
        const int s = window_.world().cell_size(), n = window_.world().grid_size();
        int marked = 0;
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                const int px = static_cast<int>((x * (s + 1) + 1 + s / 2) * picture.ratio);
                const int py = static_cast<int>((y * (s + 1) + 1 + s / 2) * picture.ratio);
                marked += picture.at(px, py) == GRID_VIEW::path_colour;
            }
        return marked;
    }

    // Grid -> Open Example -> First Maze, then Let Bob Explore with the
    // dialog's values and seeds 1, 2 and 3; the main window is taken late in
    // the third run, with Bob's path of the episode on the grid, and the
    // dialog with the three runs on its chart.
    void let_bob_explore() {
        prompter_.answer_yes_no(true);
        pt::send_keys(window_, "alt+g e f");
        check(window_.world().bob_on_board(), "First Maze put no Bob on the board");
        bool shot = false;
        pt::on_next_modal([&](DIALOG& explorer) {
            for (const char* seed : {"1", "2", "3"}) {
                explorer.set_text(IDC_EXPLORE_SEED, "");
                pt::type_text(explorer, IDC_EXPLORE_SEED, seed);
                // Late in the third run, once the grid shows a path of 20
                // cells or more.
                bool late = false;
                std::function<void()> turn = [&] {
                    now_ += 7; // a step's time: the path shows every fifth
                    late = late || (*seed == '3' &&
                                    explorer.text(IDC_EXPLORE_SUMMARY).rfind("Episode 45", 0) == 0);
                    if (late && !shot && path_cells() >= 20) {
                        shoot(window_, out_ / "exploring.png");
                        shot = true;
                    }
                    pt::on_next_turn(turn);
                };
                pt::on_next_turn(turn);
                pt::click(explorer, IDC_EXPLORE_RUN);
                pt::clear_scripts();
            }
            explorer.redraw_chart(IDC_EXPLORE_CHART);
            pump_messages();
            shoot(explorer, out_ / "explore.png");
            pt::click(explorer, IDC_EXPLORE_CLOSE);
        });
        pt::send_keys(window_, "alt+g l");
        check(shot, "the third run was over before its picture");
        check(window_.network_loaded(), "no explored network reached the main window");
    }

    // The main window as a German classroom sees it, with the maze Bob
    // explored: the catalogue beside the program, whatever the user's locale.
    void in_german() {
        setenv("LANGUAGE", "de", 1);
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        io::start_translation();
        if (io::translation_language() != "de") {
            check(false,
                  "no German catalogue beside the program (build the target orve_catalogues)");
            return;
        }
        set_translator(&io::tr);
        {
            VortleDlg german;
            german.open();
            german.world() = window_.world();
            german.grid_view().show_world();
            shoot(german, out_ / "main_window_de.png");
        }
        set_translator(nullptr);
    }

    fs::path out_;
    fs::path scratch_; // files saved on the way, not pictures
    std::uint32_t now_ = 5000;
    APPLICATION app_;
    pt::SCRIPTED_PROMPTER prompter_;
    VortleDlg window_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    // The pictures at the desktop's text size, whatever the user chose:
    // remembered settings from a folder of the tool's own, which also takes
    // the files saved on the way.
    char settings[] = "/tmp/orve-screenshots.XXXXXX";
    if (!mkdtemp(settings)) {
        std::fprintf(stderr, "make_screenshots: cannot make a temporary folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", settings, 1);
    {
        STUDIO studio(argv[1], settings);
        studio.run();
    }
    std::error_code ignored;
    fs::remove_all(settings, ignored);
    return failed ? 1 : 0;
}
