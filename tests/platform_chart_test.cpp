// The chart control on real widgets: the points it keeps and those it
// draws, its redraw throttle on a fake clock, thinning when a series is
// full, drawing order, and its pictures as PNG and SVG files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int chart_id = 10;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const DIALOG_TEMPLATE chart_template{
    910, "Chart", 240, 160, {{chart_id, CHART, "Training", 4, 4, 232, 152}}};

// The least time between two redraws.
constexpr std::uint32_t period_ms = 1000 / chart_redraws_per_second;

const CHART_AXIS epochs{"epoch"};
const CHART_AXIS error_axis{"error", true};
const CHART_AXIS learned_axis{"lines learned", false, 0.0, 16.0};

class Chart : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.open();
        dialog.set_chart_axes(chart_id, epochs, error_axis, learned_axis);
    }
    int series(COLOR colour, chart_side side = CHART_LEFT, const std::string& name = "run") {
        return dialog.add_chart_series(chart_id, {name, colour, side});
    }
    // Lets the throttle pass, so the next point is drawn at once.
    void wait_a_period() { clock.now += period_ms; }

    orve_test::FAKE_CLOCK clock; // stands still unless moved
    APPLICATION app;
    DIALOG dialog{chart_template, nullptr};
};

TEST_F(Chart, KeepsEveryPointAndDrawsTheFiniteOnesZeroAtTheLogFloor) {
    EXPECT_EQ(dialog.text(chart_id), "Training");
    int error = series(rgb(200, 0, 0));
    int learned = series(rgb(0, 0, 200), CHART_RIGHT);
    const std::vector<CHART_POINT> errors = {{0, 0.5},   {100, 0.02}, {200, 0.0},
                                             {300, nan}, {400, inf},  {500, 0.003}};
    for (const CHART_POINT& p : errors)
        dialog.add_chart_point(chart_id, error, p);
    for (int i = 0; i < 6; ++i)
        dialog.add_chart_point(chart_id, learned, {100.0 * i, static_cast<double>(i)});
    dialog.redraw_chart(chart_id);

    EXPECT_EQ(dialog.chart_series_count(chart_id), 2);
    std::vector<CHART_POINT> kept = dialog.chart_points(chart_id, error);
    ASSERT_EQ(kept.size(), errors.size());
    EXPECT_TRUE(std::isnan(kept[3].y));
    EXPECT_EQ(kept[4].y, inf);
    // The log axis fits the positive errors to whole decades; 0 lies on its
    // floor, nan and inf are not drawn.
    EXPECT_EQ(pt::chart_axis_range(dialog, chart_id, 1), std::make_pair(1e-3, 1.0));
    EXPECT_EQ(pt::chart_axis_range(dialog, chart_id, 2), std::make_pair(0.0, 16.0));
    EXPECT_EQ(pt::chart_axis_range(dialog, chart_id, 0), std::make_pair(0.0, 500.0));
    std::vector<CHART_POINT> drawn = {{0, 0.5}, {100, 0.02}, {200, 1e-3}, {500, 0.003}};
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, error), drawn);
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, learned).size(), 6u);

    // A removed series is gone; the other keeps its number and its points.
    dialog.remove_chart_series(chart_id, error);
    EXPECT_EQ(dialog.chart_series_count(chart_id), 1);
    EXPECT_TRUE(dialog.chart_points(chart_id, error).empty());
    EXPECT_EQ(dialog.chart_points(chart_id, learned).size(), 6u);
}

TEST_F(Chart, RedrawsAtMostTenTimesASecond) {
    int s = series(rgb(200, 0, 0));
    wait_a_period();
    dialog.add_chart_point(chart_id, s, {0, 1.0}); // drawn at once
    int redraws = pt::chart_redraws(dialog, chart_id);
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, s).size(), 1u);

    // However many points come while the clock stands still, none is drawn
    // before the period has passed; the first after it brings them all.
    for (int i = 1; i <= 1000; ++i)
        dialog.add_chart_point(chart_id, s, {100.0 * i, 1.0 / i});
    clock.now += period_ms - 1;
    dialog.add_chart_point(chart_id, s, {100100, 0.001});
    EXPECT_EQ(pt::chart_redraws(dialog, chart_id), redraws);
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, s).size(), 1u);
    clock.now += 1;
    dialog.add_chart_point(chart_id, s, {100200, 0.001});
    EXPECT_EQ(pt::chart_redraws(dialog, chart_id), redraws + 1);
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, s).size(), 1003u);

    // A point every millisecond for a second: at most 10 redraws.
    redraws = pt::chart_redraws(dialog, chart_id);
    for (int ms = 1; ms <= 1000; ++ms) {
        clock.now += 1;
        dialog.add_chart_point(chart_id, s, {100200.0 + ms, 0.001});
    }
    int in_a_second = pt::chart_redraws(dialog, chart_id) - redraws;
    EXPECT_EQ(in_a_second, chart_redraws_per_second);
}

