#pragma once

// The arguments of the messages that the pages send each other through the main frame.

/// The pages, in the order of their tabs.
enum class Page { Experiment, Platform, Acquisition, Results };

/// What the experiment page changed.
enum class ExperimentInfo { Name, Groups };

/// What became of a trial whose results the results page shows: tested (or tested again), or its results deleted.
enum class TrialChange { Tested, Deleted };

/// Which of the names that head the result columns changed.
enum class IndexNames { Zones, InterestZones, EventKeys, AttributeFields, All };
