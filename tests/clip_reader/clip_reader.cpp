// A second program on the same X display as korbo, for the clipboard tests: waits until
// the desktop clipboard offers "image/wmf", writes what it offers (one MIME type a line,
// to <out>/targets.txt) and the image/wmf and image/x-wmf bytes (<out>/clip.wmf,
// <out>/clip-x.wmf), then copies a text of its own, as another program's copy does, and
// stays a moment so that the owner sees it. Exit status 0, or 1 when nothing came.
// The text and a chart's embed source, when offered, go to <out>/clip.txt and
// <out>/embed.cfb.
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QClipboard* board = QGuiApplication::clipboard();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        settle(100);
        const QMimeData* data = board->mimeData();
        if (!data || !data->formats().contains("image/wmf")) continue;
        write(out + "/targets.txt", data->formats().join('\n').toUtf8() + '\n');
        write(out + "/clip.wmf", data->data("image/wmf"));
        write(out + "/clip-x.wmf", data->data("image/x-wmf"));
        if (data->hasFormat("text/plain")) write(out + "/clip.txt", data->data("text/plain"));
        if (data->hasFormat("application/x-korbo-embed-source"))
            write(out + "/embed.cfb", data->data("application/x-korbo-embed-source"));
        board->setText("copied by another program");
        settle(1500);
        return 0;
    }
    return 1;
}
