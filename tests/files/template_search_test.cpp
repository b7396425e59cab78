// Applying a template found by name: the folders searched and their order, the default
// template, the fallback to the built-in defaults, and names that try to leave the
// folders.
#include "files/template_search.h"

#include "core/defaults.h"
#include "platform/fs.h"
#include "shell/file_state.h"
#include "tests/files/chart_files_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace charttest;

// Each test puts templates in sandbox folders, runs one search and reads the outcome from the
// chart state. The fixtures differ in zoom, 75 against 400, so nZoom tells which file was applied.
class TemplateSearchTest : public ChartFileTest {
  protected:
    void Place(const std::string& folder, const std::string& file, const std::string& settingsFixture) {
        fieldio::WriteFileBytes(SandboxFile(folder) / file, SettingsFixture(settingsFixture));
    }
    // The wanted name goes in through szTemplateName, and -1 stands for "no file open yet", so the
    // loader has to look the name up. The same field comes back holding the name that was settled
    // on, which is why tests compare it afterwards.
    void Search(const char* name) {
        lstrcpyn(S().szTemplateName, name, sizeof S().szTemplateName);
        LoadChartTemplate(-1);
    }
};

TEST_F(TemplateSearchTest, TheTemplatesFolderComesFirst) {
    Place("templates", "PLAN.KTP", "settings-distinct"); // zoom 75
    Place("charts", "PLAN.KTP", "settings-zoom-400");
    // Counted before the search so that the comparison at the end shows a file left open by the
    // lookup or the read.
    const int files = FsOpenFileCount();
    Search("PLAN.KTP");
    EXPECT_EQ(75, S().nZoom);
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_STREQ("PLAN.KTP", S().szTemplateName);
    EXPECT_EQ(files, FsOpenFileCount());
}

TEST_F(TemplateSearchTest, ANameOnlyInTheChartsFolderIsReadFromThere) {
    Place("charts", "PLAN.KTP", "settings-zoom-400");
    Search("PLAN.KTP");
    EXPECT_EQ(400, S().nZoom);
    EXPECT_EQ(1, S().bIsTemplate);
}

TEST_F(TemplateSearchTest, TheDefaultTemplateIsTheNextChoice) {
    // Placed in the charts folder, so this also shows that the default name is looked for beyond
    // the templates folder.
    Place("charts", "DEFAULT.KTP", "settings-zoom-400");
    Search("OTHER.KTP");
    EXPECT_EQ(400, S().nZoom);
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_STREQ("DEFAULT.KTP", S().szTemplateName);
}

TEST_F(TemplateSearchTest, NothingFoundGivesTheBuiltInDefaults) {
    // Start from values that differ from the expected zeros; otherwise a search that changed
    // nothing would pass.
    S().nZoom = 200;
    S().bIsTemplate = 1;
    Search("OTHER.KTP");
    EXPECT_EQ(0, S().nZoom);
    EXPECT_EQ(0, S().bIsTemplate);
    EXPECT_STREQ("DEFAULT.KTP", S().szTemplateName);
}

TEST_F(TemplateSearchTest, AFailingTemplateGivesTheBuiltInDefaultsOverWhatWasRead) {
    // This template changes settings before it fails, so the defaults must be applied after the
    // failed read, not only before it.
    Place("templates", "PLAN.KTP", "settings-lines-per-page-1");
    Search("PLAN.KTP");
    EXPECT_EQ(7, S().nLinesPerPage) << "the defaults' value, not the 2 the template left";
    EXPECT_EQ(0, S().bIsTemplate);
}

TEST_F(TemplateSearchTest, OnlyTheLastComponentOfTheNameIsLookedUp) {
    Place("templates", "PLAN.KTP", "settings-distinct");
    // A folder outside the two searched ones. Following the path in the name would reach its copy
    // and give 400 instead of 75.
    std::filesystem::create_directories(SandboxFile("x"));
    Place("x", "PLAN.KTP", "settings-zoom-400");
    Search("..\\..\\x\\PLAN.KTP");
    EXPECT_EQ(75, S().nZoom) << "read from the templates folder";
    Search("c:/x/PLAN.KTP");
    EXPECT_EQ(75, S().nZoom);
    // The preceding search left bIsTemplate at 1, so the 0 here comes from this search.
    Search("..");
    EXPECT_EQ(0, S().bIsTemplate) << "no file can have this name";
}

