#pragma once

#include <cmath>

#include "model/platform/platform.h"
#include "model/trial/track_point.h"
#include "model/zones/zone_factory.h"

// Short ways to put platforms and tracks together.

inline ZoneHandle NamedZone(const QString& name, ZoneAttribute attribute, ZoneKind kind, std::vector<QPoint> points) {
    ZoneHandle zone = MakeZone(kind, Qt::yellow, std::move(points));
    zone->SetName(name);
    zone->Attribute = attribute;
    return zone;
}

inline ZoneHandle RectZone(const QString& name, ZoneAttribute attribute, int left, int top, int right, int bottom) {
    return NamedZone(name, attribute, ZoneKind::Rectangle, {{left, top}, {right, bottom}});
}

/// Adds a channel with a rectangular outline named "场地" and a ruler that gives 1 mm a pixel.
inline CPlatformChannel& AddArena(CPlatform& platform, const QString& name, int left, int top, int right, int bottom) {
    const ChannelHandle channel = MakeChannelHandle(name);
    channel->AddZone(RectZone("场地", ZoneAttribute::Outline, left, top, right, bottom));
    channel->SetRuler(std::make_shared<CRuler>(name, 10, 10 + channel->CalibrationValue, 10));
    platform.AddChannel(channel);
    return *channel;
}

/// Splits the outline into side × side cells named "Zone1", "Zone2" and so on.
inline void SplitOutline(CPlatformChannel& channel, int side) {
    QStringList names;
    for (int cell = 1; cell <= side * side; ++cell)
        names << QString("Zone%1").arg(cell);
    channel.GetOutlineZone()->SetGrid(side, side, names);
    channel.RebuildCells();
}

/// An animal that fills its box and faces right, with its head on the box's edge.
inline TrackPoint AnimalAt(float time, int x, int y, int width = 10, int height = 10) {
    const auto narrow = [](int value) { return static_cast<std::int16_t>(value); };
    return {.Time = time,
            .BodyX = narrow(x),
            .BodyY = narrow(y),
            .HeadX = narrow(x + width / 2),
            .HeadY = narrow(y),
            .ThirdX = narrow(x - width / 2),
            .ThirdY = narrow(y),
            .BoxLeft = narrow(x - width / 2),
            .BoxTop = narrow(y - height / 2),
            .BoxRight = narrow(x + width / 2),
            .BoxBottom = narrow(y + height / 2),
            .Area = width * height};
}

/// A 100 × 40 animal that roams over most of a 640 × 480 picture and rests for a third of the time.
inline std::vector<TrackPoint> RoamingTrack(int count, int frameRate) {
    std::vector<TrackPoint> points;
    double walked = 0;
    for (int i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / frameRate;
        if (std::fmod(time, 9) < 6)
            walked += 1.0 / frameRate;
        points.push_back(AnimalAt(static_cast<float>(time), static_cast<int>(320 + 250 * std::sin(walked * 0.61)),
                                  static_cast<int>(240 + 190 * std::sin(walked * 0.37)), 100, 40));
    }
    return points;
}

/// side × side cells over the whole picture, with an elliptic and a polygonal interest zone.
inline CPlatformChannel& AddCellArena(CPlatform& platform, const QString& name, int side) {
    CPlatformChannel& channel = AddArena(platform, name, 10, 10, 630, 470);
    SplitOutline(channel, side);
    channel.AddZone(NamedZone("圆柱", ZoneAttribute::Interest, ZoneKind::Ellipse, {{90, 80}, {250, 220}}));
    channel.AddZone(NamedZone("积木", ZoneAttribute::Interest, ZoneKind::Polygon,
                              {{380, 260}, {540, 250}, {570, 380}, {460, 420}, {370, 360}}));
    return channel;
}

inline CPlatformChannel& AddNineCellArena(CPlatform& platform, const QString& name) {
    return AddCellArena(platform, name, 3);
}
