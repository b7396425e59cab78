// The desktop side of the clipboard under the Qt host: the copied page is offered to
// other programs as "image/wmf" and "image/x-wmf" (one placeable metafile), and another
// program taking the clipboard empties the program's store.
#include "exchange/metafile_clipboard.h"
#include "platform/clip.h"
#include "platform/mem.h"
#include "platform/qt/qt_host.h"
#include "platform/wmf.h"
#include "render/output.h"
#include "tests/kit/boxes.h"
#include "tests/kit/libwmf.h"
#include "tests/kit/paint_pass.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <fstream>

namespace {

class QtClipboard : public kit::PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        qthost::Install();
        kit::AnswerBoxesByScript();
        ResetClipboard();
    }
    void TearDown() override {
        ResetClipboard();
        qthost::Uninstall();
        PaintTest::TearDown();
    }
    static QByteArray desktop(const char* mime) {
        const QMimeData* d = QGuiApplication::clipboard()->mimeData();
        return d ? d->data(mime) : QByteArray();
    }
};

TEST_F(QtClipboard, OtherProgramsGetThePageAsAPlaceableMetafile) {
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(d);
    EXPECT_EQ((QStringList{"image/wmf", "image/x-wmf"}), d->formats());
    const QByteArray wmf = desktop("image/wmf");
    EXPECT_EQ(wmf, desktop("image/x-wmf"));
    // The same header as the export of this page: box 3300 x 2550 at 300 units per inch.
    const std::vector<uint8_t> header = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4,
                                         0x0C, 0xF6, 0x09, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x53};
    ASSERT_GT(wmf.size(), 22);
    EXPECT_EQ(header, std::vector<uint8_t>(wmf.begin(), wmf.begin() + 22));
    const std::string file = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/pasted.wmf";
    std::ofstream(file, std::ios::binary).write(wmf.constData(), wmf.size());
    const kit::ToolRun run = kit::Wmf2Svg(file, file + ".svg");
    ASSERT_FALSE(run.missing) << "wmf2svg is not installed (./dev installs libwmf-bin)";
    EXPECT_EQ(0, run.status) << run.err;

    // A 17 x 22 page: the desktop header carries the true size.
    S().dChartWidth = 17;
    S().dChartHeight = 22;
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    const QByteArray big = desktop("image/wmf");
    PlaceableHeader h;
    ASSERT_TRUE(ReadPlaceableHeader(reinterpret_cast<const uint8_t*>(big.constData()), big.size(), &h));
    EXPECT_EQ(300, h.inch);
    EXPECT_EQ(5100, h.right);
    EXPECT_EQ(6600, h.bottom);
}

TEST_F(QtClipboard, AnotherProgramsCopyEmptiesTheStore) {
    const int blocks = MemLiveBlocks();
    const int metafiles = LiveMetafileCount();
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    EXPECT_EQ(1, CountClipboardFormats());
    // Our own publishing did not count as another program's.
    EXPECT_EQ(metafiles + 1, LiveMetafileCount());
    QGuiApplication::clipboard()->setText("from elsewhere");
    EXPECT_EQ(0, CountClipboardFormats());
    EXPECT_EQ(metafiles, LiveMetafileCount());
    EXPECT_EQ(blocks, MemLiveBlocks());
}

} // namespace
