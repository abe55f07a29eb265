/*
 * Records every non-window descendant's design geometry and font once, then sizes the whole tree
 * by a factor from those records, so repeated scaling never compounds rounding. redesign replaces
 * one widget's record and applies the current factor.
 */
#include "ui/common/ScaledLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// At factor 1.5, a rect at left 10 with width 15 gives left 15 and right lround(37.5) = 38, width
// 23; a neighbour starting at 25 also starts at 38.
QRect scaled(const QRect& rect, double factor) {
    // Edges, not sizes, are rounded: neighbours that touch in the design still touch.
    const int left = static_cast<int>(std::lround(rect.left() * factor));
    const int top = static_cast<int>(std::lround(rect.top() * factor));
    const int right = static_cast<int>(std::lround((rect.left() + rect.width()) * factor));
    const int bottom = static_cast<int>(std::lround((rect.top() + rect.height()) * factor));
    return QRect(left, top, right - left, bottom - top);
}

QFont scaled(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    return font;
}

} // namespace

ScaledLayout::ScaledLayout(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->isWindow())
            continue;
        m_designs.push_back({widget, widget->geometry(), widget->font()});
    }
}

void ScaledLayout::apply(double factor) {
    // Kept so that a later redesign scales at the same factor.
    m_factor = factor;
    for (const Design& design : m_designs) {
        if (!design.widget)
            continue;
        design.widget->setGeometry(scaled(design.geometry, factor));
        design.widget->setFont(scaled(design.font, factor));
    }
}

void ScaledLayout::redesign(QWidget* widget, const QRect& geometry, const QFont& font) {
    auto design = std::find_if(m_designs.begin(), m_designs.end(),
                               [widget](const Design& d) { return d.widget == widget; });
    if (design == m_designs.end())
        design = m_designs.insert(m_designs.end(), {widget, geometry, font});
    design->geometry = geometry;
    design->font = font;
    widget->setGeometry(scaled(geometry, m_factor));
    widget->setFont(scaled(font, m_factor));
}

double ScaledLayout::fittingFactor(QSize design, QSize area) {
    // Empty sizes give 1.0 rather than dividing by zero; otherwise the smaller ratio fits both
    // sides, so a 800x600 design in a 1200x600 area gives 1.0.
    if (design.isEmpty() || area.isEmpty())
        return 1.0;
    return std::min(double(area.width()) / design.width(), double(area.height()) / design.height());
}
