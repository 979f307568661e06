// The network picture control offscreen: where it puts nodes and links, the
// colours of values and weights, what lies under a point, the selection's
// highlight, the draw throttle on a fake clock, thinning above the link
// budget, and the PNG and SVG files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/testing.h"
#include "tests/support/colour_vision.h"
#include "tests/support/test_support.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int picture = 21;

const DIALOG_TEMPLATE picture_template{
    910, "Picture", 300, 200, {{picture, NETWORK_PICTURE, "", 0, 0, 300, 200}}};

class VIEWER : public DIALOG {
public:
    VIEWER() : DIALOG(picture_template, nullptr) {}
    std::vector<std::string> events;

protected:
    void on_hover(int id) override { events.push_back("hover " + std::to_string(id)); }
    void on_selection_change(int id) override { events.push_back("select " + std::to_string(id)); }
};

// A fully connected network with these layers, every value `value` and
// every weight `weight`.
NETWORK_PICTURE_DATA layered(std::vector<int> layers, double value = 0.5, double weight = 1.0) {
    NETWORK_PICTURE_DATA data;
    data.layers = layers;
    int start = 0;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        for (int i = 0; i < layers[l]; ++i)
            data.nodes.push_back({value, "", false, false});
        if (l + 1 < layers.size())
            for (int j = 0; j < layers[l + 1]; ++j)
                for (int k = 0; k < layers[l]; ++k)
                    data.links.push_back({start + k, start + layers[l] + j, weight});
        start += layers[l];
    }
    return data;
}

bool reddish(COLOR c) {
    return c.r > 180 && c.g < 110 && c.b < 110;
}
bool bluish(COLOR c) {
    return c.b > 170 && c.r < 110 && c.g < 140;
}
bool whitish(COLOR c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}

