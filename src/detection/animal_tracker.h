#pragma once

#include <optional>
#include <span>
#include <vector>

#include "detection/heading.h"
#include "detection/mouse_target.h"
#include "detection/scenery.h"

/// Picks one arena's animal among all that looks like it, and follows it from frame to frame.
class AnimalTracker {
public:
    /// Takes the arena with its newest frame segmented. The result is relative to the arena's bounds.
    std::optional<BQ_MouseTarget> Update(const Arena& arena, const SizeLimits& limits);

    void ExchangeHeadAndTail();

private:
    /// A body in the present frame.
    struct Candidate {
        Body Shape;
        Posture Pose;
        double Tail = 0;   ///< How plainly one end, and only one, has a tail: 0 to 1.
        double Merit = 0;  ///< Of two bodies, the one with more is more like an animal.
    };

    /// A body through the frames: the animal, or a rival that may yet turn out to be it.
    struct Trail {
        explicit Trail(const Candidate& first);
        void Extend(const Candidate& next);
        /// The candidate that continues it, if any.
        const Candidate* Successor(std::span<const Candidate> candidates) const;

        Body Last;
        cv::Point2d Step;  ///< Between its last two sightings.
        cv::Point2d Origin;
        double Travel = 0;  ///< The farthest it has been from `Origin`, in body lengths.
        int Missed = 0;     ///< Frames since its last sighting.
        // Running means.
        double Area;
        double Length;
        double Tail;
        double Merit;

        Heading Facing;
        cv::Point2d Centre;  ///< `Last.Centre` without the tremble of noise.
    };

    bool RestoreCoveredScenery(const Arena& arena);
    std::vector<Candidate> FindCandidates(const Arena& arena, const SizeLimits& limits) const;
    const Candidate* Choose(const std::vector<Candidate>& candidates, bool guessed);
    bool IsConvincing(const Candidate& candidate) const;
    bool RivalPrevails(bool animalSeen) const;

    Scenery Still;
    cv::Mat Fresh;  ///< The matching pixels that are not scenery.
    std::optional<Trail> Animal;
    std::optional<Trail> Rival;
};
