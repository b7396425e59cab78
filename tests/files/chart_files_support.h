// Chart-file tests: the committed chart fixtures and their listings, a chart fixture with
// the file globals at their start values, and the chart that full.kq4 describes, built
// through the model and checked field by field.
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"
#include "files/codec.h"
#include "platform/base.h"
#include "tests/files/field_io.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace charttest {

// ---- Fixtures ----

std::filesystem::path ChartFixtureDir();
std::filesystem::path SettingsFixtureDir();
// The bytes of a chart fixture ("full" is full.kq4; a name with an extension is taken
// as it is).
std::string ChartFixture(const std::string& name);
std::string SettingsFixture(const std::string& name);
// The offset of a field in a fixture, from its listing: the first field whose name is
// exactly `field`; fails the test when there is none.
size_t FieldOffset(const std::string& fixture, const std::string& field);
// A path in the test sandbox (on drive C, "c:\<name>" in DOS form).
std::filesystem::path SandboxFile(const std::string& name);
std::string DosSandboxPath(const std::string& name);

// ---- The chart fixture ----

// The file globals, the codec's flags and the folders at their start values.
void ResetFileGlobals();

class ChartFileTest : public kit::ChartTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a file by path in chart mode into the current chart; the load's result.
    BOOL LoadPath(const std::filesystem::path& path);
    // Writes the bytes to a sandbox file and loads it.
    BOOL LoadBytes(const std::string& bytes, const std::string& name = "load.kq4");
    // Writes the current chart with WriteChartV400 to a new sandbox file and returns the
    // file's bytes; *result receives the writer's result.
    std::string WriteToFile(int16_t* result = nullptr, const std::string& name = "write.kq4");
    // Closes the chart's file, when it holds one.
    void CloseChartFile();
};

// ---- The chart of full.kq4 ----

struct SymbolSpec {
    int16_t textStyle, dateH, textH, underline, shape, dateV, textV, next, nextStyle, textSize;
    int16_t month, day, year, dayNo;
    int32_t lDayNo; // as the chart holds it; the file keeps its low word
    int16_t hour;
    int32_t minute;
    std::array<int16_t, 3> link1;
    int16_t next2, nextStyle2;
    std::array<int16_t, 3> link2;
    float size;
    std::string text;
    std::array<int16_t, 3> link3, link4, link5;
};

struct LineSpec {
    std::array<std::string, 10> cells; // left 0..4, right 0..4
    std::array<int16_t, 12> words;     // nDateOffsetDir .. nGridSpare, in file order
    std::array<int16_t, 10> align;     // left 0, right 0, left 1, right 1, ...
    std::vector<SymbolSpec> symbols;
};

struct FreeTextSpec {
    int16_t left, top, right, bottom, page, border, back, color, fontSize, bold, italic, underline;
    std::string face;
    bool hasText;
    std::string text;
    std::vector<int16_t> lineLengths; // empty: nFTLastTextLine -1
    int16_t transparent, align;
};

struct PictureSpec {
    int16_t left, right, top, bottom, allPages, background, page;
    std::string path;
};

struct ChartSpec {
    std::vector<FreeTextSpec> freeTexts;
    DATEREC start, end, asOf;
    std::array<std::string, 3> titles;
    std::vector<LineSpec> lines;
    std::vector<PictureSpec> pictures;
    // Line, box and circle objects, each in the file's order: page, left, top, right,
    // bottom and the three attribute words.
    std::array<std::vector<std::array<int16_t, 8>>, 3> objects;
};

// The chart described by full.kq4.
ChartSpec FullChartSpec();

// Builds a chart into the current chart through the model (after the distinct settings
// of the settings fixtures): free texts, dates, titles, lines with cell texts and symbols,
// links, pictures and objects. nLastLine is set to `lastLine`.
void BuildChart(const ChartSpec& spec, int lastLine);

// What a read of the chart keeps differently from the chart written.
struct ReadBack {
    int firstLine = 0;        // chart line of the spec's line 0 (a merge adds after)
    int32_t firstSymbol = 0;  // number of the first symbol read
    int firstFreeText = 0;    // index of the first free text read
    int firstPicture = 0;     // index of the first picture read
    int firstObject = 0;      // index of the first object of each list read
};
// Checks the current chart against the spec as a read gives it back: the text-less free
// text has a one-blank text, symbol day numbers keep their low word, links of a merge
// are raised by the first line.
void ExpectChart(const ChartSpec& spec, const ReadBack& at = {});

} // namespace charttest