POINT midpoint(POINT a, POINT b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

class NetworkPicture : public ::testing::Test {
protected:
    NetworkPicture() {
        set_clock([this] { return now; });
        view.open();
    }
    ~NetworkPicture() override { set_clock({}); }

    pt::PICTURE_GEOMETRY show(NETWORK_PICTURE_DATA data) {
        now += 1000; // past the throttle's interval
        view.set_network_picture(picture, std::move(data));
        return pt::picture_geometry(view, picture);
    }
    COLOR pixel(POINT p) { return pt::control_pixel(view, picture, p.x, p.y); }

    std::uint32_t now = 5000;
    APPLICATION app;
    VIEWER view;
};

TEST_F(NetworkPicture, LayersStandInColumnsFromTheInputsWithTheirNodesDownwards) {
    pt::PICTURE_GEOMETRY g = show(layered({3, 2, 1}));
    RECT r = view.control_rect(picture);
    ASSERT_EQ(g.centres.size(), 6u);
    const int x[3] = {g.centres[0].x, g.centres[3].x, g.centres[5].x};
    EXPECT_LT(x[0], x[1]);
    EXPECT_NEAR(x[1] - x[0], x[2] - x[1], 1); // even columns
    for (int i : {1, 2})
        EXPECT_EQ(g.centres[i].x, x[0]);
    EXPECT_LT(g.centres[0].y, g.centres[1].y);
    EXPECT_LT(g.centres[1].y, g.centres[2].y);
    for (POINT c : g.centres) {
        EXPECT_GE(c.x - g.radius, 0);
        EXPECT_LE(c.x + g.radius, r.width);
        EXPECT_GE(c.y - g.radius, 0);
        EXPECT_LE(c.y + g.radius, g.legend.top); // the legend stands below
    }
    EXPECT_LE(g.legend.top + g.legend.height, r.height);
    EXPECT_EQ(g.radius, 14.0); // room enough: the largest circles

    // A tall layer makes every circle smaller, down to a pixel and a half.
    EXPECT_LT(show(layered({40, 2, 1})).radius, 14.0);
    EXPECT_EQ(show(layered({500, 2, 1})).radius, 1.5);

    // A node drawn apart comes last in its layer, after an empty place.
    NETWORK_PICTURE_DATA with_bias = layered({4, 1});
    with_bias.nodes[1].apart = true;
    g = show(with_bias);
    const int step = g.centres[2].y - g.centres[0].y;
    EXPECT_NEAR(g.centres[3].y - g.centres[2].y, step, 1);
    EXPECT_NEAR(g.centres[1].y - g.centres[3].y, 2 * step, 1);
}

TEST_F(NetworkPicture, ValuesAndWeightsGiveTheirColoursAndWidths) {
    // Two inputs at the ends of the scale, one output in its middle; a link
    // of each sign.
    NETWORK_PICTURE_DATA data;
    data.layers = {2, 1};
    data.low = -1.0;
    data.high = 1.0;
    data.nodes = {{1.0, "", false, false}, {-1.0, "", false, false}, {0.0, "", false, false}};
    data.links = {{0, 2, 2.0}, {1, 2, -2.0}};
    pt::PICTURE_GEOMETRY g = show(data);
    EXPECT_TRUE(reddish(pixel(g.centres[0])));
    EXPECT_TRUE(bluish(pixel(g.centres[1])));
    EXPECT_TRUE(whitish(pixel(g.centres[2])));
    EXPECT_TRUE(reddish(pixel(midpoint(g.centres[0], g.centres[2]))));
    EXPECT_TRUE(bluish(pixel(midpoint(g.centres[1], g.centres[2]))));

    // Beyond the ends, the ends' colours.
    data.nodes[0].value = 7.0;
    data.nodes[1].value = -7.0;
    g = show(data);
    EXPECT_TRUE(reddish(pixel(g.centres[0])));
    EXPECT_TRUE(bluish(pixel(g.centres[1])));

    // Width by size, scaled to the largest weight shown: two level links, a
    // strong one and a weak one, looked at a pixel and a half off their line.
    NETWORK_PICTURE_DATA widths = layered({2, 2}, 0.5, 0.0);
    widths.links = {{0, 2, 2.0}, {1, 3, 0.1}};
    g = show(widths);
    ASSERT_EQ(g.centres[0].y, g.centres[2].y);
    POINT strong = midpoint(g.centres[0], g.centres[2]);
    POINT weak = midpoint(g.centres[1], g.centres[3]);
    EXPECT_TRUE(reddish(pixel({strong.x, strong.y + 1})));
    EXPECT_TRUE(reddish(pixel(weak)) || !whitish(pixel(weak)));
    EXPECT_TRUE(whitish(pixel({weak.x, weak.y + 2})));
}

TEST_F(NetworkPicture, ANegativeLinkIsDashedAsWellAsBlue) {
    // Two level links of the same strength, one of each sign.
    NETWORK_PICTURE_DATA data = layered({2, 2}, 0.5, 0.0);
    data.links = {{0, 2, 2.0}, {1, 3, -2.0}};
    const pt::PICTURE_GEOMETRY g = show(data);
    ASSERT_EQ(g.centres[0].y, g.centres[2].y);
    ASSERT_EQ(g.centres[1].y, g.centres[3].y);
    const int from = g.centres[0].x + int(g.radius) + 4, to = g.centres[2].x - int(g.radius) - 4;
    int positive_gaps = 0, negative_gaps = 0, negative_drawn = 0;
    COLOR seen_red{}, seen_blue{};
    for (int x = from; x < to; ++x) {
        const COLOR p = pixel({x, g.centres[0].y}), n = pixel({x, g.centres[1].y});
        positive_gaps += reddish(p) ? 0 : 1;
        negative_gaps += whitish(n) ? 1 : 0;
        negative_drawn += bluish(n) ? 1 : 0;
        if (reddish(p))
            seen_red = p;
        if (bluish(n))
            seen_blue = n;
    }
    EXPECT_EQ(positive_gaps, 0);
    EXPECT_GT(negative_gaps, (to - from) / 5);
    EXPECT_GT(negative_drawn, (to - from) / 3);
    // Their colours stay apart under the common colour blindnesses too.
    for (orve_test::vision v : {orve_test::vision::normal, orve_test::vision::protanopia,
                                orve_test::vision::deuteranopia})
        EXPECT_GE(orve_test::colour_distance(orve_test::as_seen(seen_red, v),
                                             orve_test::as_seen(seen_blue, v)),
                  10.0)
            << int(v);
}

TEST_F(NetworkPicture, FindsTheNodeOrLinkUnderAPoint) {
    pt::PICTURE_GEOMETRY g = show(layered({2, 1}));
    const POINT on_link = midpoint(g.centres[0], g.centres[2]);
    const POINT off = {on_link.x, (g.centres[0].y + g.centres[1].y) / 2 + 60};
    struct CASE {
        POINT at;
        NETWORK_ITEM item;
    } cases[] = {
        {g.centres[1], {NODE_ITEM, 1}},
        {{g.centres[2].x + 3, g.centres[2].y - 3}, {NODE_ITEM, 2}}, // inside the circle
        {on_link, {LINK_ITEM, 0}},
        {midpoint(g.centres[1], g.centres[2]), {LINK_ITEM, 1}},
        {off, {}},
        {{2, 2}, {}},
    };
    for (const CASE& c : cases) {
        pt::mouse_on_picture(view, picture, MOUSE_MOVE, c.at);
        EXPECT_EQ(view.hovered_item(picture), c.item) << c.at.x << "," << c.at.y;
    }
    // Each change of the item under the mouse is told once.
    view.events.clear();
    pt::mouse_on_picture(view, picture, MOUSE_MOVE, g.centres[0]);
    pt::mouse_on_picture(view, picture, MOUSE_MOVE, {g.centres[0].x + 1, g.centres[0].y});
    pt::mouse_leaves_picture(view, picture);
    EXPECT_EQ(view.events, (std::vector<std::string>{"hover 21", "hover 21"}));
    EXPECT_EQ(view.hovered_item(picture), NETWORK_ITEM{});

    // A click selects what is under it; a click on nothing selects nothing.
    pt::mouse_on_picture(view, picture, LEFT_DOWN, on_link);
    EXPECT_EQ(view.selected_item(picture), (NETWORK_ITEM{LINK_ITEM, 0}));
    pt::mouse_on_picture(view, picture, LEFT_DOWN, on_link); // the same: nothing new
    pt::mouse_on_picture(view, picture, LEFT_DOWN, off);
    EXPECT_EQ(view.selected_item(picture), NETWORK_ITEM{});
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"hover 21", "hover 21", "select 21", "select 21"}));

    // New data without the selected node drops the selection.
    view.select_item(picture, {NODE_ITEM, 2});
    show(layered({2}));
    EXPECT_EQ(view.selected_item(picture), NETWORK_ITEM{});
}

