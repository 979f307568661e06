// Draws a second of the network picture at 500-500-500: 1,500 nodes and
// 500,000 links, of which only each node's strongest are drawn. Every
// iteration brings new weights and is drawn (the fake clock moves on past
// the picture's 1/30 s between two draws), so the rate is the drawing's
// own:
//
// - picture: the control alone, given the new data (its thinning, layout
//   and drawing);
// - view: the network view's whole path from a network whose weights have
//   changed (the snapshot read from the nodes and links, the picture's
//   data, the draw), as it goes at each report of a training run.
//
// 30 draws a second is the target for both.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/testing.h"
#include "ui/NetworkViewDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

const int sizes[] = {500, 500, 500};

// The platform's clock stands still but for these steps.
class CLOCK {
public:
    CLOCK() {
        set_clock([this] { return now; });
    }
    ~CLOCK() { set_clock({}); }
    std::uint32_t now = 5000;
};

NETWORK_PICTURE_DATA picture_data() {
    NETWORK_PICTURE_DATA data;
    data.layers = {500, 500, 500};
    for (int i = 0; i < 1500; ++i)
        data.nodes.push_back({(i % 7) / 6.0, "", false, false});
    int link = 0;
    for (int l = 0; l < 2; ++l)
        for (int j = 0; j < 500; ++j)
            for (int k = 0; k < 500; ++k, ++link)
                data.links.push_back({l * 500 + k, (l + 1) * 500 + j, std::sin(link * 1.7)});
    return data;
}

void report_rate(benchmark::State& state, int draws) {
    state.counters["draws_per_second"] = benchmark::Counter(draws, benchmark::Counter::kIsRate);
    if (draws != static_cast<int>(state.iterations()))
        state.SkipWithError("an iteration was not drawn");
}

void BM_picture_500_500_500(benchmark::State& state) {
    CLOCK clock;
    const DIALOG_TEMPLATE one_picture{
        1, "Picture", 290, 226, {{1, NETWORK_PICTURE, "", 0, 0, 290, 226}}};
    DIALOG dialog(one_picture, nullptr);
    dialog.open();
    NETWORK_PICTURE_DATA data = picture_data();
    const int before = pt::picture_draws(dialog, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (NETWORK_PICTURE_LINK& l : data.links)
            l.weight = -l.weight * 1.0001;
        NETWORK_PICTURE_DATA given = data;
        clock.now += 34;
        state.ResumeTiming();
        dialog.set_network_picture(1, std::move(given));
    }
    report_rate(state, pt::picture_draws(dialog, 1) - before);
    dialog.destroy_window();
}
BENCHMARK(BM_picture_500_500_500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_view_500_500_500(benchmark::State& state) {
    CLOCK clock;
    VortleDlg window;
    window.open();
    pt::choose_menu(window, IDM_NETWORK_VIEW);
    NetworkViewDlg& view = window.network_view();
    GENERIC_BACKPROP_NETWORK network(0.5, 0.9, 3, sizes);
    const int before = pt::picture_draws(view, IDC_VIEW_PICTURE);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < network.get_link_count(); i += 97) // a learning step, say
            network.get_link(i)->set_value(-network.get_link(i)->get_value(0), 0);
        clock.now += 34;
        state.ResumeTiming();
        view.show_training(network);
    }
    report_rate(state, pt::picture_draws(view, IDC_VIEW_PICTURE) - before);
    window.destroy_window();
}
BENCHMARK(BM_view_500_500_500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    APPLICATION application;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
