#pragma once
// Inside of the window layer: the network picture control. It draws a
// layered network from plain data (NETWORK_PICTURE_DATA): the layers as
// columns from the inputs on the left to the outputs on the right, nodes as
// circles filled by their value on a diverging scale, links as lines
// coloured by the sign of their weight and as wide as its size, and a legend.
// It finds the node or link under a point, marks the one under the mouse,
// and highlights the selected one (a node with all its links), chosen by a
// click or, with the focus on the picture, node by node with Up and Down.
//
// Drawing goes into an image of its own through a DRAW_THROTTLE: at most 30
// draws a second, none while the window is hidden or minimised. Above
// `link_budget` links only each node's strongest links are drawn, and the
// legend says how many of how many.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/throttle.h"
#include "platform/types.h"

namespace platform {

class NETWORK_PICTURE_WIDGET : public QWidget {
public:
    static constexpr int link_budget = 4000;

    explicit NETWORK_PICTURE_WIDGET(QWidget* parent);

    void set_data(NETWORK_PICTURE_DATA data);
    NETWORK_ITEM hovered() const { return hovered_; }
    NETWORK_ITEM selected() const { return selected_; }
    void select(NETWORK_ITEM item);
    // The item the user pointed at or clicked changed.
    std::function<void()> hover_changed, selection_changed;

    // Where things are, in the widget's coordinates.
    struct GEOMETRY {
        std::vector<QPointF> centres; // by node number
        double radius = 0.0;
        double spacing = 0.0; // between neighbours in the fullest layer
        QRectF legend;
    };
    const GEOMETRY& geometry() const { return geometry_; }
    const NETWORK_PICTURE_DATA& data() const { return data_; }
    // The links drawn (all, or each node's strongest), weakest first.
    const std::vector<int>& drawn_links() const { return drawn_; }
    // The legend's last row when thinning left links out, else empty.
    QString thinning_text() const;
    NETWORK_ITEM item_at(QPointF point) const;
    DRAW_THROTTLE& throttle() { return throttle_; }

    // The picture as a file at the widget's size; empty on failure.
    QByteArray file(picture_format format);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent*) override;

private:
    void draw();
    // The layout and the links to draw for new data or a new size.
    void prepare();
    bool drawable() const; // the layers add up to the nodes
    void lay_out();
    void choose_links();
    void set_hovered(NETWORK_ITEM item);
    void pick(NETWORK_ITEM item); // the user selects it: told once
    // Everything, on any painter (the screen image, PNG or SVG).
    // `pixels`: the image the painter paints on, when it is the screen's
    // (thin lines then go straight into its pixels).
    void paint(QPainter& painter, QSizeF size, QImage* pixels) const;
    void paint_links(QPainter& painter, QImage* pixels) const;
    // One link over a wider line of `edge` colour (the hovered link, the
    // highlighted ones).
    void paint_edged_link(QPainter& painter, int link, const QColor& edge, double edge_width) const;
    void paint_strokes(QPainter& painter, const std::vector<int>& links, bool faded,
                       QImage* pixels) const;
    void paint_nodes(QPainter& painter) const;
    void paint_labels(QPainter& painter) const;
    void paint_legend(QPainter& painter) const;
    double widest_link() const;
    double link_width(int link) const;
    bool has_ends(int link) const; // both ends are nodes of the picture
    bool touches_selection(int link) const;

    NETWORK_PICTURE_DATA data_;
    GEOMETRY geometry_;
    std::vector<int> drawn_;
    bool thinned_ = false;
    bool changed_ = false;        // data or size changed since prepare
    double largest_weight_ = 0.0; // of the links drawn
    NETWORK_ITEM hovered_, selected_;
    QImage image_;
    DRAW_THROTTLE throttle_;
};

} // namespace platform
