#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/cut_recordings.h"
#include "video/avi_length.h"

namespace {

/// Measuring a recording that the program was killed in after its first gigabyte, as the look at login does: its
/// second part is unfinished, so each of its frames is counted. The first argument is the frames' width: noise of
/// 640×480 gives frames of about 77 KB, larger than a camera's, and of 64×48 about 0.8 KB, so that the walk meets more
/// than a million. With the second argument 1, 64 MB of zeros follow, as a power cut leaves them.
void MeasureCutGigabyte(benchmark::State& state) {
    const QTemporaryDir folder;
    const QString path = folder.filePath("cut.avi");
    const int width = static_cast<int>(state.range(0));
    const RecordingPieces pieces = RecordPieces(150, {width, width * 3 / 4});
    const qint64 zeros = state.range(1) == 1 ? qint64{64} << 20 : 0;
    const int frames = WriteExtendedCut(path, pieces, qint64{1} << 30, true, zeros);
    if (frames < 0)
        return state.SkipWithError("the file could not be written");
    for (auto _ : state)
        if (MeasureRecording(path).Seconds != frames / 15.0)
            state.SkipWithError("measured wrong");
    state.counters["frames"] = frames;
}
BENCHMARK(MeasureCutGigabyte)->ArgsProduct({{640, 64}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
