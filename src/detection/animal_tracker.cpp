#include "detection/animal_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/geometry.h"

namespace {

/// Only the largest blobs of a frame are looked at, and none below this many pixels.
constexpr std::size_t kMostCandidates = 8;
constexpr int kLeastArea = 12;
/// Slenderness: that of an animal hunched and at full stretch, and beyond the last, of a tail or the foot of a wall.
constexpr double kHunchedAnimal = 1.25;
constexpr double kStretchedAnimal = 4;
constexpr double kMostSlender = 7;
/// In grey levels: shading that dips over a threshold is fainter than the first, shadows than the second.
constexpr double kFaintContrast = 20;
constexpr double kStarkContrast = 60;

/// With more of its edge on the outline, a body is probably a piece of the wall.
constexpr double kWallRimShare = 0.33;
/// With more of it in interest zones, a body without a tail is probably the object that stands there.
constexpr double kObjectShare = 0.6;
constexpr double kPlainTail = 0.4;

/// Shares of the animal's usual area: what must be left to follow it, and to know it again somewhere else.
constexpr double kLeastToFollow = 0.15;
constexpr double kLeastToRecognise = 0.35;
/// How far a body gets from one frame to the next, in body lengths.
constexpr double kReach = 1.2;
/// After this many frames out of sight, an animal may turn up anywhere and face any way.
constexpr int kLongestGap = 5;
/// The weight of one frame in the running means.
constexpr double kLearningRate = 0.03;

/// The centre stays where it is until it has moved by this share of the body's length, or by the pixels below.
constexpr double kTrembleShare = 0.01;
constexpr double kLeastTremble = 0.7;

bool Fits(cv::Size size, const SizeLimits& limits) {
    return size.width >= limits.Min.width && size.width <= limits.Max.width && size.height >= limits.Min.height &&
           size.height <= limits.Max.height;
}

/// The more a body lies along the outline, the more it must stand out and have an animal's build. An animal in a
/// narrow arm does; a wall that drifts over a threshold with the light does not.
bool MayBeWallOrShading(const Body& body) {
    const double suspicion = std::min(1.0, body.RimShare / kWallRimShare);
    return body.Distinctness < std::lerp(kFaintContrast, kStarkContrast, suspicion) ||
           body.Slenderness() > std::lerp(kMostSlender, kStretchedAnimal, suspicion);
}

}  // namespace

AnimalTracker::Trail::Trail(const Candidate& first)
    : Last(first.Shape),
      Origin(Last.Centre),
      Area(Last.Area),
      Length(Last.Length),
      Tail(first.Tail),
      Merit(first.Merit),
      Centre(Last.Centre) {}

void AnimalTracker::Trail::Extend(const Candidate& next) {
    Step = next.Shape.Centre - Last.Centre;
    Last = next.Shape;
    Missed = 0;
    Area = std::lerp(Area, Last.Area, kLearningRate);
    Length = std::lerp(Length, Last.Length, kLearningRate);
    Tail = std::lerp(Tail, next.Tail, kLearningRate);
    Merit = std::lerp(Merit, next.Merit, kLearningRate);
    Travel = std::max(Travel, cv::norm(Last.Centre - Origin) / std::max(Length, Last.Length));
    if (cv::norm(Last.Centre - Centre) > std::max(kLeastTremble, kTrembleShare * Length))
        Centre = Last.Centre;
}

const AnimalTracker::Candidate* AnimalTracker::Trail::Successor(std::span<const Candidate> candidates) const {
    const Candidate* best = nullptr;
    double least = std::numeric_limits<double>::max();
    for (const Candidate& candidate : candidates) {
        const Body& body = candidate.Shape;
        const double distance = cv::norm(body.Centre - Last.Centre) / std::max(Length, Last.Length);
        const bool overlaps = Missed == 0 && !(body.Box & Last.Box).empty();
        if (Missed > kLongestGap || distance > kReach ||
            body.Area < (overlaps ? kLeastToFollow : kLeastToRecognise) * Area)
            continue;
        const double cost = distance + std::abs(std::log(body.Area / Area));
        if (cost < least) {
            least = cost;
            best = &candidate;
        }
    }
    return best;
}

std::optional<BQ_MouseTarget> AnimalTracker::Update(const Arena& arena, const SizeLimits& limits) {
    Still.Subtract(arena, Fresh);
    const bool guessed = Animal && Animal->Missed == 0 && RestoreCoveredScenery(arena);
    const std::vector<Candidate> candidates = FindCandidates(arena, limits);
    const Candidate* chosen = Choose(candidates, guessed);
    // The place where the animal was last seen is spared too: it may only be outside the size limits.
    Still.Learn(arena, Animal ? Grown(Animal->Last.Box, cvCeil(Animal->Last.Radius / 2)) : cv::Rect());
    if (!chosen)
        return std::nullopt;

    const int head = Animal->Facing.Update(chosen->Pose, Animal->Step / Animal->Length);
    // A narrow muzzle is cut off the body like the tail, but belongs in the box.
    const cv::Rect box = chosen->Shape.Box | cv::Rect(chosen->Pose.Ends[head].Tip, cv::Size(1, 1));
    return BQ_MouseTarget{.Box = Fits(box.size(), limits) ? box : chosen->Shape.Box,
                          .Body = arena.NearestInside(Animal->Centre),
                          .Head = arena.NearestInside(chosen->Pose.Ends[head].Snout),
                          .Third = arena.NearestInside(chosen->Pose.Ends[1 - head].TailBase),
                          .Area = chosen->Shape.Area};
}

void AnimalTracker::ExchangeHeadAndTail() {
    if (Animal)
        Animal->Facing.Exchange();
}

