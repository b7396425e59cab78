/*
 * Mirrors the program's clipboard onto the desktop one. The installed publisher turns flavours
 * into MIME data and remembers that object's address; on a later change signal, a different object
 * on the clipboard means another program took over, and the program's store is told. The single
 * Mirror carries this state between the callbacks.
 */
#include "platform/qt/qt_clipboard.h"

#include "platform/clip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>

namespace {

struct Mirror {
    bool installed = false;
    bool publishing = false;          // our own change of the desktop clipboard
    const QMimeData* published = nullptr; // what we put there last (owned by QClipboard)
    QMetaObject::Connection changed;
};

Mirror& mirror() {
    static Mirror m;
    return m;
}

void publish(const std::vector<ClipboardFlavour>& flavours) {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return;
    Mirror& M = mirror();
    // Changing the clipboard can emit dataChanged from within the call; the flag makes
    // desktopChanged ignore it.
    M.publishing = true;
    if (flavours.empty()) {
        M.published = nullptr;
        board->clear();
    } else {
        auto* data = new QMimeData;
        for (const ClipboardFlavour& f : flavours) {
            if (!f.image.empty()) {
                // A bitmap: Qt offers it in the desktop's image types.
                const QImage view(reinterpret_cast<const uchar*>(f.image.data()), f.image.width(), f.image.height(),
                                  f.image.bytesPerLine(), QImage::Format_RGB32);
                // view only borrows the pixels of f.image; the copy owns its own and can outlive
                // this call.
                data->setImageData(view.copy());
                continue;
            }
            data->setData(QString::fromStdString(f.mime),
                          QByteArray(reinterpret_cast<const char*>(f.bytes.data()),
                                     static_cast<qsizetype>(f.bytes.size())));
        }
        M.published = data;
        board->setMimeData(data);
    }
    M.publishing = false;
}

void desktopChanged() {
    Mirror& M = mirror();
    if (M.publishing || !M.published) return;
    QClipboard* board = QGuiApplication::clipboard();
    if (board && board->mimeData() == M.published) return;
    // Another program owns the desktop clipboard now: our content is gone there.
    M.published = nullptr;
    // published is already cleared, so if this call leads back into publish, the pointer stored
    // there is not overwritten.
    ClipboardTakenByOtherProgram();
}

} // namespace

void InstallQtClipboard() {
    Mirror& M = mirror();
    QClipboard* board = QGuiApplication::clipboard();
    // Without a clipboard nothing is marked as installed, so a later call can still succeed.
    if (M.installed || !board) return;
    M.installed = true;
    SetClipboardPublisher(publish);
    M.changed = QObject::connect(board, &QClipboard::dataChanged, desktopChanged);
}

void UninstallQtClipboard() {
    Mirror& M = mirror();
    if (!M.installed) return;
    QObject::disconnect(M.changed);
    SetClipboardPublisher(nullptr);
    M.published = nullptr;
    M.installed = false;
}
