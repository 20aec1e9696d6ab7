-- The tables of Ravenfold.mdb, of which every user's database is a copy. The program itself creates none.
-- AUTOINCREMENT keeps a key from ever being used twice: experiment files and trial lists outlive rows.
-- Times are seconds, distances millimetres and positions video pixels. "INI" is INI text in code page 936.

CREATE TABLE UserInfo (
    UserName TEXT UNIQUE,
    Password TEXT  -- Argon2id: parameters, salt and hash
);

CREATE TABLE ExperimentResult (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Time TEXT,  -- local, yyyyMMddHHmmss
    Name TEXT,
    Discription TEXT,
    PlatformName TEXT,
    AnimalInfo BLOB,  -- INI: the groups and the edited animals
    TrackRecordResult BLOB  -- INI: the keys of its trials
);

-- Platforms

CREATE TABLE PlatformSetting (
    PlatformName TEXT UNIQUE,
    VideoSourceType INTEGER,  -- 0 camera, 1 file
    VideoFilePath TEXT,
    VideoWidth INTEGER,
    VideoHeight INTEGER,
    Arithmetic INTEGER,  -- 0 uniform floor, 1 background picture
    TrackPosition INTEGER,  -- 0 centre of gravity, 1 three points
    TestMethod INTEGER,  -- 0 manual, 1 automatic
    StartDelay INTEGER,
    EndDelay INTEGER,
    MobilityThreshold REAL,
    OverlappingAreaRate REAL,
    MouseWidthMin INTEGER,
    MouseWidthMax INTEGER,
    MouseHeightMin INTEGER,
    MouseHeightMax INTEGER
);

CREATE TABLE AnimalField (
    PlatformName TEXT,
    FiledName TEXT,
    FieldType INTEGER,  -- 0 numeric, 1 text
    FieldUnit TEXT,
    FieldDiscription TEXT
);
CREATE INDEX AnimalFieldByPlatform ON AnimalField (PlatformName);

CREATE TABLE EventOption (
    PlatformName TEXT,
    EventName TEXT,
    RelativeZone TEXT,
    ContinuesTimeThresh INTEGER
);
CREATE INDEX EventOptionByPlatform ON EventOption (PlatformName);

CREATE TABLE PlatformChannel (
    PlatformName TEXT,
    ChannelID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelName TEXT,
    HighThreshold INTEGER,
    LowThreshold INTEGER,
    CalibrationValue INTEGER,  -- the ruler's real length
    EventSet BLOB,  -- INI: the manual keys
    BackGroundPicture BLOB  -- one frame: rows from the top; blue, green, red
);
CREATE INDEX PlatformChannelByPlatform ON PlatformChannel (PlatformName);

CREATE TABLE ZoneSetting (
    ChannelID INTEGER,
    ZoneName TEXT,
    ParameterSet BLOB  -- INI
);
CREATE INDEX ZoneSettingByChannel ON ZoneSetting (ChannelID);

CREATE TABLE Ruler (
    ChannelID INTEGER,
    sx INTEGER,
    ex INTEGER,
    y INTEGER
);
CREATE INDEX RulerByChannel ON Ruler (ChannelID);

-- Trials

CREATE TABLE TrackRecord (
    TrackRecordID INTEGER PRIMARY KEY AUTOINCREMENT,
    MouseName TEXT,
    VideoSourceType INTEGER,
    VideoSourcePath TEXT,  -- path_rate for a file, the frame rate alone for a camera
    TrackName TEXT,
    TrackDate TEXT,
    ChannelID INTEGER,
    VideoRecord INTEGER,
    VideoRecordFileName TEXT,
    TrackDuration REAL,
    EventSet BLOB,  -- INI: the event log
    TrackSet BLOB  -- a count, then 32 bytes a point; last, so that reading any other column never walks through it
);
CREATE INDEX TrackRecordByChannel ON TrackRecord (ChannelID);
-- RecordingPlace, where in its recording each recorded trial's test began, is made by CTrackRecordTable.

CREATE TABLE TrackAnalyze (
    TrackAnalyzeID INTEGER PRIMARY KEY AUTOINCREMENT,
    TrackRecordID INTEGER REFERENCES TrackRecord ON DELETE CASCADE,
    ZoneName TEXT,  -- the outline's name for the whole track
    Duration REAL,
    Distance REAL,
    Visits INTEGER,
    Latency REAL,
    Speed REAL,
    Immobility REAL,
    MaxSpeed REAL,
    DistanceRate REAL,
    DurationRate REAL,
    StillDurationRate REAL,
    MaxVisitDuration REAL,
    MinVisitDuration REAL,
    FirstLeaveTime REAL,
    LatencyDistance REAL
);
CREATE INDEX TrackAnalyzeByTrack ON TrackAnalyze (TrackRecordID);

CREATE TABLE InterestAreaAnalyze (
    PointAnalyzeID INTEGER PRIMARY KEY AUTOINCREMENT,
    TrackRecordID INTEGER REFERENCES TrackRecord ON DELETE CASCADE,
    AreaName TEXT,
    MovingTowordsTime REAL,
    TouchTimes INTEGER,
    Latency REAL,
    TouchDuration REAL,
    AverageDistance REAL,
    MaxDistance REAL,
    MinDistance REAL,
    HeadTouchTimes INTEGER,
    HeadTouchDuration REAL,
    HeadLatency REAL,
    OccupyDuration REAL
);
CREATE INDEX InterestAreaAnalyzeByTrack ON InterestAreaAnalyze (TrackRecordID);

CREATE TABLE EventOptionAnalyze (
    TrackRecordId INTEGER REFERENCES TrackRecord ON DELETE CASCADE,
    ValidLatency REAL
);
CREATE INDEX EventOptionAnalyzeByTrack ON EventOptionAnalyze (TrackRecordId);
