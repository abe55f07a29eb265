#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

// The designed layout of a window, kept at scale 1: every widget's geometry and font below a
// root. Laying it out again at another scale multiplies both, so the window grows as one picture.
class ScaledLayout {
public:
    // Records every widget below root as it stands now.
    explicit ScaledLayout(QWidget* root);

    // Geometry and font sizes times factor; 1 is the design.
    void apply(double factor);
    double factor() const { return m_factor; }

    // The widget's design changes (a layout that depends on what is shown): recorded at scale 1,
    // placed at the scale in force.
    void redesign(QWidget* widget, const QRect& geometry, const QFont& font);

    // The largest factor at which a design of this size fits into area.
    static double fittingFactor(QSize design, QSize area);

private:
    struct Design {
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
    };
    std::vector<Design> m_designs;
    double m_factor = 1.0;
};
