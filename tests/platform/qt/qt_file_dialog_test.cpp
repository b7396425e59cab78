// The Open and Save As dialogs as Qt's QFileDialog: the set-up from a request, and the
// real dialog under the host answered by the modal driver.
#include "platform/qt/qt_file_dialog.h"

#include "platform/qt/qt_host.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Starts from an emptied folder in the sandbox, so files left by an earlier run cannot change what
// the dialog lists. Of the three names only PLAN.KQ4 can match "*.kq4", and only when case is
// ignored.
fs::path makeFolder(const char* name) {
    fs::path dir = fs::path(std::getenv("KORBO_TEST_SANDBOX")) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"PLAN.KQ4", "NOTES.TXT", "old.kv4"}) std::ofstream(dir / f) << "x";
    return dir;
}

// The names the dialog's list shows as choosable, once its folder has been read.
QStringList listedNames(QFileDialog* d) {
    // Looks up the list by the object name it has inside Qt's own dialog widget. Without such a
    // child the result is an empty list.
    auto* view = d->findChild<QAbstractItemView*>("listView");
    if (!view) return {};
    QStringList names;
    QElapsedTimer clock;
    clock.start();
    // Qt's file model reads folders in the background and delivers rows through events, so the
    // loop pumps them until the first rows arrive or five seconds pass. The names are rebuilt on
    // each pass, so none is listed twice.
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex root = view->rootIndex();
        const int rows = view->model()->rowCount(root);
        names.clear();
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = view->model()->index(r, 0, root);
            // A row that a name filter greys out instead of hiding lacks this flag and is left
            // out.
            if (view->model()->flags(i) & Qt::ItemIsEnabled) names << i.data().toString();
        }
        if (rows > 0) break;
    }
    names.sort();
    return names;
}

void choose(QFileDialog* d, const QString& name) {
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(edit);
    edit->setText(name);
    auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_TRUE(box);
    // The button box holds Save or Open depending on the accept mode, and asking for the one it
    // lacks gives null. A real click sends the name through the dialog's own acceptance, including
    // its default suffix.
    QPushButton* accept = box->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                  : QDialogButtonBox::Open);
    ASSERT_TRUE(accept);
    accept->click();
}

class QtFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        qtkit::App();
        qthost::Install();
    }
    void TearDown() override {
        kit::ResetUi();
        qthost::Uninstall();
    }
};