TEST_F(Chart, AfterAQuietSpellAShortBurstIsDrawnOnceWhenAPeriodHasPassed) {
    int s = series(rgb(200, 0, 0));
    dialog.add_chart_point(chart_id, s, {0, 1.0});
    wait_a_period();
    dialog.add_chart_point(chart_id, s, {100, 0.5});
    const int redraws = pt::chart_redraws(dialog, chart_id);
    clock.now += 10 * period_ms; // nothing comes for a while

    // A burst shorter than a period, as a short training run gives: while
    // it lasts nothing is drawn, not even its first point.
    const std::uint32_t burst_start = clock.now + 1;
    for (int i = 2; i < 50; ++i) {
        clock.now += 1;
        dialog.add_chart_point(chart_id, s, {100.0 * i, 1.0 / i});
    }
    EXPECT_EQ(pt::chart_redraws(dialog, chart_id), redraws);

    // The draw waits for the throttle's timer, which draws it once, whole,
    // a period after the burst began, and not a moment before.
    EXPECT_TRUE(pt::chart_draw_waiting(dialog, chart_id));
    clock.now = burst_start + period_ms - 1;
    pt::chart_timer_fires(dialog, chart_id);
    EXPECT_EQ(pt::chart_redraws(dialog, chart_id), redraws);
    clock.now += 1;
    pt::chart_timer_fires(dialog, chart_id);
    EXPECT_EQ(pt::chart_redraws(dialog, chart_id), redraws + 1);
    EXPECT_EQ(pt::chart_drawn(dialog, chart_id, s).size(), 50u);
    EXPECT_FALSE(pt::chart_draw_waiting(dialog, chart_id));
}

TEST_F(Chart, AFullSeriesThinsItsOlderHalfKeepingTheFirstAndLastPoints) {
    int s = series(rgb(200, 0, 0));
    for (int i = 0; i < chart_max_points; ++i)
        dialog.add_chart_point(chart_id, s, {static_cast<double>(i), 1.0 + i});
    ASSERT_EQ(dialog.chart_points(chart_id, s).size(), static_cast<std::size_t>(chart_max_points));

    dialog.add_chart_point(chart_id, s, {chart_max_points, 0.5});
    std::vector<CHART_POINT> kept = dialog.chart_points(chart_id, s);
    const std::size_t half = chart_max_points / 2;
    ASSERT_EQ(kept.size(), half / 2 + half + 1);
    EXPECT_EQ(kept.front(), (CHART_POINT{0, 1}));
    EXPECT_EQ(kept.back(), (CHART_POINT{chart_max_points, 0.5}));
    // The older half keeps every second point, the newer half every point.
    for (std::size_t i = 0; i < half / 2; ++i)
        ASSERT_EQ(kept[i].x, 2.0 * i) << i;
    for (std::size_t i = half / 2; i + 1 < kept.size(); ++i)
        ASSERT_EQ(kept[i].x, static_cast<double>(half + i - half / 2)) << i;

    // Drawn, the line is thinned to about two points per pixel column, with
    // its ends and its lowest and highest points.
    dialog.redraw_chart(chart_id);
    std::vector<CHART_POINT> drawn = pt::chart_drawn(dialog, chart_id, s);
    EXPECT_LE(drawn.size(), 1202u);
    EXPECT_EQ(drawn.front(), kept.front());
    EXPECT_EQ(drawn.back(), kept.back());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), kept[kept.size() - 2]), drawn.end());
}

