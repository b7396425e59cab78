// A chart for the tests of the 3.0 chart files: the window classes and fixtures of
// v30_support.h, template and chart folders in the sandbox holding the committed
// templates under the names the charts give them, and a reader run on a file opened as
// the load dispatcher opens a chart.
#pragma once

#include "core/chart_blocks.h"
#include "core/messages.h"
#include "core/text_store.h"
#include "files/chart_v30.h"
#include "files/chart_v30abc.h"
#include "files/load_dispatcher.h"
#include "files/load_state.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "shell/file_state.h"
#include "tests/files/v30_support.h"
#include "tests/kit/boxes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace v30test {

using ChartReaderFn = int16_t (*)(HWND, HFILE);

// The catalogue messages in the box log since it was cleared, as "45", "74" ..., and a
// stop box "Problem allocating memory" of the KV30 reader as "stop".
inline std::vector<std::string> LoggedMessages() {
    std::vector<std::string> out;
    for (const MessageBoxRecord& r : MessageBoxLog()) {
        if (r.caption != kMessageCaption) {
            out.push_back(r.caption + ": " + r.text);
        } else if (r.text == "Problem allocating memory") {
            out.push_back((r.flags & MB_ICONMASK) == MB_ICONSTOP ? "stop" : "45");
        } else if (r.text == "Warning ... Not all lines read in") {
            out.push_back("74");
        } else if (r.text == "Problem reading file") {
            out.push_back("47");
        } else {
            out.push_back(r.text);
        }
    }
    return out;
}

class ChartV30Test : public V30Test {
  protected:
    void SetUp() override {
        V30Test::SetUp();
        templates_ = fieldio::SandboxPath("v30-templates");
        charts_ = fieldio::SandboxPath("v30-charts");
        std::filesystem::remove_all(templates_);
        std::filesystem::remove_all(charts_);
        std::filesystem::create_directories(templates_);
        std::filesystem::create_directories(charts_);
        lstrcpyn(szTemplatesFolder, templates_.c_str(), kPathBufferSize);
        lstrcpyn(szChartsFolder, charts_.c_str(), kPathBufferSize);
        PlaceTemplate("tpl-v30.ktp", "OLD30.KTP");
        PlaceTemplate("tpl-v30b.ktp", "OLD30B.KTP");
        kit::AcceptAllBoxes();
        ClearMessageBoxLog();
    }
    void TearDown() override {
        CloseChartFile();
        V30Test::TearDown();
        std::filesystem::remove_all(templates_);
        std::filesystem::remove_all(charts_);
        szTemplatesFolder[0] = '\0';
        szChartsFolder[0] = '\0';
    }

    void PlaceTemplate(const std::string& fixture, const std::string& name) {
        fieldio::WriteFileBytes(templates_ / name, FixtureBytes(fixture));
    }
    void RemoveTemplates() {
        std::filesystem::remove_all(templates_);
        std::filesystem::create_directories(templates_);
    }

    // Reads chart bytes with `reader` as the load dispatcher would: the file opened with
    // write sharing denied and held in hChartFile, the tag consumed, the version code and
    // the 3.1 font sizes set. The file is closed again afterwards.
    int16_t ReadChart(const std::string& bytes, ChartReaderFn reader, int16_t code) {
        const std::filesystem::path path = charts_ / "chart-read.kq3";
        fieldio::WriteFileBytes(path, bytes);
        SCHED& s = S();
        const HFILE h = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
        EXPECT_NE(HFILE_ERROR, h);
        if (h == HFILE_ERROR) return -99;
        char tag[5];
        EXPECT_EQ(5u, _lread(h, tag, 5));
        s.hChartFile = h;
        s.nFileVersion = code;
        s.bFontSize31 = 1;
        const int16_t result = reader(Chart().window, h);
        heldAfterRead_ = S().hChartFile == h;
        _lclose(h);
        S().hChartFile = 0;
        return result;
    }
    int16_t ReadFixture(const std::string& name, ChartReaderFn reader, int16_t code) {
        return ReadChart(FixtureBytes(name), reader, code);
    }
    // Opens chart bytes through the load dispatcher, as the chart window does: TRUE or
    // FALSE. The chart's file stays held (heldAfterRead_ says so) until CloseChartFile.
    BOOL LoadChart(const std::string& bytes) {
        const std::filesystem::path path = charts_ / "chart-load.kq3";
        fieldio::WriteFileBytes(path, bytes);
        SCHED& s = S();
        lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
        nOpenMode = 0; // a chart
        bAskFileName = 0;
        OFSTRUCT of;
        char name[256] = {};
        const BOOL done = LoadFileIntoChart(Chart().window, &of, name);
        heldAfterRead_ = S().hChartFile > 0;
        return done;
    }
    void CloseChartFile() {
        SCHED& s = S();
        if (s.hChartFile > 0) _lclose(s.hChartFile);
        s.hChartFile = 0;
    }

    // The cell text of a line: column 0..4 of side 0 (left) or 1 (right).
    std::string Cell(int line, int column, int side) {
        char buf[kCellTextBuffer] = {};
        GetCellText(column, line, buf, side);
        return buf;
    }
    std::string SymbolText(int32_t sym) {
        char buf[kSymbolTextBuffer] = {};
        GetSymbolText(sym, buf);
        return buf;
    }
    int32_t SymbolAtPos(int line, int pos) {
        LockChartBlocks();
        return S().lpSymMap[line].aSymbolNo[pos];
    }
    TASKLINE& Line(int line) {
        LockChartBlocks();
        return S().lpTaskLines[line];
    }
    std::string FreeText(int index) {
        SCHED& s = S();
        LockFreeTexts();
        LockFreeTextHeap();
        const FREETEXTOBJ& t = s.lpFreeTexts[index];
        if (t.nFTTextOff < 0 || t.nFTTextLen <= 0) return {};
        return std::string(s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(t.nFTTextLen));
    }
    FREETEXTOBJ& FreeTextRecord(int index) {
        LockFreeTexts();
        return S().lpFreeTexts[index];
    }

    std::filesystem::path templates_;
    std::filesystem::path charts_;
    bool heldAfterRead_ = false;
};

} // namespace v30test
