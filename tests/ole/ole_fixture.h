// The OLE server's tests run the program as ProgramTest does and check, at the end of
// each, that the platform's COM layer is empty again and that the memory blocks are back
// to what they were.
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"
#include "ole/server.h"
#include "platform/mem.h"
#include "platform/oleui.h"
#include "platform/storage.h"
#include "shell/figure.h"
#include "tests/kit/ole_container.h"
#include "tests/shell/program_fixture.h"

#include <filesystem>
#include <string>

namespace kit {

class OleTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        blocks_ = MemLiveBlocks();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        EXPECT_EQ("", ComLayerLeftovers());
        EXPECT_EQ(0, LiveFigureCount());
        EXPECT_EQ(blocks_, MemLiveBlocks());
        ResetComLibrary();
    }
    // The quit came: WinMain's end, its answer.
    int Finish() {
        started = false;
        return FinishProgram();
    }
    static IClassFactory* Factory() {
        IClassFactory* f = nullptr;
        EXPECT_EQ(S_OK, CoGetClassObject(CLSID_KorboChart, CLSCTX_LOCAL_SERVER, nullptr,
                                         IID_IClassFactory, reinterpret_cast<void**>(&f)));
        return f;
    }
    // A chart file of the plain chart at a DOS path under drive C:, its native path.
    static std::string ChartFile(const std::string& relative) {
        std::filesystem::create_directories((DriveC() / relative).parent_path());
        return WriteChart(relative);
    }
    static std::string Native(const std::string& relative) {
        return (DriveC() / relative).string();
    }

    int blocks_ = 0;
};

} // namespace kit