// The ticks of a linear axis, labelled as people write the numbers, for
// curves that end at `last` (from 0): the axis runs out to the next tick.
TEST_F(Chart, LinearAxisLabelsReadAsPeopleWriteNumbers) {
    const CHART_AXIS counts{"epoch", false, 0.0, 0.0, true};
    struct CASE {
        double last;
        bool whole;
        std::vector<std::string> labels;
    } cases[] = {
        {0, true, {"0", "1"}},
        {0.9, false, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {961, true, {"0", "200", "400", "600", "800", "1000"}},
        {3351, true, {"0", "1000", "2000", "3000", "4000"}},
        {12344, true, {"0", "5k", "10k", "15k"}},
        {299999, true, {"0", "50k", "100k", "150k", "200k", "250k", "300k"}},
        {1234566, true, {"0", "500k", "1M", "1.5M"}},
        {1.9e6, true, {"0", "500k", "1M", "1.5M", "2M"}},
        {2147483647, true, {"0", "500M", "1G", "1.5G", "2G", "2.5G"}},
    };
    for (const CASE& c : cases) {
        dialog.set_chart_axes(chart_id, c.whole ? counts : epochs, error_axis, learned_axis);
        int s = series(rgb(200, 0, 0));
        dialog.add_chart_point(chart_id, s, {0.0, 0.5});
        dialog.add_chart_point(chart_id, s, {c.last, 0.01});
        dialog.redraw_chart(chart_id);
        EXPECT_EQ(pt::chart_axis_labels(dialog, chart_id, 0), c.labels) << c.last;
        dialog.remove_chart_series(chart_id, s);
    }
    // An axis of a range of its own ticks from its start.
    EXPECT_EQ(pt::chart_axis_labels(dialog, chart_id, 2),
              (std::vector<std::string>{"0", "5", "10", "15"}));
}

// How many pixels of the chart show this colour (within a small distance).
int pixels_of(const pt::DEVICE_IMAGE& image, COLOR colour) {
    int n = 0;
    for (const COLOR& c : image.pixels)
        if (std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) < 40)
            ++n;
    return n;
}

TEST_F(Chart, LaterSeriesAreDrawnOverEarlierOnes) {
    const COLOR red = rgb(220, 0, 0), blue = rgb(0, 0, 220);
    // Without names: no legend markers in their colours.
    int first = series(red, CHART_LEFT, "");
    int second = series(blue, CHART_LEFT, "");
    for (int s : {first, second})
        for (int i = 0; i <= 10; ++i)
            dialog.add_chart_point(chart_id, s, {10.0 * i, std::pow(0.5, i)});
    dialog.redraw_chart(chart_id);
    pump_messages();
    pt::DEVICE_IMAGE both = pt::grab_control(dialog, chart_id);
    EXPECT_GT(pixels_of(both, blue), 50);
    EXPECT_EQ(pixels_of(both, red), 0);

    dialog.remove_chart_series(chart_id, second);
    dialog.redraw_chart(chart_id);
    pump_messages();
    EXPECT_GT(pixels_of(pt::grab_control(dialog, chart_id), red), 50);
}

TEST_F(Chart, SavesItsPictureAsPngAndSvg) {
    int s = series(rgb(200, 0, 0));
    for (int i = 0; i <= 10; ++i)
        dialog.add_chart_point(chart_id, s, {100.0 * i, 1.0 / (i + 1)});
    RECT r = dialog.control_rect(chart_id);

    std::string png = dialog.chart_image(chart_id, IMAGE_PNG);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    const double ratio = pt::grab_control(dialog, chart_id).ratio;
    EXPECT_EQ(be32(16), static_cast<unsigned>(std::lround(r.width * ratio)));
    EXPECT_EQ(be32(20), static_cast<unsigned>(std::lround(r.height * ratio)));

    std::string svg = dialog.chart_image(chart_id, IMAGE_SVG);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    std::string view = "viewBox=\"0 0 " + std::to_string(r.width) + " " + std::to_string(r.height);
    EXPECT_NE(svg.find(view), std::string::npos) << view;
    orve_test::TEMP_DIR dir;
    std::string path = dir.file("chart.svg");
    orve_test::write_file(path, svg);
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
}

} // namespace