TEST_F(NetworkPicture, ASelectedNodeHighlightsItsLinksAndFadesTheOthers) {
    NETWORK_PICTURE_DATA data = layered({2, 2}, 0.5, 1.0);
    pt::PICTURE_GEOMETRY g = show(data);
    // Links 0 (0 -> 2) and 2 (0 -> 3) touch node 0; link 3 (1 -> 3) does not.
    const POINT own = midpoint(g.centres[0], g.centres[2]);
    const POINT other = midpoint(g.centres[1], g.centres[3]);
    ASSERT_TRUE(reddish(pixel(other)));
    view.select_item(picture, {NODE_ITEM, 0});
    now += 1000;
    view.set_network_picture(picture, data);
    EXPECT_TRUE(reddish(pixel(own)));
    EXPECT_FALSE(reddish(pixel(other)));
    EXPECT_GT(pixel(other).g, 150); // faded towards the white ground
}

TEST_F(NetworkPicture, AMarkedNodeIsRinged) {
    // Right of the output node, where no link runs: a dark ring when it is
    // marked, the white ground when not.
    NETWORK_PICTURE_DATA data = layered({2, 1});
    pt::PICTURE_GEOMETRY g = show(data);
    const POINT beside{g.centres[2].x + static_cast<int>(g.radius) + 3, g.centres[2].y};
    EXPECT_TRUE(whitish(pixel(beside)));
    data.nodes[2].marked = true;
    g = show(data);
    EXPECT_EQ(g.marked, std::vector<int>{2});
    const COLOR ring = pixel(beside);
    EXPECT_TRUE(ring.r < 110 && ring.g < 110 && ring.b < 110)
        << int(ring.r) << "," << int(ring.g) << "," << int(ring.b);
}

