#pragma once

// The choices of a platform that several layers act on. The numbers are stored in the database.

enum class VideoSource { Camera = 0, File = 1 };

/// How the animal is told from the floor.
enum class BQ_TARGET_COLOR {
    Unknown = -1,    ///< A stored platform without the setting; it works like Uniform.
    Uniform = 0,     ///< By its grey value.
    NonUniform = 1,  ///< By its difference from the channel's background picture.
};

/// Which points of the animal are followed.
enum class BQ_DETECT_POSITION { CentreOfGravity = 0, ThreePoint = 1 };

enum class StartMode { Manual = 0, Automatic = 1 };
