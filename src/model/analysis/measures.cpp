#include "model/analysis/measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// In double precision, where products of coordinates are exact.
double Dot(QPointF u, QPointF v) {
    return QPointF::dotProduct(u, v);
}

}  // namespace

float PointDistance(QPoint a, QPoint b) {
    return std::sqrt(static_cast<float>(Dot(a - b, a - b)));
}

float VectorAngle(QPoint apex, QPoint a, QPoint b) {
    const QPoint u = a - apex, v = b - apex;
    if (u.isNull() || v.isNull())
        return std::numbers::pi_v<float>;
    const float cosine = static_cast<float>(Dot(u, v)) / std::sqrt(static_cast<float>(Dot(u, u) * Dot(v, v)));
    // Rounding can carry the cosine of a dead-straight approach past 1.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}
