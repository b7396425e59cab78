// The MPX commands through the running program: the two preference dialogs by script
// and the keys they write, the MPX import and the MPX export from their menu commands.
#include "tests/shell/program_fixture.h"

#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "exchange/mpx_prefs_dialog.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/profile.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

using kit::ProgramTest;

// Reads a preference back from the profile as the dialogs wrote it. The default text tells a key
// that was never written from one written empty.
std::string Key(const char* key) {
    char value[200] = {};
    GetPrivateProfileString("MPX Preferences", key, "(missing)", value, sizeof value, "Korbo.Ini");
    return value;
}

// Fixture that removes the whole MPX section before the program starts and again after it has
// ended, so the dialogs open on their defaults and no test inherits the keys of another.
class MpxCommands : public ProgramTest {
  protected:
    void SetUp() override {
        // A null key name deletes the entire section.
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
        ProgramTest::SetUp();
        // The state of the check boxes lives in a global that outlasts the dialog, so deleting the
        // keys alone would not reset it.
        mpxImportChecks = MpxImportChecks{};
    }
    void TearDown() override {
        ProgramTest::TearDown();
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
    }
    // Writes the bytes unchanged, so that \r\n stays as given, and replaces an older file. The
    // stream is a temporary that closes at the end of its statement, so the file is complete when
    // the path is returned.
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = (DriveC() / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
};

TEST_F(MpxCommands, ImportPreferences) {
    ASSERT_TRUE(Start());
    kit::DialogScript open;
    // Without keys the first column starts on item 1 and the other nine on item 0, which stands
    // for none.
    open.ExpectSelection(405, 1);
    for (int id = 406; id <= 414; ++id) open.ExpectSelection(id, 0);
    open.ExpectChecked(402, BST_CHECKED).ExpectChecked(415, BST_CHECKED);
    for (int id : {417, 418, 420, 421, 422, 423, 424}) open.ExpectChecked(id, BST_UNCHECKED);
    open.Do([](HWND dlg) {
        EXPECT_EQ(65, SendDlgItemMessage(dlg, 405, CB_GETCOUNT, 0, 0)) << "none and the 64 types";
    });
    // OK without a Name column: the error box, and the dialog stays.
    open.Select(405, 0);
    // The message box is announced from within the script, just before the OK that is refused. The
    // second OK, after a Name column is chosen, ends the dialog.
    open.Do([](HWND) {
        kit::ExpectBox(kit::Box()
                           .text("Must select Task Name for at least one column")
                           .caption("MPX Preferences Error")
                           .icon(MB_ICONSTOP));
    });
    open.Ok();
    open.SelectString(405, "Name 1").SelectString(406, "ID 90").Check(418).Ok();
    kit::ExpectDialog("MPXIMPPREFS", open);
    Command(CMD_MPXIMPORTOPTIONS);
    EXPECT_EQ(0u, kit::PendingDialogs());
    // One number for each of the ten column lists, in order: the number in "Name 1" and "ID 90" is
    // the value stored, and none is stored as 0.
    EXPECT_EQ("1 90 0 0 0 0 0 0 0 0", Key("MPX Import Types"));
    // Eight places, one for each kind of date. The types key below has two places for each of
    // them: 50 in place 1 becomes 50 51 in places 1 and 2, and 58 in place 5 becomes 58 59 in
    // places 9 and 10.
    EXPECT_EQ("50 0 0 0 58 0 0 0", Key("MPX Import Date Fields"));
    EXPECT_EQ("50 51 0 0 0 0 0 0 58 59 0 0 0 0 0 0", Key("MPX Import Date Types"));
    EXPECT_EQ("yes", Key("MPX Import Indent"));

    // Cancel writes nothing, and a box clicked before Cancel stays as clicked.
    kit::ExpectDialog("MPXIMPPREFS", kit::DialogScript()
                                         .ExpectSelection(406, 57)
                                         .ExpectChecked(418, BST_CHECKED)
                                         .Check(402, BST_UNCHECKED)
                                         .Check(421)
                                         .Cancel());
    Command(CMD_MPXIMPORTOPTIONS);
    EXPECT_EQ("yes", Key("MPX Import Indent"));
    EXPECT_EQ("50 51 0 0 0 0 0 0 58 59 0 0 0 0 0 0", Key("MPX Import Date Types"));
    // The next opening sets the indent state from the key again, and keeps the date kind.
    kit::ExpectDialog("MPXIMPPREFS",
                      kit::DialogScript().ExpectChecked(402, BST_CHECKED).ExpectChecked(421, BST_CHECKED).Ok());
    Command(CMD_MPXIMPORTOPTIONS);
    // The third pair, 54 55, comes from box 421, which was ticked in the cancelled dialog and kept
    // its state until this OK.
    EXPECT_EQ("50 51 0 0 54 55 0 0 58 59 0 0 0 0 0 0", Key("MPX Import Date Types"));
}

TEST_F(MpxCommands, ExportPreferences) {
    ASSERT_TRUE(Start());
    kit::DialogScript script;
    // Unlike the import dialog, all ten columns start on none here.
    for (int id = 405; id <= 414; ++id) script.ExpectSelection(id, 0);
    script.Do([](HWND dlg) { EXPECT_EQ(16, SendDlgItemMessage(dlg, 405, CB_GETCOUNT, 0, 0)); });
    script.SelectString(405, "Name 1").SelectString(406, "WBS 2").Ok();
    kit::ExpectDialog("MPXPREFS", script);
    Command(CMD_MPXEXPORTOPTIONS);
    EXPECT_EQ("1 2 0 0 0 0 0 0 0 0", Key("MPX Types"));
}

TEST_F(MpxCommands, ImportAndExportFromTheMenu) {
    // The 61 record gives the order of the values in the 70 records: name, id and two dates, with
    // 1 and 90 being the Name and ID numbers from the preferences.
    const std::string mpx = File("plan.mpx", "MPX,Korbo,4.0\r\n30,Plan,,,,1/2/2024,12/31/2024,0\r\n61,1,90,50,51\r\n"
                                             "70,Design,1,1/8/2024,1/19/2024\r\n70,Build,2,2/5/2024,2/9/2024\r\n");
    ASSERT_TRUE(Start());
    kit::ExpectOpenDialog("Import MPX", mpx);
    Command(CMD_IMPORTMPX);
    SCHED& s = Chart(ActiveChart());
    char cell[400] = {};
    // Lines count from 0, so index 1 is the second task.
    GetCellText(0, 1, cell, 0);
    EXPECT_STREQ("Build", cell);
    // The task lines are read only between the lock and the unlock.
    LockChartBlocks();
    EXPECT_EQ(1, s.lpTaskLines[1].nLastSym);
    UnlockChartBlocks();

    const std::string out = (DriveC() / "back.mpx").string();
    kit::ExpectSaveDialog("Export MPX File", out);
    Command(CMD_EXPORTMPX);
    // Opened as binary, since the checks below look for the exact line ends.
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Position 0 means the file begins with this text, including the three blanks that pad the
    // first record.
    EXPECT_EQ(0u, bytes.find("MPX,\"Korbo\",\"4.0\"   \r\n30,")) << bytes;
    // February 5 to 9, 2024 runs from Monday to Friday, which gives the duration of 5d.
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,2,\"Build\",no,2/5/2024,Must Start On,5d,\r\n")) << bytes;
}

} // namespace
