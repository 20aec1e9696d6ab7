#pragma once

#include <QString>

/// Where the indices of a test come from when it ends.
enum class Recount {
    Live,
    /// From its points again, as a refresh on the results page computes them: for a live pass that an error may
    /// have cut short.
    FromPoints,
};

/// What came of a test that was ended with the others.
enum class TestEnd { NotStored, Stored, Empty };
struct EndedTest {
    QString TrialName;
    TestEnd End = TestEnd::NotStored;
};