TEST_F(TemplateSearchTest, AFifoIsNotFoundAndNothingWaits) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open here
    // would hang the test.
    ASSERT_EQ(0, mkfifo(SandboxFile("templates/PLAN.KTP").c_str(), 0600));
    Place("charts", "DEFAULT.KTP", "settings-zoom-400");
    Search("PLAN.KTP");
    EXPECT_EQ(400, S().nZoom) << "the search went on to the default template";
    EXPECT_STREQ("DEFAULT.KTP", S().szTemplateName);
}

TEST_F(TemplateSearchTest, AnOpenTemplateIsAppliedAndClosed) {
    const auto path = SandboxFile("templates/GIVEN.KTP");
    fieldio::WriteFileBytes(path, SettingsFixture("settings-zoom-400"));
    const HFILE h = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(HFILE_ERROR, h);
    // Given a handle instead of -1, the loader reads from it and takes over closing it; the caller
    // must not use it again.
    LoadChartTemplate(h);
    EXPECT_EQ(400, S().nZoom);
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(HFILE_ERROR, _lclose(h)) << "already closed";
}

TEST_F(TemplateSearchTest, TheFallbackKeepsTheChartsFileAndOleState) {
    // A chart being read holds its file.
    const auto path = SandboxFile("charts/HELD.KQ4");
    fieldio::WriteFileBytes(path, ChartFixture("full"));
    SCHED& s = S();
    s.hChartFile = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_GT(s.hChartFile, 0);
    const HFILE held = s.hChartFile;
    lstrcpyn(s.szFileName, path.c_str(), 256);
    // Nonzero marks in the fields that belong to the chart and not to its settings, so a fallback
    // that cleared the whole state would show.
    s.bEmbedded = 1;
    s.bFontSize31 = 1;
    s.bUntitled = 1;
    s.nFileVersion = 30;
    lstrcpyn(s.szObjectName, "Report.doc", 40);
    s.m_dwRegROT = 77;
    int moniker = 0;
    s.m_pMoniker = &moniker;

    // The round without a template has to come first, because a PLAN.KTP once placed stays for
    // later rounds.
    for (const char* fixture : {"", "settings-lines-per-page-1"}) {
        SCOPED_TRACE(*fixture ? "a failing template" : "no template");
        if (*fixture) Place("templates", "PLAN.KTP", fixture);
        Search("PLAN.KTP");
        EXPECT_EQ(held, s.hChartFile);
        EXPECT_EQ(path.string(), std::string(s.szFileName));
        EXPECT_EQ(1, s.bEmbedded);
        EXPECT_EQ(1, s.bFontSize31);
        EXPECT_EQ(1, s.bUntitled);
        EXPECT_EQ(30, s.nFileVersion);
        EXPECT_STREQ("Report.doc", s.szObjectName);
        EXPECT_EQ(77, s.m_dwRegROT);
        EXPECT_EQ(&moniker, s.m_pMoniker);
    }
    // The file is still held, and the chart can let it go.
    EXPECT_EQ(HFILE_ERROR, _lopen(path.c_str(), OF_WRITE));
    // Success here proves the handle was still open; the write open below then works because the
    // deny-write share ended with it.
    EXPECT_EQ(0, _lclose(s.hChartFile));
    s.hChartFile = 0;
    // The moniker is a local variable, so its address must not stay in the state after this body
    // ends.
    s.m_pMoniker = nullptr;
    const HFILE w = _lopen(path.c_str(), OF_WRITE);
    EXPECT_NE(HFILE_ERROR, w);
    _lclose(w);
}

TEST(TemplatePaths, NamesAndFolders) {
    EXPECT_STREQ("PLAN.KTP", FileNamePart("..\\..\\x\\PLAN.KTP"));
    EXPECT_STREQ("PLAN.KTP", FileNamePart("c:PLAN.KTP"));
    EXPECT_STREQ("", FileNamePart("c:\\dir\\"));
    char out[64];
    ASSERT_TRUE(JoinFolderPath("c:\\korbo", "A.KTP", out, sizeof out));
    EXPECT_STREQ("c:\\korbo\\A.KTP", out);
    // A folder that already ends in a separator gets no second one.
    ASSERT_TRUE(JoinFolderPath("c:\\korbo\\", "A.KTP", out, sizeof out));
    EXPECT_STREQ("c:\\korbo\\A.KTP", out);
    ASSERT_TRUE(JoinFolderPath("/home/u/t", "A.KTP", out, sizeof out));
    EXPECT_STREQ("/home/u/t/A.KTP", out);
    // 60 folder characters, a separator, 5 for the name and the terminator make 67 bytes, more
    // than the 64 in out, so the join is refused.
    EXPECT_FALSE(JoinFolderPath(std::string(60, 'd').c_str(), "A.KTP", out, sizeof out));
}

} // namespace
