#include "platform/qt/qt_file_dialog.h"

#include "platform/qt/qt_host.h"
#include "platform/dospath.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// "*.kq4;*.kv4" as Qt writes it: "*.kq4 *.kv4".
QString qtPatterns(const std::string& pattern) {
    QStringList parts;
    for (const QString& p : FromAnsi(pattern).split(';', Qt::SkipEmptyParts)) parts << p.trimmed();
    return parts.join(' ');
}

QString nativeFolder(const std::string& dir) {
    if (dir.empty()) return {};
    const std::string native = IsDosStylePath(dir.c_str()) ? MapDosPath(dir.c_str()) : dir;
    return QString::fromStdString(native);
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Keeps the dialog open while the name chosen lies in a folder that does not exist, when
// the program asks for an existing folder (OFN_PATHMUSTEXIST).
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, bool pathMustExist) : QFileDialog(parent), pathMustExist_(pathMustExist) {}

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (pathMustExist_ && !chosen.isEmpty()) {
            const QFileInfo fi(chosen.front());
            if (!fi.isDir() && !fi.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     "The folder does not exist:\n" + QDir::toNativeSeparators(fi.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
};

} // namespace

QStringList QtNameFilters(const FileDialogRequest& req) {
    QStringList out;
    for (const auto& [description, pattern] : req.filters)
        out << FromAnsi(description) + " (" + qtPatterns(pattern) + ")";
    return out;
}

void SetUpQtFileDialog(QFileDialog& dlg, const FileDialogRequest& req) {
    const bool save = req.kind == FileDialogKind::Save;
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(req.title.empty() ? (save ? "Save As" : "Open") : FromAnsi(req.title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (req.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A Save As dialog asks before replacing a file only when the program wants it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(save && (req.flags & OFN_OVERWRITEPROMPT)));
    // The read-only check box of OFN_HIDEREADONLY has no counterpart in Qt's dialog.
    dlg.setOption(QFileDialog::ReadOnly, false);
    // Names match their filter without regard to case, as on the original platform.
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);

    const QStringList filters = QtNameFilters(req);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const DWORD index = req.filterIndex >= 1 && req.filterIndex <= filters.size() ? req.filterIndex : 1;
        dlg.selectNameFilter(filters[static_cast<qsizetype>(index - 1)]);
    }
    // The start folder: the one asked for, else the folder of the name given.
    std::string initial = req.initialFile;
    QString folder = nativeFolder(req.initialDir);
    if (!initial.empty() && !hasWildcard(initial)) {
        const std::string native = IsDosStylePath(initial.c_str()) ? MapDosPath(initial.c_str()) : initial;
        QFileInfo fi(QString::fromStdString(native));
        if (fi.isAbsolute() && folder.isEmpty()) folder = fi.absolutePath();
        if (!folder.isEmpty()) dlg.setDirectory(folder);
        dlg.selectFile(fi.fileName());
    } else {
        if (!folder.isEmpty()) dlg.setDirectory(folder);
        // A name of wildcards in the file field is a filter of its own.
        if (hasWildcard(initial) && filters.isEmpty()) dlg.setNameFilter(qtPatterns(initial));
    }
}

FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& req, QWidget* parent) {
    CheckedFileDialog dlg(parent, req.flags & OFN_PATHMUSTEXIST);
    SetUpQtFileDialog(dlg, req);
    dlg.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    int accepted;
    {
        qthost::ModalRun pump;
        accepted = dlg.exec();
    }
    if (accepted != QDialog::Accepted) return FileDialogAnswer::Cancelled();
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return FileDialogAnswer::Cancelled();
    FileDialogAnswer a = FileDialogAnswer::Choose(ToAnsi(QDir::toNativeSeparators(chosen.front())));
    const qsizetype used = QtNameFilters(req).indexOf(dlg.selectedNameFilter());
    if (used >= 0) a.filterIndex = static_cast<DWORD>(used + 1);
    return a;
}

void InstallQtFileDialogHandler(std::function<QWidget*(HWND owner)> ownerWidget) {
    SetFileDialogHandler([ownerWidget](const FileDialogRequest& req) {
        if (!QApplication::instance()) return FileDialogAnswer::Cancelled();
        QWidget* parent = ownerWidget && req.owner ? ownerWidget(req.owner) : nullptr;
        return ShowQtFileDialog(req, parent);
    });
}