/// Where the animal stands on scenery of its own shade, nothing shows its edge. There it is taken to fill an ellipse
/// of its usual size, which the visible rest of it draws along. Returns whether next to nothing of it is visible.
bool AnimalTracker::RestoreCoveredScenery(const Arena& arena) {
    const cv::Rect window = Grown(Animal->Last.Box, cvCeil(Animal->Length / 2)) & Whole(Fresh);
    const int visible = cv::countNonZero(Fresh(window));
    if (visible == cv::countNonZero(arena.Matching(window)))
        return false;
    // An animal can vanish into an object that it climbs on, but not into a dark corner.
    const bool vanished = visible < kLeastToFollow * Animal->Area;
    if (vanished && Animal->Last.InterestShare < kObjectShare)
        return false;

    cv::Mat covered;
    const int gap = 2 * cvCeil(Animal->Last.Radius / 4) + 1;
    cv::morphologyEx(Fresh(window).clone(), covered, cv::MORPH_CLOSE, cv::Mat::ones(gap, gap, CV_8UC1));
    if (visible < Animal->Area) {
        const cv::Point2d facing = Animal->Facing.Direction();
        const cv::Point2d centre = Animal->Last.Centre + Animal->Step / 2 - cv::Point2d(window.tl());
        const cv::Size2d size(Animal->Length, 4 * Animal->Area / (std::numbers::pi * Animal->Length));
        cv::ellipse(covered, cv::RotatedRect(centre, size, cv::fastAtan2(facing.y, facing.x)), 255, cv::FILLED);
    }
    Fresh(window) |= covered & arena.Matching(window);
    return vanished;
}

std::vector<AnimalTracker::Candidate> AnimalTracker::FindCandidates(const Arena& arena,
                                                                    const SizeLimits& limits) const {
    std::vector<Candidate> candidates;
    std::size_t tried = 0;
    for (const Blob& blob : FindBlobs(Fresh, kLeastArea)) {
        if (blob.Box.width < limits.Min.width || blob.Box.height < limits.Min.height)
            continue;
        if (++tried > kMostCandidates)
            break;
        std::optional<Body> body = FindBody(blob, arena);
        if (!body || !Fits(body->Box.size(), limits) || body->Slenderness() > kMostSlender)
            continue;
        const Posture pose = FindPosture(*body, arena, Animal ? Animal->Facing.Direction() : cv::Point2d());
        const double tail = std::abs(pose.Ends[0].Tail - pose.Ends[1].Tail);
        // Shadows and reflections are paler than the animal, and have no tail.
        const double merit = body->Area * (1 + std::abs(body->Contrast)) * (1 + tail) * (1 - body->RimShare);
        candidates.push_back({std::move(*body), pose, tail, merit});
    }
    std::ranges::stable_sort(candidates, std::greater(), &Candidate::Merit);
    return candidates;
}

/// Moves the trails on by one frame, and returns the candidate that is the animal. When its place is only
/// `guessed`, it is rather believed to have come out elsewhere.
const AnimalTracker::Candidate* AnimalTracker::Choose(const std::vector<Candidate>& candidates, bool guessed) {
    const Candidate* animal = Animal ? Animal->Successor(candidates) : nullptr;
    const auto other = std::ranges::find_if(candidates, [&](auto& one) { return &one != animal && IsConvincing(one); });
    if (other != candidates.end() && (!animal || guessed)) {
        animal = &*other;
        Animal.emplace(*animal);
    } else if (animal) {
        Animal->Extend(*animal);
    } else if (Animal) {
        Animal->Missed = std::min(Animal->Missed, kLongestGap) + 1;
    }

    const auto best = std::ranges::find_if(candidates, [&](const Candidate& one) { return &one != animal; });
    if (best == candidates.end()) {
        Rival.reset();
        return animal;
    }
    const Candidate* rival = &*best;
    if (Rival && Rival->Successor({rival, 1}))
        Rival->Extend(*rival);
    else
        Rival.emplace(*rival);
    if (!RivalPrevails(animal))
        return animal;
    Animal = std::exchange(Rival, std::nullopt);
    return rival;
}

/// Whether one look is enough to take it for the animal.
bool AnimalTracker::IsConvincing(const Candidate& candidate) const {
    const Body& body = candidate.Shape;
    if (MayBeWallOrShading(body))
        return false;
    const bool hasTail = candidate.Tail >= kPlainTail && body.Slenderness() > kHunchedAnimal;
    // What was followed before sets the size, unless it may have been the hand that brought the animal.
    const bool sizeIsKnown = Animal && !(hasTail && Animal->Tail < kPlainTail);
    if (sizeIsKnown && body.Area < kLeastToRecognise * Animal->Area)
        return false;
    return hasTail || (body.RimShare < kWallRimShare && body.InterestShare < kObjectShare);
}

/// What did not convince at first sight can still do so by walking.
bool AnimalTracker::RivalPrevails(bool animalSeen) const {
    constexpr double kProvingTravel = 0.7;  // body lengths
    constexpr double kMeritOverDoubtful = 0.3;
    constexpr double kMeritOverProven = 2;
    if (Rival->Travel < kProvingTravel || MayBeWallOrShading(Rival->Last))
        return false;
    if (!animalSeen)
        return true;
    if (Rival->Last.RimShare >= kWallRimShare || (Animal->Tail >= kPlainTail && Rival->Tail < kPlainTail))
        return false;
    const bool doubtful = Animal->Travel < kProvingTravel || (Animal->Tail < kPlainTail && Rival->Tail >= kPlainTail);
    return Rival->Merit > (doubtful ? kMeritOverDoubtful : kMeritOverProven) * Animal->Merit;
}
