#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

#include <opencv2/core/mat.hpp>

#include "model/platform/platform.h"
#include "model/zones/zone_map.h"

/// Shows video stretched to its own size with a platform's zones and rulers over it, and lets the operator draw, move
/// and resize them.
///
/// It keeps everything twice. The video-pixel objects are the very ones that the channels hold; the mouse works on
/// copies in its own pixels, and an edit reaches the channel's object when the button is released.
class CMyVideoDisplayWindow : public QWidget {
    Q_OBJECT

public:
    enum class FrameMode { Plain, Analysing };

    explicit CMyVideoDisplayWindow(QWidget* parent = nullptr);

    /// The mouse does nothing until the size of the video is known.
    void SetFrameSize(int width, int height);
    void SetDisplaySize(int width, int height);

    /// Copies a BGR frame, and shows it until the next one.
    void ShowFrame(const cv::Mat& frame, FrameMode mode = FrameMode::Plain);
    /// Shows an empty area: zones appear only over a frame.
    void ClearFrame();

    /// While locked, a drag changes nothing and sends WM_QUERY_SHAPE_MOVE.
    void SetLocked(bool locked);
    bool AreZonesShown() const { return ShowZones; }
    void SetShowZones(bool show);
    void SetShowRulers(bool show);

    /// Takes the platform's frame size, and its zones and rulers in place of the present ones.
    void SetPlatform(const CPlatform& platform);

    /// The cells of a split outline are not added: the outline draws them.
    void AddZone(const QString& channel, const ZoneHandle& zone);
    /// False when it holds no such zone, as for a cell.
    bool RemoveZone(const QString& channel, const QString& name);
    /// Splits the channel's outline.
    void SetZoneGrid(const QString& channel, int rows, int columns, const QStringList& names);
    void ClearZones();
    /// The video-pixel object; empty when there is none.
    ZoneHandle FindZone(const QString& channel, const QString& name) const;
    ZoneHandle FindZoneByAttribute(const QString& channel, ZoneAttribute attribute) const;

    /// A ruler bears its channel's name.
    void AddRuler(const RulerHandle& ruler);
    void RemoveRuler(const QString& name);
    void ClearRulers();
    void RemoveChannel(const QString& channel);

    // The mouse edits one thing at a time. Each of these four ends what it did before, an unfinished shape included.
    void ClearSelection();
    void SelectZone(const QString& channel, const QString& name);
    void SelectRuler(const QString& name);
    /// A rectangle or ellipse is dragged open; a polygon is clicked, and closed with the right button.
    void BeginDrawShape(const QString& channel, ZoneKind kind, const QColor& color);

signals:
    /// A drawn shape was named, and FindZone now gives it.
    void WM_SHAPE_CREATED(ZoneAttribute attribute, const QString& name);
    /// Follows WM_SHAPE_CREATED for an outline.
    void WM_ENABLE_SPLIT_BUTTONS(ZoneKind outlineKind);
    void WM_SHAPES_CHANGED(ZoneAttribute attribute);
    void WM_RULER_CHANGED();
    void WM_QUERY_SHAPE_MOVE();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The selected zone or ruler: the copy that is shown, and its twin in video pixels.
    template <class Handle>
    struct Twins {
        Handle Shown;
        Handle Video;
    };

    void Rescale();
    ZoneHandle ShownCopy(const CZoneShape& zone) const;
    QPoint Clamped(const QMouseEvent& event) const;

    std::optional<Grip> GripAt(QPoint point) const;
    void DragTo(QPoint point);
    void EndDrag();
    void FinishShape();
    bool MayAdd(const QString& channel, const QString& name, ZoneAttribute attribute) const;

    QImage Frame;
    FrameMode Mode = FrameMode::Plain;
    QSize VideoSize{640, 480};
    bool VideoSizeKnown = false;
    float ScaleX = 1;  ///< Video pixels per pixel of this widget.
    float ScaleY = 1;
    bool Locked = false;
    bool ShowZones = true;
    bool ShowRulers = true;

    CZoneMap VideoZones;
    CZoneMap ShownZones;
    CRulerList VideoRulers;
    CRulerList ShownRulers;

    Twins<ZoneHandle> SelectedZone;
    Twins<RulerHandle> SelectedRuler;
    std::optional<Grip> Held;  ///< What the left button holds.
    QPoint LastPoint;
    bool Dragged = false;

    ZoneHandle NewShape;  ///< In this widget's pixels.
    QString NewShapeChannel;
    bool NewShapeStarted = false;
};
