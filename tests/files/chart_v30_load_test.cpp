// The 3.0 charts and templates through the load dispatcher: the registered tags, the
// file held for the chart's life, streams refused, template mode and the template
// search, a merge, and the prefix and mutation sweeps of every fixture.
#include "tests/files/chart_v30_support.h"

#include "files/load_dispatcher.h"
#include "files/merge.h"
#include "files/template_search.h"
#include "platform/storage.h"
#include "shell/shell_enums.h"
#include "tests/kit/builder.h"
#include "tests/kit/embedded_chart.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/invariants.h"
#include "tests/kit/reader_sweep.h"

#include <cctype>

using namespace v30test;

namespace {

// Drives the load dispatcher with fixture files written into the sandbox and checks what arrives
// in the global chart record. Load passes a path in szFileName, while template mode and the merge
// command take theirs from a file dialog answered in advance. A loaded chart's file stays open in
// hChartFile, so tests that load several charts call CloseChartFile and then SetNewChartDefaults
// before the next one. The sweep classes at the end reuse the same set-up and feed shortened and
// altered fixture bytes through the chart, template and merge routes.
class LoadV30Test : public ChartV30Test {
  protected:
    void SetUp() override {
        ChartV30Test::SetUp();
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
    }
    void TearDown() override {
        nOpenMode = OPEN_CHART;
        ChartV30Test::TearDown();
    }
    // Calls without a name all write load.kq3, so a later call replaces the bytes of an earlier
    // one. Tests that loop over fixtures close the held chart file before they come back here.
    std::filesystem::path Place(const std::string& fixture, const std::string& name = "load.kq3") {
        const std::filesystem::path p = charts_ / name;
        fieldio::WriteFileBytes(p, FixtureBytes(fixture));
        return p;
    }
    // The dispatcher finds the path in szFileName, and name goes in empty. lstrcpyn cuts a path
    // that does not fit the field and still ends it with a zero, so a very deep sandbox folder
    // would make the load miss its file.
    BOOL Load(const std::filesystem::path& path) {
        SCHED& s = S();
        lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
        OFSTRUCT of;
        char name[256] = {};
        return LoadFileIntoChart(Chart().window, &of, name);
    }
    BOOL LoadFixture(const std::string& fixture) { return Load(Place(fixture)); }
};

// Each version through the dispatcher: its code, the 3.1 font sizes, the template's
// settings first and the chart's lines, rounded up to whole pages.
TEST_F(LoadV30Test, EachVersionByItsTag) {
    struct Case {
        const char* fixture;
        int16_t code;
        int lastSym0;
    } cases[] = {{"chart-v30.kq3", FILEVER_30, 1},
                 {"chart-v30a.kq3", FILEVER_30A, 2},
                 {"chart-v30b.kq3", FILEVER_30B, 2},
                 {"chart-v30c.kq3", FILEVER_30C, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The previous case's file is still held through hChartFile and has the same name as the
        // one about to be written, so it is closed first.
        CloseChartFile();
        SetNewChartDefaults();
        ClearMessageBoxLog();
        ASSERT_TRUE(LoadFixture(c.fixture));
        SCHED& s = S();
        EXPECT_EQ(c.code, s.nFileVersion);
        EXPECT_EQ(1, s.bFontSize31);
        // The template is found by the name stored in the chart, among those SetUp placed in the
        // templates folder. The zoom of 75 below comes from it, not from the chart file.
        EXPECT_EQ(1, s.bIsTemplate);
        EXPECT_EQ(75, s.nZoom);
        EXPECT_EQ(32, s.nLastLine) << "a page of the template's 33 lines";
        EXPECT_EQ(c.lastSym0, Line(0).nLastSym);
        EXPECT_EQ(3, s.dtStart.nMonth);
        EXPECT_TRUE(LoggedMessages().empty());
        kit::CheckChartInvariants({.pageRule = true});
    }
}

TEST_F(LoadV30Test, TagsAreComparedWithoutRegardToCase) {
    std::string bytes = FixtureBytes("chart-v30c.kq3");
    // The replacement is as long as the tag, five bytes, so the fields after it keep their
    // offsets.
    bytes.replace(0, 5, "kv30c");
    fieldio::WriteFileBytes(charts_ / "lower.kq3", bytes);
    ASSERT_TRUE(Load(charts_ / "lower.kq3"));
    EXPECT_EQ(FILEVER_30C, S().nFileVersion);
    // Among these versions' fixtures, hour 15 is expected from KV30C alone. It shows that the
    // lower-case tag chose that reader, and not merely that the code was stored.
    EXPECT_EQ(15, S().lpSym1[SymbolAtPos(0, 0)].nSymHour);
}

// The file stays held with write sharing denied, through one handle, while the template
// is missing and the built-in defaults apply (and while KV30B starts from the defaults).
TEST_F(LoadV30Test, TheChartsFileIsHeldThroughTheTemplateStep) {
    // The order matters: KV30B runs while the templates are in place, then the KV30 case removes
    // them and nothing puts them back within the test.
    for (const char* fixture : {"chart-v30b.kq3", "chart-v30.kq3"}) {
        SCOPED_TRACE(fixture);
        CloseChartFile();
        SetNewChartDefaults();
        if (std::string(fixture) == "chart-v30.kq3") RemoveTemplates();
        // Counted after the previous file is closed and before the new one is opened, so that a
        // difference of one is the chart's own handle.
        const int filesBefore = FsOpenFileCount();
        const std::filesystem::path path = Place(fixture, "held.kq3");
        ASSERT_TRUE(Load(path));
        SCHED& s = S();
        EXPECT_GT(s.hChartFile, 0);
        EXPECT_EQ(filesBefore + 1, FsOpenFileCount()) << "exactly one handle";
        OFSTRUCT of;
        // This second open denies nothing to others itself, so the refusal must come from the
        // sharing mode of the handle the chart holds. The error code tells a sharing violation
        // from a file that is merely not there.
        EXPECT_EQ(HFILE_ERROR, OpenFile(path.c_str(), &of, OF_WRITE | OF_SHARE_DENY_NONE));
        EXPECT_EQ(DOSERR_SHARING_VIOLATION, of.nErrCode);
        EXPECT_EQ(1, s.bFontSize31);
        EXPECT_EQ(std::string(fixture) == "chart-v30.kq3" ? FILEVER_30 : FILEVER_30B,
                  s.nFileVersion);
    }
}

TEST_F(LoadV30Test, FailedReadsShowMessage47) {
    // The load returns TRUE even though the reader fails on this file. Message 47 is what reveals
    // the failure, so checking the return value alone would miss it.
    ASSERT_TRUE(LoadFixture("chart-v30-start-neg.kq3"));
    EXPECT_EQ(std::vector<std::string>{"47"}, LoggedMessages());
    CloseChartFile();
    ClearMessageBoxLog();
    SetNewChartDefaults();
    std::string cut = FixtureBytes("chart-v30b.kq3");
    cut.resize(cut.size() - 3);
    fieldio::WriteFileBytes(charts_ / "cut.kq3", cut);
    ASSERT_TRUE(Load(charts_ / "cut.kq3"));
    EXPECT_EQ(std::vector<std::string>{"47"}, LoggedMessages());
    EXPECT_EQ("Cell one", Cell(0, 0, 0)) << "what was read stays";
}

// An embedded chart's stream carries the current version only.
TEST_F(LoadV30Test, StreamsOfTheseVersionsAreRefused) {
    for (const char* fixture :
         {"chart-v30.kq3", "chart-v30a.kq3", "chart-v30b.kq3", "chart-v30c.kq3"}) {
        SCOPED_TRACE(fixture);
        CloseChartFile();
        SetNewChartDefaults();
        ClearMessageBoxLog();
        const std::string bytes = FixtureBytes(fixture);
        // The stream gets the whole file with its tag, so the refusal rests on the version found
        // there and not on a malformed start.
        MemoryStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
        const int filesBefore = FsOpenFileCount();
        // As with files, the call returns TRUE and message 47 carries the failure. The checks
        // below make sure that nothing was opened and no cell was filled.
        EXPECT_TRUE(kit::LoadEmbeddedChart(&stream, Chart().window));
        EXPECT_EQ(std::vector<std::string>{"47"}, LoggedMessages());
        EXPECT_EQ(filesBefore, FsOpenFileCount());
        EXPECT_EQ("", Cell(0, 0, 0));
        EXPECT_EQ(0, S().bIsTemplate) << "no template opened on the stream's word";
    }
}

TEST_F(LoadV30Test, LinksTheChartCannotHoldAreCleared) {
    ASSERT_TRUE(LoadFixture("chart-v30-syms500.kq3"));
    SCHED& s = S();
    EXPECT_EQ(127, Line(0).nLastSym);
    // The symbol that owns the bad link stays in the chart. Its link line and link position are
    // cleared together, since one without the other would still look like half a target.
    const int32_t sym = SymbolAtPos(1, 0);
    EXPECT_EQ(-1, s.lpSym2[sym].nLink1Line) << "a link to position 200 of line 0";
    EXPECT_EQ(-1, s.lpSym2[sym].nLink1Sym);
    kit::CheckChartInvariants({.pageRule = true});
}

// ---- Templates ----

TEST_F(LoadV30Test, TemplateMode) {
    // message47 marks the templates whose read fails. The one cut in its month names is not among
    // them: a template that ends there still counts as read.
    struct Case {
        const char* fixture;
        int16_t code;
        bool message47;
    } cases[] = {{"tpl-v30.ktp", FILEVER_30, false},
                 {"tpl-v30b.ktp", FILEVER_30B, false},
                 {"tpl-v30b-cut-months.ktp", FILEVER_30B, false},
                 {"tpl-v30b-colneg.ktp", FILEVER_30B, true},
                 {"tpl-v30-zoom-neg.ktp", FILEVER_30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        SetNewChartDefaults();
        ClearMessageBoxLog();
        const std::filesystem::path p = templates_ / "chosen.ktp";
        fieldio::WriteFileBytes(p, FixtureBytes(c.fixture));
        // Template mode takes its path from this dialog answer, so the answer must be in place
        // before the load is called.
        kit::ExpectOpenDialog("Open Template File", p.string());
        nOpenMode = OPEN_TEMPLATE;
        OFSTRUCT of;
        char name[256] = {};
        const int filesBefore = FsOpenFileCount();
        // TRUE is expected for the failing templates too; the message log tells the cases apart.
        EXPECT_TRUE(LoadFileIntoChart(Chart().window, &of, name));
        nOpenMode = OPEN_CHART;
        EXPECT_EQ(c.code, S().nFileVersion);
        EXPECT_EQ(filesBefore, FsOpenFileCount()) << "the template is closed";
        EXPECT_EQ(c.message47 ? std::vector<std::string>{"47"} : std::vector<std::string>{},
                  LoggedMessages());
        // After a failed read the zoom is left unchecked, because 75 is the value of a template
        // that was applied.
        if (!c.message47) {
            EXPECT_EQ(75, S().nZoom);
        }
    }
}

TEST_F(LoadV30Test, TemplateSearchFindsTheseVersions) {
    // A KV30B template that ends inside its month names counts as applied, with no
    // built-in defaults over it.
    PlaceTemplate("tpl-v30b-cut-months.ktp", "PLAN.KTP");
    // The search looks for the name held in the chart, so the name is set before the call. The
    // second half of the test relies on it still being there when the file's contents are swapped.
    std::strcpy(S().szTemplateName, "PLAN.KTP");
    LoadChartTemplate(-1);
    SCHED& s = S();
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(75, s.nZoom);
    // The third month name is the template's own, which shows that the names read before the cut
    // are kept.
    EXPECT_EQ("Maerz", FieldText(s.aDateNames[2].szMonthName));

    // A failing KV30 template: the built-in defaults over what it read.
    PlaceTemplate("tpl-v30-zoom-neg.ktp", "PLAN.KTP");
    LoadChartTemplate(-1);
    EXPECT_EQ(0, s.bIsTemplate);
    EXPECT_EQ(0, s.nZoom);
}

// ---- A merge through the command ----

TEST_F(LoadV30Test, MergeTakesTheFilesDatesAndAppliesNoTemplate) {
    kit::ChartBuilder b;
    b.Lines(9);
    for (int line = 0; line <= 9; ++line)
        b.Symbol(line, {});
    S().nLastLine = 24;
    const int16_t zoom = S().nZoom;
    const std::filesystem::path p = Place("chart-v30-merge.kq3", "merge.kq3");
    kit::ExpectOpenDialog("Merge Schedule", p.string());
    MergeChartFile(Chart().window);
    SCHED& s = S();
    EXPECT_EQ(FILEVER_30, s.nFileVersion);
    EXPECT_EQ("Merged 0", Cell(10, 0, 0));
    EXPECT_EQ("Merged 2", Cell(12, 0, 0));
    EXPECT_EQ(11, s.lpSym2[SymbolAtPos(10, 0)].nLink1Line);
    // The template name is taken over from the file, but the unchanged zoom below shows that no
    // template was applied.
    EXPECT_EQ("MERGED.KTP", FieldText(s.szTemplateName));
    EXPECT_EQ(2, s.dtStart.nMonth);
    EXPECT_EQ(zoom, s.nZoom);
    EXPECT_TRUE(LoggedMessages().empty());
    kit::CheckChartInvariants({.pageRule = true});
}

// ---- Sweeps ----

class SweepV30Test : public LoadV30Test {
  protected:
    // The templates the charts name, where the sweep's template search looks.
    void PlaceSweepTemplates() {
        // This folder lies outside the two that ChartV30Test clears, so it may exist already;
        // create_directories accepts that and the writes replace older copies.
        const std::filesystem::path folder = fieldio::SandboxPath("c") / "sweep";
        std::filesystem::create_directories(folder);
        fieldio::WriteFileBytes(folder / "OLD30.KTP", FixtureBytes("tpl-v30.ktp"));
        fieldio::WriteFileBytes(folder / "OLD30B.KTP", FixtureBytes("tpl-v30b.ktp"));
    }
    // Shares its name with the fixture's virtual Options(), which takes no arguments. It hides
    // that one in this class and does not override it, so a call without arguments would not
    // compile here.
    static kit::SweepOptions Options(const std::string& label, kit::SweepRoute route) {
        kit::SweepOptions o;
        o.label = label;
        o.route = route;
        return o;
    }
};

class SweepV30Chart : public SweepV30Test, public ::testing::WithParamInterface<const char*> {};

// The templates are placed first, so that a prefix long enough to hold the template name can also
// go through the template step.
TEST_P(SweepV30Chart, PrefixesAndMutations) {
    PlaceSweepTemplates();
    const std::string bytes = FixtureBytes(GetParam());
    kit::SweepOptions o = Options(GetParam(), kit::SweepRoute::ChartFile);
    // The large files: prefixes spread over them, meeting every field.
    o.maxPrefixCases = 1500;
    // A result of zero fails the test, so a sweep that ran nothing cannot pass unnoticed. The same
    // goes for the mutations.
    EXPECT_GT(kit::SweepPrefixes(bytes, o), 0);
    EXPECT_GT(kit::SweepMutations(bytes, o), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SweepV30Chart,
    ::testing::Values("chart-v30.kq3", "chart-v30-asof0.kq3", "chart-v30-dospath.kq3",
                      "chart-v30-relpath.kq3", "chart-v30-start-neg.kq3", "chart-v30-nolines.kq3",
                      "chart-v30-merge.kq3", "chart-v30-syms500.kq3", "chart-v30-longcell.kq3",
                      "chart-v30a.kq3", "chart-v30a-nolines.kq3", "chart-v30b.kq3",
                      "chart-v30b-merge.kq3", "chart-v30b-longtext.kq3",
                      "chart-v30b-textlines60.kq3", "chart-v30c.kq3", "chart-v30c-nolines.kq3"),
    [](const auto& info) {
        // Test names may not contain dashes or dots, so these become underscores: chart-v30a.kq3
        // gives chart_v30a_kq3. Two fixtures that differ only in such characters would clash. The
        // cast keeps isalnum defined for negative char values.
        std::string name = info.param;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Templates: the two main ones by both routes, the variants by the template search.
class SweepV30Template : public SweepV30Test,
                         public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// The bool of the parameter decides whether the template mode runs after the template search. The
// search runs for all the fixtures.
TEST_P(SweepV30Template, PrefixesAndMutations) {
    const auto [fixture, bothRoutes] = GetParam();
    const std::string bytes = FixtureBytes(fixture);
    for (kit::SweepRoute route : {kit::SweepRoute::TemplateSearch, kit::SweepRoute::TemplateMode}) {
        if (route == kit::SweepRoute::TemplateMode && !bothRoutes) continue;
        kit::SweepOptions o = Options(fixture, route);
        o.maxPrefixCases = 1500;
        EXPECT_GT(kit::SweepPrefixes(bytes, o), 0);
        EXPECT_GT(kit::SweepMutations(bytes, o), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SweepV30Template,
    ::testing::Values(
        std::pair{"tpl-v30.ktp", true}, std::pair{"tpl-v30b.ktp", true},
        std::pair{"tpl-v30-legend40.ktp", false}, std::pair{"tpl-v30-cut13.ktp", false},
        std::pair{"tpl-v30-zoom150.ktp", false}, std::pair{"tpl-v30-zoom-neg.ktp", false},
        std::pair{"tpl-v30-chartface-empty.ktp", false}, std::pair{"tpl-v30-repairs.ktp", false},
        std::pair{"tpl-v30-legend-height.ktp", false}, std::pair{"tpl-v30-legend-small.ktp", false},
        std::pair{"tpl-v30b-chartface-empty.ktp", false}, std::pair{"tpl-v30b-colzero.ktp", false},
        std::pair{"tpl-v30b-back25.ktp", false}, std::pair{"tpl-v30b-colneg.ktp", false},
        std::pair{"tpl-v30b-cut13.ktp", false}, std::pair{"tpl-v30b-cut-months.ktp", false},
        std::pair{"tpl-v30b-paper-neg.ktp", false}),
    [](const auto& info) {
        // Takes the fixture name alone: tpl-v30-cut13.ktp becomes tpl_v30_cut13_ktp. The bool is
        // not part of the name, so a fixture may be listed just once.
        std::string name = info.param.first;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// No templates are placed here, since a merge applies none.
TEST_F(SweepV30Test, Merges) {
    for (const char* fixture : {"chart-v30-merge.kq3", "chart-v30b-merge.kq3"}) {
        SCOPED_TRACE(fixture);
        kit::SweepOptions o = Options(std::string("merge ") + fixture, kit::SweepRoute::Merge);
        o.prepareChart = [] {
            kit::ChartBuilder b;
            b.Lines(4);
            b.Symbols(2, 2);
            lpSched->nLastLine = 4;
        };
        o.seeds = {1, 2, 3, 5};
        const std::string bytes = FixtureBytes(fixture);
        EXPECT_GT(kit::SweepPrefixes(bytes, o), 0);
        EXPECT_GT(kit::SweepMutations(bytes, o), 0);
    }
}

} // namespace
