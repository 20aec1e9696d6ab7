#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QColor>
#include <QRect>
#include <QStringList>

#include "model/shared_handle.h"
#include "model/zones/grip.h"
#include "model/zones/scan_line.h"

class QPainter;

/// What a zone is for. The numbers are stored.
enum class ZoneAttribute { Outline = 0, General = 1, Start = 2, End = 3, Priority = 4, Interest = 5, Hidden = 6 };

/// What a zone looks like. The numbers are stored.
enum class ZoneKind { Rectangle = 0, Ellipse = 1, Polygon = 2, GridCell = 3, Quadrant = 4 };

/// A shape drawn over the video: an arena's outline or a zone in it. Coordinates are whole pixels, y downwards.
/// Every behavioural index rests on Contains and GetCoverage, so their bounds and roundings must not change.
class CZoneShape {
public:
    static constexpr int kMaxGridSide = 5;

    virtual ~CZoneShape() = default;

    const QString& GetName() const { return Name; }
    void SetName(const QString& name) { Name = name; }

    /// Splits an outline into rows × cols cells, named row by row. A grid beyond 5 × 5 is refused.
    bool SetGrid(int rows, int cols, const QStringList& names);
    int GetGridRows() const { return GridRows; }
    int GetGridCols() const { return GridCols; }
    const QStringList& GetCellNames() const { return CellNames; }
    QString GetCellName(int row, int col) const { return CellNames.value(row * GridCols + col); }
    bool IsSplit() const { return GridRows > 1 || GridCols > 1; }

    /// Whether this is a piece of a split outline. Such pieces are never drawn, edited or stored.
    bool IsCell() const { return Kind == ZoneKind::GridCell || Kind == ZoneKind::Quadrant; }

    virtual bool Contains(int x, int y) const = 0;

    /// The zone's raster, valid until its geometry changes.
    const ZoneRaster& GetScanLines() const;

    /// The pixels of an animal's box that lie in the zone, as a share of the animal's area. It is 1 when all four
    /// corners are inside, and can exceed 1 otherwise, because the box is larger than the animal.
    float GetCoverage(int x0, int y0, int x1, int y1, int area) const;

    /// The mean pixel of the raster; none for a zone without pixels.
    std::optional<QPoint> GetCentroid() const;

    /// The two corners of a rectangle or ellipse, or the vertices of a polygon.
    virtual int GetPointCount() const = 0;
    virtual QPoint GetPoint(int index) const = 0;

    // Drawing a new shape with the mouse.
    virtual void SetFirstPoint(int x, int y) = 0;
    virtual void SetLastPoint(int x, int y) = 0;
    virtual void AddPoint(int x, int y) = 0;

    // Editing a finished one.
    virtual void SetSelected(bool selected) { Selected = selected; }
    bool IsSelected() const { return Selected; }
    virtual std::optional<Grip> HitTest(int x, int y) const = 0;
    /// Does nothing if the zone would leave its bounds.
    virtual void Move(int dx, int dy) = 0;
    /// Returns the handle that now lies at the point: another one once a side was dragged past its opposite.
    virtual int MoveHandle(int x, int y, int handle) = 0;
    /// Takes the geometry of a zone of the same kind, multiplied by the factors.
    virtual void ScaleFrom(const CZoneShape& other, float sx, float sy) = 0;

    /// Whether the first point lies at the zone's edge and the second clearly further from that edge.
    virtual bool IsNearEdgePair(int x1, int y1, int x2, int y2) const = 0;

    virtual void Draw(QPainter& painter) const = 0;

    const ZoneKind Kind;
    QColor Color;
    ZoneAttribute Attribute = ZoneAttribute::General;
    bool Closed = false;  ///< The drawing of the shape has ended.
    int BoundsWidth = 640;
    int BoundsHeight = 480;

protected:
    CZoneShape(ZoneKind kind, const QColor& color) : Kind(kind), Color(color) {}

    virtual ZoneRaster Rasterise() const = 0;
    /// How many pixels from x = begin up to, not including, x = end on the row pass Contains.
    virtual int CountInside(int y, int begin, int end) const = 0;

    /// Every change of geometry calls this.
    void DropRaster() { RasterCache.reset(); }
    std::span<const ScanRange> RangesOfRow(int y) const;

    /// How many of the pixels first … last lie in [begin, end).
    static int Overlap(int first, int last, int begin, int end);
    static QPoint Scaled(QPoint point, float sx, float sy);
    /// The index of the first handle under the point.
    static std::optional<int> HandleAt(std::span<const QPoint> handles, int x, int y);
    static void DrawHandles(QPainter& painter, std::span<const QPoint> handles);
    void UseOutlinePen(QPainter& painter) const;

private:
    QString Name;
    int GridRows = 1;
    int GridCols = 1;
    QStringList CellNames;
    bool Selected = false;
    mutable std::optional<ZoneRaster> RasterCache;
};

using ZoneHandle = CSharedHandle<CZoneShape>;
using ZoneList = std::vector<ZoneHandle>;

template <class Shape, class... Arguments>
ZoneHandle MakeZoneHandle(Arguments&&... arguments) {
    return std::make_shared<Shape>(std::forward<Arguments>(arguments)...);
}

/// The first zone of that name; empty when there is none.
ZoneHandle FindZoneNamed(const ZoneList& zones, const QString& name);
