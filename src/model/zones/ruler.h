#pragma once

#include <optional>
#include <vector>

#include <QRect>
#include <QString>

#include "model/shared_handle.h"
#include "model/zones/grip.h"

class QPainter;

/// A channel's calibration ruler: a horizontal line that the operator lays along an object of known length.
class CRuler {
public:
    /// The handles of a Grip.
    static constexpr int kStartEnd = 0;
    static constexpr int kOtherEnd = 1;

    CRuler(QString name, int x0, int x1, int y) : RulerName(std::move(name)), StartX(x0), EndX(x1), LineY(y) {}
    /// A copy with its positions multiplied by the factor.
    CRuler(const CRuler& other, float factor);

    void SetScaled(int x0, int x1, int y, float factor);

    /// The grips of the two ends, and the label, by which the whole ruler is moved.
    QRect StartBox() const;
    QRect EndBox() const;
    QRect LabelRect() const;

    std::optional<Grip> HitTest(int x, int y) const;
    /// The start stops at the picture's margin, so a ruler pushed against the left one shortens.
    void Move(int dx, int dy);
    void MoveEnd(int end, int dx);

    void Select() { Selected = true; }
    void Deselect() { Selected = false; }
    void Draw(QPainter& painter) const;

    QString RulerName;  ///< The name of its channel.
    int StartX = 0;
    int EndX = 0;
    int LineY = 0;

private:
    bool Selected = false;
};

using RulerHandle = CSharedHandle<CRuler>;

/// The rulers that a video display shows, at most one for each channel.
class CRulerList {
public:
    /// Does nothing when a ruler of that name is held.
    void AddUnique(RulerHandle ruler);
    void RemoveByName(const QString& name);
    void Clear() { Rulers.clear(); }

    const std::vector<RulerHandle>& GetAll() const { return Rulers; }
    bool IsEmpty() const { return Rulers.empty(); }
    bool Contains(const QString& name) const { return Find(name) != nullptr; }
    RulerHandle Find(const QString& name) const;

    /// Leaves the ruler of that name as the only one that shows its handles.
    void Select(const QString& name);
    void Deselect();

    void DrawAll(QPainter& painter) const;

private:
    std::vector<RulerHandle> Rulers;
};
