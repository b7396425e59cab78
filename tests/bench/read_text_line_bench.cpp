// The text line reader over a 1 MB import file of 40-character lines, against reading the
// same file one byte per call. Run: build/tests/korbo_bench --benchmark_filter=TextLine
#include "exchange/read_text_line.h"
#include "platform/fs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Both benchmarks get the same file from importFile, reopen it in each iteration so that a pass
// starts at its first byte, count the lines, and delete the file after the loop. The per-byte loop
// sets the cost of one _lread call per character, against which ReadTextLine is measured.
std::string importFile() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/korbo-bench-lines.csv";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string line = "\"Task name\",\"1/15/1996\",\"2/20/1996\",12\r\n";
    // Whole lines are written until n reaches 1 MiB, so the last one is never cut: at 40 bytes
    // with its CRLF, that makes 26,215 lines and 1,048,600 bytes.
    for (size_t n = 0; n < (1u << 20); n += line.size()) out << line;
    return path;
}

void BM_TextLineReader(benchmark::State& state) {
    const std::string path = importFile();
    char buf[kTextLineChars + 1];
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
        int lines = 0;
        while (ReadTextLine(h, buf)) ++lines;
        _lclose(h);
        benchmark::DoNotOptimize(lines);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_TextLineReader)->Unit(benchmark::kMillisecond);

void BM_TextLineOneBytePerCall(benchmark::State& state) {
    const std::string path = importFile();
    for (auto _ : state) {
        OFSTRUCT of;
        const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
        char c;
        long lines = 0;
        while (_lread(h, &c, 1) == 1) lines += c == '\n';
        _lclose(h);
        benchmark::DoNotOptimize(lines);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_TextLineOneBytePerCall)->Unit(benchmark::kMillisecond);

} // namespace
