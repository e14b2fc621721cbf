#include <benchmark/benchmark.h>
#include <QApplication>

// Google Benchmark's own flags (--benchmark_filter, --benchmark_format=json, ...)
// are accepted; the catalogues it needs are generated on first use into the
// cache folder that it reports on stderr.
int main(int argc, char **argv)
{
    // The printout benchmarks lay out and draw text: a GUI application, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