TEST_F(QtFileDialog, RequestSetsUpTheDialog) {
    FileDialogRequest req;
    req.title = "Open Schedule";
    req.filters = {{"Korbo Charts", "*.kq4"}, {"Old Charts", "*.kv4;*.kv31"}};
    // The index counts from 1, so 2 selects "Old Charts"; the semicolon between its patterns
    // becomes a space in Qt's form.
    req.filterIndex = 2;
    req.flags = OFN_FILEMUSTEXIST;
    QFileDialog d;
    SetUpQtFileDialog(d, req);
    EXPECT_EQ("Open Schedule", d.windowTitle());
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(QFileDialog::AcceptOpen, d.acceptMode());
    EXPECT_EQ(QFileDialog::ExistingFile, d.fileMode());
    EXPECT_EQ(QStringList({"Korbo Charts (*.kq4)", "Old Charts (*.kv4 *.kv31)"}), d.nameFilters());
    EXPECT_EQ("Old Charts (*.kv4 *.kv31)", d.selectedNameFilter());
    EXPECT_FALSE(d.filter() & QDir::CaseSensitive);

    // The Save As kind: its own title when none is given, the prompt only when asked.
    req.kind = FileDialogKind::Save;
    req.title.clear();
    req.filterIndex = 9; // out of range: the first
    // A new dialog for each pass keeps the option set by one flag value from reaching the next.
    // Flags of 0 must give DontConfirmOverwrite, OFN_OVERWRITEPROMPT must clear it.
    for (DWORD flags : {DWORD(0), OFN_OVERWRITEPROMPT}) {
        req.flags = flags;
        QFileDialog s;
        SetUpQtFileDialog(s, req);
        EXPECT_EQ("Save As", s.windowTitle());
        EXPECT_EQ(QFileDialog::AcceptSave, s.acceptMode());
        EXPECT_EQ(QFileDialog::AnyFile, s.fileMode());
        EXPECT_EQ(!(flags & OFN_OVERWRITEPROMPT), s.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ("Korbo Charts (*.kq4)", s.selectedNameFilter());
    }
}

TEST_F(QtFileDialog, OpenPicksAFileThroughTheRealDialog) {
    const fs::path dir = makeFolder("open");
    char file[260] = "";
    OPENFILENAME ofn;
    // Label and pattern alternate, each ended by a null; the literal's own closing null after the
    // last one makes the double null that ends the list.
    ofn.lpstrFilter = "Korbo Charts\0*.kq4\0All Files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // A named string, because the structure keeps only a pointer and both calls below read it.
    const std::string folder = dir.string();
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Open Schedule";
    ofn.lpstrDefExt = "kq4";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    QStringList shown;
    QString title;
    // Armed before the call, since GetOpenFileName returns only once the dialog is closed; the
    // driver's timer fires inside the dialog's event loop.
    qtkit::AnswerNextModal([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(d);
        title = d->windowTitle();
        shown = listedNames(d);
        choose(d, "PLAN.KQ4");
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_TRUE(qtkit::ModalAnswered());
    EXPECT_EQ("Open Schedule", title);
    // The filter matches without regard to case and hides the other files.
    EXPECT_EQ(QStringList({"PLAN.KQ4"}), shown);
    const std::string want = (dir / "PLAN.KQ4").string();
    EXPECT_EQ(want, file);
    // Both offsets count from the start of the path: "PLAN.KQ4" has 8 characters and "KQ4" has 3,
    // so a 20-character path gives 12 and 17.
    EXPECT_EQ(want.size() - 8, ofn.nFileOffset);
    EXPECT_EQ(want.size() - 3, ofn.nFileExtension);
    EXPECT_EQ(1u, ofn.nFilterIndex);

    // Cancel: FALSE and no error.
    qtkit::AnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // A zero extended error is what tells a cancelled dialog from one that failed.
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(0u, CommDlgExtendedError());
}

TEST_F(QtFileDialog, SaveAsThroughTheRealDialog) {
    const fs::path dir = makeFolder("save");
    char file[260] = "";
    OPENFILENAME ofn;
    ofn.lpstrFilter = "Korbo Charts\0*.kq4\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    const std::string folder = dir.string();
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Save Schedule As";
    ofn.lpstrDefExt = "kq4";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    // Noted while the dialog is open and checked after the call, when it is no longer at hand.
    bool saveMode = false, prompts = false;
    qtkit::AnswerNextModal([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(d);
        saveMode = d->acceptMode() == QFileDialog::AcceptSave;
        prompts = !d->testOption(QFileDialog::DontConfirmOverwrite);
        choose(d, "NEWPLAN"); // no extension: the default one is added
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_TRUE(qtkit::ModalAnswered());
    EXPECT_TRUE(saveMode);
    EXPECT_TRUE(prompts);
    // The added extension is lower case, as in lpstrDefExt. The fresh folder has no such file, so
    // the overwrite prompt does not come up as a second modal.
    const std::string want = (dir / "NEWPLAN.kq4").string();
    EXPECT_EQ(want, file);
    // "NEWPLAN.kq4" has 11 characters, counting the extension that was not typed.
    EXPECT_EQ(want.size() - 11, ofn.nFileOffset);
    EXPECT_EQ(want.size() - 3, ofn.nFileExtension);
    // Stops here on an empty log, because back() below needs at least one entry.
    ASSERT_FALSE(FileDialogLog().empty());
    EXPECT_EQ(FileDialogKind::Save, FileDialogLog().back().kind);
}

} // namespace
