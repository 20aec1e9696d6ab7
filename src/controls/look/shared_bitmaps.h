#pragma once

#include <QIcon>

/// The program's pictures, each an SVG file in resources/icons.
enum class Picture {
    // Windows, the toolbar and the tools
    Application,
    NewExperiment,
    OpenExperiment,
    SaveExperiment,
    Cut,
    Copy,
    Paste,
    Print,
    About,
    Discussion,
    Login,
    User,
    Calculator,
    Backspace,
    ClearAll,
    Compute,
    Stopwatch,

    // The platform page's buttons
    LoadPlatform,
    SavePlatform,
    NewPlatform,
    DeletePlatform,
    SelectTool,
    RectangleTool,
    EllipseTool,
    PolygonTool,
    DeleteZone,
    SplitFour,
    SplitNine,
    SplitSixteen,
    SplitTwentyFive,

    // The settings tree, and the dialogs that add to it
    Platform,
    VideoSource,
    Detection,
    Channel,
    Zones,
    Outline,
    TrackingZone,
    InterestZone,
    HiddenZone,
    Ruler,
    Thresholds,
    ManualEvents,
    StateThresholds,
    TestParameters,
    AnimalFields,
    Trigger,
    DataAnalysis,
    TimeSegment,

    // The acquisition page and its dialogs
    Play,
    Stop,
    StartTest,
    StopTest,
    ResampleBackground,
    SwapHeadTail,
    CopyTrack,
    Track,
    Replay,
    Leave,

    // The results page
    Refresh,
    TrialFilter,
    ApplyIndices,
    Export,
};

/// The picture, sharp at every size. A disabled button greys it by itself.
QIcon SharedBitmaps(Picture picture);

/// A grey copy, for a button that can be pressed but has nothing to do just now.
QIcon GreyedIcon(const QIcon& icon);

/// A copy with three quarters of the brightness.
QIcon DarkenedIcon(const QIcon& icon);