TEST_F(NetworkPicture, HighlightedNodesAndLinksAreEdgedInGreen) {
    NETWORK_PICTURE_DATA data = layered({2, 1});
    pt::PICTURE_GEOMETRY g = show(data);
    // Beside the output node, and 4 pixels off the middle of link 0 (node 0
    // to node 2): the white ground until they are highlighted.
    const POINT beside{g.centres[2].x + static_cast<int>(g.radius) + 4, g.centres[2].y};
    const double dx = g.centres[2].x - g.centres[0].x, dy = g.centres[2].y - g.centres[0].y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const POINT middle = midpoint(g.centres[0], g.centres[2]);
    const POINT off{middle.x + static_cast<int>(std::lround(-dy / length * 4)),
                    middle.y + static_cast<int>(std::lround(dx / length * 4))};
    EXPECT_TRUE(whitish(pixel(beside)));
    EXPECT_TRUE(whitish(pixel(off)));
    data.nodes[2].highlighted = true;
    data.links[0].highlighted = true;
    g = show(data);
    EXPECT_EQ(g.highlighted, std::vector<int>{2});
    EXPECT_EQ(g.highlighted_links, std::vector<int>{0});
    for (POINT p : {beside, off}) {
        const COLOR c = pixel(p);
        EXPECT_TRUE(c.g > 120 && c.r < 90 && c.b < 120)
            << p.x << "," << p.y << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(NetworkPicture, DrawsAtMost30TimesASecondAndNotWhileHiddenOrMinimised) {
    const int first = pt::picture_draws(view, picture); // the first showing's
    now += 1000;
    view.set_network_picture(picture, layered({2, 1}));
    EXPECT_EQ(pt::picture_draws(view, picture), first + 1);
    // Within 1/30 s: the newest data waits for its turn.
    now += 10;
    view.set_network_picture(picture, layered({3, 1}));
    now += 10;
    view.set_network_picture(picture, layered({4, 1}));
    EXPECT_EQ(pt::picture_draws(view, picture), first + 1);
    EXPECT_TRUE(pt::picture_draw_waiting(view, picture));
    now += 14; // 34 ms after the draw
    view.set_network_picture(picture, layered({5, 1}));
    EXPECT_EQ(pt::picture_draws(view, picture), first + 2);
    EXPECT_FALSE(pt::picture_draw_waiting(view, picture));
    EXPECT_EQ(pt::picture_geometry(view, picture).centres.size(), 6u);

    // Minimised or hidden: nothing is drawn, however long it waits; shown
    // again, the newest data is drawn once.
    pt::minimize(view);
    for (int i = 0; i < 5; ++i) {
        now += 100;
        view.set_network_picture(picture, layered({6 + i, 1}));
    }
    EXPECT_EQ(pt::picture_draws(view, picture), first + 2);
    pt::restore(view);
    EXPECT_EQ(pt::picture_draws(view, picture), first + 3);
    EXPECT_EQ(pt::picture_geometry(view, picture).centres.size(), 11u);

    pt::minimize(view);
    pt::restore(view); // nothing new: no draw
    EXPECT_EQ(pt::picture_draws(view, picture), first + 3);

    view.end_dialog(ID_OK); // hidden
    for (int i = 0; i < 5; ++i) {
        now += 100;
        view.set_network_picture(picture, layered({2, 2 + i}));
        pt::picture_timer_fires(view, picture);
    }
    EXPECT_EQ(pt::picture_draws(view, picture), first + 3);
    EXPECT_TRUE(pt::picture_draw_waiting(view, picture));
}

TEST_F(NetworkPicture, AboveTheBudgetEachNodeKeepsItsStrongestLinks) {
    // Small enough: every link is drawn, weakest first.
    NETWORK_PICTURE_DATA small = layered({30, 30, 30});
    small.links[5].weight = 0.01;
    pt::PICTURE_GEOMETRY g = show(small);
    ASSERT_EQ(g.drawn_links.size(), small.links.size());
    EXPECT_EQ(g.drawn_links.front(), 5);
    EXPECT_EQ(g.thinning_note, "");

    // 100-100-100: 20,000 links. Each node's strongest incoming and outgoing
    // link is among those drawn, and no more than the budget are.
    NETWORK_PICTURE_DATA big = layered({100, 100, 100});
    for (std::size_t i = 0; i < big.links.size(); ++i)
        big.links[i].weight = ((i * 7919) % 1000) / 500.0 - 1.0;
    g = show(big);
    ASSERT_LE(g.drawn_links.size(), 4000u);
    ASSERT_GT(g.drawn_links.size(), 300u);
    // The legend says so, with both counts.
    const std::string drawn_count = std::to_string(g.drawn_links.size());
    EXPECT_EQ(
        g.thinning_note,
        "Strongest links of each node only: " + drawn_count.substr(0, drawn_count.size() - 3) +
            "," + drawn_count.substr(drawn_count.size() - 3) + " of 20,000 links shown");
    std::vector<char> drawn(big.links.size(), 0);
    for (int i : g.drawn_links)
        drawn[i] = 1;
    std::vector<int> strongest_in(300, -1), strongest_out(300, -1);
    auto keep = [&](int& best, int link) {
        if (best < 0 || std::abs(big.links[link].weight) > std::abs(big.links[best].weight))
            best = link;
    };
    for (int i = 0; i < static_cast<int>(big.links.size()); ++i) {
        keep(strongest_in[big.links[i].dest], i);
        keep(strongest_out[big.links[i].source], i);
    }
    for (int node = 0; node < 300; ++node) {
        if (node >= 100) {
            EXPECT_TRUE(drawn[strongest_in[node]]) << "into node " << node;
        }
        if (node < 200) {
            EXPECT_TRUE(drawn[strongest_out[node]]) << "out of node " << node;
        }
    }
}

TEST_F(NetworkPicture, ExportsReadablePngAndSvgFiles) {
    show(layered({8, 4, 4}));
    const RECT r = view.control_rect(picture);
    const std::string png = view.picture_file(picture, PNG_FILE);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto big_endian = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(static_cast<int>(big_endian(16)), r.width); // the IHDR chunk
    EXPECT_EQ(static_cast<int>(big_endian(20)), r.height);

    const std::string svg = view.picture_file(picture, SVG_FILE);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    orve_test::TEMP_DIR dir;
    orve_test::write_file(dir.file("net.svg"), svg);
    const std::string check = "xmllint --noout " + dir.file("net.svg") + " 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "xmllint refused the SVG";

    EXPECT_EQ(view.picture_file(99, PNG_FILE), ""); // no such control
}

TEST_F(NetworkPicture, DataThatDoesNotAddUpDrawsNothingButItsText) {
    NETWORK_PICTURE_DATA wrong = layered({2, 1});
    wrong.layers = {2, 2}; // one node short
    wrong.empty_text = "Nothing to show.";
    EXPECT_TRUE(show(wrong).centres.empty());
    NETWORK_PICTURE_DATA stray = layered({2, 1});
    stray.links.push_back({0, 9, 1.0}); // an end that is no node
    EXPECT_EQ(show(stray).drawn_links.size(), 2u);
}

} // namespace
