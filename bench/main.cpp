/*
 * Runs all registered benchmarks without a display, which must be set before QApplication starts,
 * and keeps OpenCV to one thread for steadier times.
 */
#include <QApplication>

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const QApplication application(argc, argv);
    cv::setNumThreads(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
