#include "detection/scenery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

/// How far noise and compression move the level of something that lies still.
constexpr int kLevelNoise = 12;
/// The frames after which something still counts as scenery.
constexpr int kSettled = 45;
constexpr int kOldest = 255;

/// Calls `visit` for each x at which one of the two rows is not zero. Nearly all of an arena is bare floor, which
/// is passed over a word at a time.
template <typename Visit>
void ForEachSet(const uchar* first, const uchar* second, int width, Visit visit) {
    constexpr int kWord = sizeof(std::uint64_t);
    const auto word = [](const uchar* bytes) {
        std::uint64_t value;
        std::memcpy(&value, bytes, kWord);
        return value;
    };
    for (int start = 0; start < width; start += kWord) {
        if (start + kWord <= width && !(word(first + start) | word(second + start)))
            continue;
        for (int x = start; x < std::min(start + kWord, width); ++x) {
            if (first[x] | second[x])
                visit(x);
        }
    }
}

}  // namespace

void Scenery::Subtract(const Arena& arena, cv::Mat& fresh) const {
    arena.Matching.copyTo(fresh);
    for (int y = 0; y < Age.rows; ++y) {
        const uchar* age = Age.ptr(y);
        const uchar* look = Look.ptr(y);
        const uchar* level = arena.Levels.ptr(y);
        uchar* out = fresh.ptr(y);
        ForEachSet(age, age, Age.cols, [&](int x) {
            if (age[x] >= kSettled && std::abs(level[x] - look[x]) <= kLevelNoise)
                out[x] = 0;
        });
    }
}

void Scenery::Learn(const Arena& arena, cv::Rect animal) {
    const int startingAge = Age.empty() ? 2 * kSettled : 1;
    if (Age.empty()) {
        Age = cv::Mat::zeros(arena.Levels.size(), CV_8UC1);
        Look = Age.clone();
    }
    for (int y = 0; y < Age.rows; ++y) {
        const uchar* matching = arena.Matching.ptr(y);
        const uchar* level = arena.Levels.ptr(y);
        uchar* age = Age.ptr(y);
        uchar* look = Look.ptr(y);
        ForEachSet(matching, age, Age.cols, [&](int x) {
            const int change = level[x] - look[x];
            const bool same = age[x] > 0 && std::abs(change) <= kLevelNoise;
            if (!matching[x]) {
                // A pixel that flickers around a threshold is kept; floor that has come to light is not.
                age[x] = same ? age[x] : 0;
            } else if (animal.contains({x, y})) {
                return;
            } else if (same) {
                age[x] = std::min(age[x] + 1, kOldest);
                look[x] += (change > 0) - (change < 0);
            } else if (age[x] > kSettled) {
                --age[x];  // perhaps only a passing shadow
            } else {
                age[x] = startingAge;
                look[x] = level[x];
            }
        });
    }
}
