// Sweeps of damaged input for the chart-file readers: every prefix of a fixture, and
// seeded mutations of it, each loaded into a fresh chart and checked:
//   - it ends within the watchdog's limit (a hang ends the test binary with the case);
//   - the only boxes are the messages a damaged file may show (45, 47, 74);
//   - the chart's invariants hold, and every block index stays inside its block;
//   - no file is left open but the chart's own file, which the chart holds;
//   - no memory block is left behind when the chart is freed;
//   - for a sample of cases a second open chart is the same before and after.
// A failing case is named by its seed and case number (or its prefix length) and its
// input is kept in the folder $KORBO_SWEEP_KEEP (default: korbo-reader-sweep in the
// system's temporary folder), so that it can be replayed with CheckReaderCase.
#pragma once

#include "platform/base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

// How a case is loaded.
enum class SweepRoute {
    ChartFile,      // a file opened by path through LoadFileIntoChart in chart mode
    Stream,         // the embedded load sequence on an in-memory stream
    TemplateSearch, // a template found in the templates folder by LoadChartTemplate
    TemplateMode,   // a template chosen in the Open dialog, LoadFileIntoChart's template mode
    Merge,          // "Chart to Merge..." into a chart that prepareChart fills
    Import,         // a data file of importKind through LoadFileIntoChart in import mode
    CompoundFile,   // compound-file bytes opened as a storage, loaded by IPersistStorage::Load
};

struct SweepOptions {
    std::string label; // names the fixture in reports and kept files
    SweepRoute route = SweepRoute::ChartFile;
    // Mutation sweep: the seeds and the cases made from each.
    std::vector<uint32_t> seeds = {1, 2, 3, 5, 8, 13, 21, 34};
    int casesPerSeed = 40;
    // Prefix sweep: inputs of up to this many prefixes load every prefix; a larger one
    // loads prefixes spread evenly over it, at a stride that meets every field offset.
    size_t maxPrefixCases = 12000;
    // Every n-th case compares a second chart before and after.
    int compareEvery = 97;
    // Every n-th case moves each block that grows, so that a pointer kept across a
    // growth is caught (the others grow in place when they can, which is faster).
    int moveEvery = 11;
    int watchdogSeconds = 5;
    std::vector<UINT> allowedMessages = {45, 47, 74};
    // Fills the chart a Merge case merges into (the current chart); on the Import route,
    // runs before each import (with szPendingFile naming the case's file).
    std::function<void()> prepareChart;
    // The import layout of the Import route (nImportKind).
    int16_t importKind = 0;
    // Boxes of other captions that may show, as "caption\ttext" (the Import route's dialogs).
    std::vector<std::string> allowedBoxes;
};

// The route's options for an import of `kind`: boxes 45 and 101 only.
SweepOptions ImportSweepOptions(const std::string& label, int16_t kind);

// Loads the prefixes of `bytes`; returns the number of cases run.
int SweepPrefixes(const std::string& bytes, const SweepOptions& options);
// Loads the seeded mutations of `bytes`; returns the number of cases run. The Import
// route adds the mutations of text files (see MutateTextBytes).
int SweepMutations(const std::string& bytes, const SweepOptions& options);
// The input of mutation case `caseNumber` of `seed`: one random byte changed, a digit
// made '9' or '-', a number field set to 32767 or -5, a range duplicated or deleted, or
// garbage appended.
std::string MutateBytes(const std::string& bytes, uint32_t seed, int caseNumber);
// The mutations of a text file: those of MutateBytes, or a separator or quote inserted or
// deleted, a CR, LF or NUL byte inserted, a digit run made 20 digits long, or a line that
// holds a number alone (a count line) set to "129", "-1" or 40 digits.
std::string MutateTextBytes(const std::string& bytes, uint32_t seed, int caseNumber);
// One case: loads `bytes` by the route into a fresh chart and checks it. False, with the
// failures added to the running test, when a rule broke.
bool CheckReaderCase(const std::string& bytes, const SweepOptions& options, const std::string& caseName,
                     bool compareWitness = false);

} // namespace kit
