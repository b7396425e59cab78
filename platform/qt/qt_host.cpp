// The Qt host: views of the core's windows, kept in line with the core on every wait.
#include "platform/qt/qt_host.h"

#include "platform/clip.h"
#include "platform/controls.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dragdrop.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_msgbox.h"
#include "platform/qt/qt_text.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace qthost {
namespace {

// The virtual key of a character typed without a key of its own.
constexpr UINT kVkPacket = 0xE7;

enum class Kind { Top, Custom, Button, Check, Radio, Group, Label, Edit, MultiEdit, Combo, List };

struct View {
    Kind kind = Kind::Custom;
    QWidget* widget = nullptr; // what shows the window (a top-level window's client area)
    QWidget* top = nullptr;    // a top-level window's Qt window
    QMenuBar* bar = nullptr;
    HMENU barMenu;
    bool menuDirty = true;
    std::vector<uint32_t> childOrder; // the children's order the Qt stacking shows
    std::vector<std::pair<const Surface*, uint64_t>> itemImages; // an owner-drawn list's items as shown
};

struct Host {
    bool installed = false;
    bool syncing = false;
    int pumping = 0;
    std::map<uint32_t, View> views;
    QTimer* modalPump = nullptr;
    int modalRuns = 0; // Qt modals running their own loops
    // What the views were last brought in line with: a sync at the same window-view
    // generation has nothing to do.
    uint64_t syncedGeneration = 0;
    bool dirty = true; // something outside the generation changed (a menu bar)
    HWND shownFocus, shownActive;
    bool focusMoved = true, activeMoved = true;
    // The last repaint of a window drawn outside painting, by the tick clock.
    bool flushedOnce = false;
    DWORD lastFlush = 0;
    bool flushing = false;
};

Host& host() {
    static Host h;
    return h;
}

bool isClass(HWND h, const char* c) { return lstrcmpi(GetWindowClassName(h), c) == 0; }
DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

std::string textOf(HWND h) {
    int n = GetWindowTextLength(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(lstrlen(s.c_str())));
    return s;
}

Kind kindOf(HWND h) {
    if (!(styleOf(h) & WS_CHILD)) return Kind::Top;
    DWORD st = styleOf(h);
    if (isClass(h, "BUTTON")) {
        switch (st & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: return Kind::Button;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        default: return Kind::Custom; // owner-drawn: the image the owner drew
        }
    }
    if (isClass(h, "STATIC")) {
        DWORD t = st & SS_TYPEMASK;
        return (t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP)
                   ? Kind::Label
                   : Kind::Custom;
    }
    if (isClass(h, "EDIT")) {
        // An edit whose procedure was replaced (the chart's in-place editors) takes its keys
        // through the core: shown as its retained image, not as a Qt text edit.
        if (GetWindowProc(h) != reinterpret_cast<WNDPROC>(GetClassLongPtr(h, GCL_WNDPROC))) return Kind::Custom;
        return (st & ES_MULTILINE) ? Kind::MultiEdit : Kind::Edit;
    }
    if (isClass(h, "COMBOBOX")) return Kind::Combo;
    if (isClass(h, "LISTBOX")) return Kind::List;
    return Kind::Custom;
}

// A label's text without mnemonic marks.
QString plainText(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return FromAnsi(out);
}

UINT keyFlags(Qt::KeyboardModifiers m) {
    UINT k = 0;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT;
    if (m & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

POINT corePoint(HWND h, bool topClient, QPoint local) {
    POINT p{local.x(), local.y()};
    if (topClient) {
        ClientToScreen(h, &p);
    } else {
        RECT wr;
        GetWindowRect(h, &wr);
        p.x += wr.left;
        p.y += wr.top;
    }
    return p;
}

// What a top-level window shows beyond its client area inside the Qt window: its own
// scroll bars (the Qt window stands for the border, caption and menu bar).
QSize scrollExtra(HWND h) {
    RECT wr, rc;
    GetWindowRect(h, &wr);
    GetClientRect(h, &rc);
    POINT cl{0, 0};
    ClientToScreen(h, &cl);
    const int border = cl.x - wr.left; // the frame is as thick on every side but the top
    const int w = (wr.right - border) - cl.x - rc.right, hgt = (wr.bottom - border) - cl.y - rc.bottom;
    return QSize(std::max(w, 0), std::max(hgt, 0));
}

// A custom window: its image (with the non-client parts for a child), mouse and keys
// into the core.
class CoreArea : public QWidget {
public:
    CoreArea(HWND h, bool topClient, QWidget* parent) : QWidget(parent), hwnd_(h), topClient_(topClient) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
        setMouseTracking(true);
    }
    HWND hwnd() const { return hwnd_; }
    // Takes up what the core drew since the last look and asks Qt for a repaint only
    // when the picture changed: a look that finds nothing new costs no paint.
    void refresh() {
        if (!IsWindow(hwnd_)) return;
        bool changed = false;
        if (showsFrame()) {
            GrabWindowFrame(hwnd_, &scratch_);
            changed = scratch_.width() != frame_.width() || scratch_.height() != frame_.height() ||
                      (!frame_.empty() && std::memcmp(std::as_const(scratch_).data(), std::as_const(frame_).data(),
                                                      static_cast<size_t>(frame_.bytesPerLine()) * frame_.height()) != 0);
            if (changed) std::swap(scratch_, frame_);
        } else if (const Surface* s = GetWindowSurface(hwnd_)) {
            changed = s->generation() != shownGeneration_;
            shownGeneration_ = s->generation();
        }
        CaretState c = GetCaretState();
        const bool caretHere = c.visible && c.hwnd == hwnd_;
        const QRect caret = caretHere ? QRect(c.pos.x, c.pos.y, c.width, c.height) : QRect();
        if (caret != shownCaret_) changed = true;
        shownCaret_ = caret;
        if (changed) update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!IsWindow(hwnd_)) return;
        if (showsFrame()) {
            if (frame_.empty()) GrabWindowFrame(hwnd_, &frame_);
            // A top-level window's client with its scroll bars: the part of the whole
            // window inside its frame.
            QPoint at;
            if (topClient_) {
                RECT wr;
                GetWindowRect(hwnd_, &wr);
                POINT cl{0, 0};
                ClientToScreen(hwnd_, &cl);
                at = QPoint(wr.left - cl.x, wr.top - cl.y);
            }
            const Surface& f = frame_;
            if (!f.empty())
                p.drawImage(at, QImage(reinterpret_cast<const uchar*>(f.data()), f.width(), f.height(),
                                       f.bytesPerLine(), QImage::Format_RGB32));
        } else {
            const Surface* s = GetWindowSurface(hwnd_);
            if (s && !s->empty())
                p.drawImage(0, 0, QImage(reinterpret_cast<const uchar*>(s->data()), s->width(), s->height(),
                                         s->bytesPerLine(), QImage::Format_RGB32));
        }
        CaretState c = GetCaretState();
        if (c.visible && c.hwnd == hwnd_) {
            QPoint o = topClient_ ? QPoint() : clientOffset();
            p.fillRect(o.x() + c.pos.x, o.y() + c.pos.y, c.width, c.height, Qt::black);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { send(e, downOf(e->button())); }
    void mouseReleaseEvent(QMouseEvent* e) override { send(e, downOf(e->button()) + 1); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { send(e, downOf(e->button())); }
    void mouseMoveEvent(QMouseEvent* e) override { send(e, WM_MOUSEMOVE); }
    void keyPressEvent(QKeyEvent* e) override { key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }
    void wheelEvent(QWheelEvent* e) override {
        // Three lines up or down to the window under the pointer that has a vertical bar.
        HWND h = hwnd_;
        while (h && !(styleOf(h) & WS_VSCROLL)) h = (styleOf(h) & WS_CHILD) ? GetParent(h) : HWND{};
        if (!h || e->angleDelta().y() == 0) return;
        UINT code = e->angleDelta().y() > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < 3; ++i) PostMessage(h, WM_VSCROLL, code, 0);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        // A chart object goes to the registered drop target; file URLs without one are
        // dropped files.
        if (QtDragEnter(hwnd_, e, corePoint(hwnd_, topClient_, e->position().toPoint()))) return;
        if (e->mimeData()->hasUrls() && (GetWindowLong(hwnd_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (QtDragMove(hwnd_, e, corePoint(hwnd_, topClient_, e->position().toPoint()))) return;
        QWidget::dragMoveEvent(e);
    }
    void dragLeaveEvent(QDragLeaveEvent* e) override {
        QtDragLeave(hwnd_);
        QWidget::dragLeaveEvent(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (QtDrop(hwnd_, e, corePoint(hwnd_, topClient_, e->position().toPoint()))) return;
        std::vector<std::string> files;
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) files.push_back(ToAnsi(u.toLocalFile()));
        if (QueueFileDrop(corePoint(hwnd_, topClient_, e->position().toPoint()), files)) e->acceptProposedAction();
    }

private:
    static UINT downOf(Qt::MouseButton b) {
        if (b == Qt::RightButton) return WM_RBUTTONDOWN;
        if (b == Qt::MiddleButton) return WM_MBUTTONDOWN;
        return WM_LBUTTONDOWN;
    }
    QPoint clientOffset() const {
        POINT o{0, 0};
        ClientToScreen(hwnd_, &o);
        RECT wr;
        GetWindowRect(hwnd_, &wr);
        return QPoint(o.x - wr.left, o.y - wr.top);
    }
    void send(QMouseEvent* e, UINT msg) {
        QueueMouseInput(msg, corePoint(hwnd_, topClient_, e->position().toPoint()), keyFlags(e->modifiers()));
    }
    void key(QKeyEvent* e, bool down) {
        std::string typed = ToAnsi(e->text());
        int ch = typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32 ? static_cast<unsigned char>(typed[0]) : -1;
        UINT vk = VirtualKeyOf(e->key());
        // A character key that has no virtual key of its own (a letter of another
        // alphabet, say) still types its character: '?' when Windows-1252 lacks it.
        if (!vk && ch >= 0) vk = kVkPacket;
        if (!vk) return;
        QueueKeyInput(vk, down ? TRUE : FALSE, ch);
    }
    // A child shows its whole window (frame and client); a top-level window's client
    // shows its own scroll bars too when it has them.
    bool showsFrame() const { return !topClient_ || !scrollExtra(hwnd_).isNull(); }

    HWND hwnd_;
    bool topClient_;
    Surface frame_;   // the picture shown, when it is grabbed
    Surface scratch_; // the next grab, compared with frame_
    uint64_t shownGeneration_ = 0;
    QRect shownCaret_;
};

// A Qt top-level window: the menu bar, then the client area.
class TopWindow : public QWidget {
public:
    TopWindow(HWND h, QWidget* owner, bool dialog)
        : QWidget(owner, dialog ? Qt::Dialog : Qt::Window), hwnd_(h) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new QMenuBar(this);
        bar->setNativeMenuBar(false);
        bar->hide();
        layout->setMenuBar(bar);
        area = new CoreArea(h, true, this);
        layout->addWidget(area, 1);
        bar->installEventFilter(this);
    }
    QMenuBar* bar;
    CoreArea* area;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The bar's height places the window: the next sync takes up a change of it.
        if (o == bar && (e->type() == QEvent::Show || e->type() == QEvent::Hide || e->type() == QEvent::Resize))
            host().dirty = true;
        return QWidget::eventFilter(o, e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The close box asks the program, which decides.
        if (IsWindow(hwnd_)) {
            e->ignore();
            PostMessage(hwnd_, WM_CLOSE, 0, 0);
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (host().syncing || !IsWindow(hwnd_)) return;
        RECT rc;
        GetClientRect(hwnd_, &rc);
        QSize want = area->size() - scrollExtra(hwnd_);
        if (want.width() == rc.right && want.height() == rc.bottom) return;
        RECT wr;
        GetWindowRect(hwnd_, &wr);
        RECT r{0, 0, want.width(), want.height()};
        AdjustWindowRectEx(&r, styleOf(hwnd_), GetMenu(hwnd_) ? TRUE : FALSE,
                           static_cast<DWORD>(GetWindowLong(hwnd_, GWL_EXSTYLE)));
        MoveWindow(hwnd_, wr.left, wr.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange || host().syncing || !IsWindow(hwnd_)) return;
        UINT sc = (windowState() & Qt::WindowMinimized)   ? SC_MINIMIZE
                  : (windowState() & Qt::WindowMaximized) ? SC_MAXIMIZE
                                                          : SC_RESTORE;
        PostMessage(hwnd_, WM_SYSCOMMAND, sc, 0);
    }

private:
    HWND hwnd_;
};

// Combo boxes tell the core when their list opens and closes.
class ComboView : public QComboBox {
public:
    ComboView(HWND h, QWidget* parent) : QComboBox(parent), hwnd_(h) {}
    void showPopup() override {
        UserShowDropDown(hwnd_, true);
        PumpCore();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        UserShowDropDown(hwnd_, false);
    }

private:
    HWND hwnd_;
};

// Enter, Esc and Tab in a control's view go to the core, where the dialog manager takes
// them; the view's focus is the core's focus.
class ControlFilter : public QObject {
public:
    explicit ControlFilter(HWND h, QObject* parent) : QObject(parent), hwnd_(h) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            if (IsWindow(hwnd_) && GetFocus() != hwnd_) SetFocus(hwnd_);
            return false;
        }
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            int key = k->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
                key == Qt::Key_Backtab) {
                if (key == Qt::Key_Backtab && e->type() == QEvent::KeyPress) QueueKeyInput(VK_SHIFT, TRUE);
                QueueKeyInput(VirtualKeyOf(key == Qt::Key_Backtab ? Qt::Key_Tab : key),
                              e->type() == QEvent::KeyPress ? TRUE : FALSE);
                if (key == Qt::Key_Backtab && e->type() == QEvent::KeyRelease) QueueKeyInput(VK_SHIFT, FALSE);
                return true;
            }
        }
        return false;
    }

private:
    HWND hwnd_;
};

// Takes the wheel from a list without a bar of its own: the window's top index, set by
// its owner (through separate scroll bars, say), is what the view shows.
class WheelBlock : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Wheel; }
};

void notifyParent(HWND h, UINT code) {
    HWND p = GetParent(h);
    if (p) SendMessage(p, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM32(h.id, code));
}

QWidget* makeControl(HWND h, Kind kind, QWidget* parent) {
    QWidget* w = nullptr;
    switch (kind) {
    case Kind::Button: {
        auto* b = new QPushButton(parent);
        QObject::connect(b, &QPushButton::clicked, [h] { SendMessage(h, BM_CLICK, 0, 0); });
        w = b;
        break;
    }
    case Kind::Check: {
        auto* b = new QCheckBox(parent);
        QObject::connect(b, &QCheckBox::clicked, [h] { SendMessage(h, BM_CLICK, 0, 0); });
        w = b;
        break;
    }
    case Kind::Radio: {
        auto* b = new QRadioButton(parent);
        b->setAutoExclusive(false); // the core keeps the groups
        QObject::connect(b, &QRadioButton::clicked, [h] { SendMessage(h, BM_CLICK, 0, 0); });
        w = b;
        break;
    }
    case Kind::Group: {
        auto* g = new QGroupBox(parent);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = g;
        break;
    }
    case Kind::Label: {
        auto* l = new QLabel(parent);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = l;
        break;
    }
    case Kind::Edit: {
        auto* e = new QLineEdit(parent);
        QObject::connect(e, &QLineEdit::textEdited, [h](const QString& t) { UserSetEditText(h, ToAnsi(t).c_str()); });
        w = e;
        break;
    }
    case Kind::MultiEdit: {
        auto* e = new QPlainTextEdit(parent);
        QObject::connect(e, &QPlainTextEdit::textChanged, [h, e] {
            if (host().syncing) return;
            QString t = e->toPlainText();
            t.replace(u"\n"_qs, u"\r\n"_qs);
            UserSetEditText(h, ToAnsi(t).c_str());
        });
        w = e;
        break;
    }
    case Kind::Combo: {
        auto* c = new ComboView(h, parent);
        DWORD type = styleOf(h) & CBS_TYPEMASK;
        c->setEditable(type != CBS_DROPDOWNLIST);
        QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [h](int i) { UserSelectItem(h, i); });
        if (c->lineEdit())
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited,
                             [h](const QString& t) { UserSetEditText(h, ToAnsi(t).c_str()); });
        w = c;
        break;
    }
    case Kind::List: {
        auto* l = new QListWidget(parent);
        if (!(styleOf(h) & WS_VSCROLL)) {
            l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            l->viewport()->installEventFilter(new WheelBlock(l));
        }
        QObject::connect(l, &QListWidget::currentRowChanged, [h](int row) {
            if (!host().syncing && row >= 0) UserSelectItem(h, row);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) {
            if (styleOf(h) & LBS_NOTIFY) notifyParent(h, LBN_DBLCLK);
        });
        w = l;
        break;
    }
    default: break;
    }
    if (w) w->installEventFilter(new ControlFilter(h, w));
    return w;
}

std::vector<std::string> itemsOf(HWND h, bool combo) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessage(h, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0));
        std::string s(static_cast<size_t>(std::max(len, 8)) + 1, '\0');
        SendMessage(h, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(std::max(len, 0)));
        out.push_back(s);
    }
    return out;
}

bool ownerDrawnList(HWND h, bool combo) {
    DWORD st = styleOf(h);
    return combo ? (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) : (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
}

QIcon itemIcon(HWND h, int i) {
    const Surface* s = GetOwnerDrawnItemImage(h, i);
    if (!s || s->empty()) return QIcon();
    QImage img(reinterpret_cast<const uchar*>(s->data()), s->width(), s->height(), s->bytesPerLine(),
               QImage::Format_RGB32);
    return QIcon(QPixmap::fromImage(img.copy()));
}

// Whether an owner-drawn list's item images are those the view shows; remembers them.
bool sameItemImages(HWND h, View& v, int count) {
    std::vector<std::pair<const Surface*, uint64_t>> now;
    now.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Surface* s = GetOwnerDrawnItemImage(h, i);
        now.emplace_back(s, s ? s->generation() : 0);
    }
    if (now == v.itemImages) return true;
    v.itemImages = std::move(now);
    return false;
}

void syncControl(HWND h, View& v) {
    QWidget* w = v.widget;
    QSignalBlocker block(w);
    std::string text = textOf(h);
    switch (v.kind) {
    case Kind::Button: static_cast<QPushButton*>(w)->setText(FromAnsi(text)); break;
    case Kind::Check:
    case Kind::Radio: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(FromAnsi(text));
        UINT c = static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0));
        if (auto* cb = dynamic_cast<QCheckBox*>(b)) {
            cb->setTristate(c == BST_INDETERMINATE || (styleOf(h) & BS_TYPEMASK) == BS_3STATE ||
                            (styleOf(h) & BS_TYPEMASK) == BS_AUTO3STATE);
            cb->setCheckState(c == BST_CHECKED ? Qt::Checked : c == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        } else {
            b->setChecked(c == BST_CHECKED);
        }
        break;
    }
    case Kind::Group: static_cast<QGroupBox*>(w)->setTitle(plainText(text)); break;
    case Kind::Label: {
        auto* l = static_cast<QLabel*>(w);
        l->setText(plainText(text));
        DWORD t = styleOf(h) & SS_TYPEMASK;
        l->setAlignment(t == SS_CENTER ? Qt::AlignHCenter : t == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        break;
    }
    case Kind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        QString t = FromAnsi(text);
        if (e->text() != t) e->setText(t);
        e->setReadOnly(styleOf(h) & ES_READONLY);
        e->setEchoMode((styleOf(h) & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        break;
    }
    case Kind::MultiEdit: {
        auto* e = static_cast<QPlainTextEdit*>(w);
        QString t = FromAnsi(text);
        t.replace(u"\r\n"_qs, u"\n"_qs);
        if (e->toPlainText() != t) e->setPlainText(t);
        e->setReadOnly(styleOf(h) & ES_READONLY);
        break;
    }
    case Kind::Combo: {
        auto* c = static_cast<QComboBox*>(w);
        bool owner = ownerDrawnList(h, true);
        std::vector<std::string> items = itemsOf(h, true);
        bool same = c->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < c->count(); ++i)
            same = owner ? true : c->itemText(i) == FromAnsi(items[static_cast<size_t>(i)]);
        if (owner && !sameItemImages(h, v, static_cast<int>(items.size()))) same = false;
        if (!same) {
            c->clear();
            // Owner-drawn items show at the size they were drawn.
            if (owner && !items.empty())
                if (const Surface* img = GetOwnerDrawnItemImage(h, 0); img && !img->empty())
                    c->setIconSize(QSize(img->width(), img->height()));
            for (size_t i = 0; i < items.size(); ++i) {
                if (owner) c->addItem(itemIcon(h, static_cast<int>(i)), QString());
                else c->addItem(FromAnsi(items[i]));
            }
        }
        int cur = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
        if (c->isEditable()) {
            QString t = FromAnsi(text);
            if (c->currentText() != t) c->setEditText(t);
        } else {
            c->setCurrentIndex(cur);
        }
        break;
    }
    case Kind::List: {
        auto* l = static_cast<QListWidget*>(w);
        bool owner = ownerDrawnList(h, false);
        std::vector<std::string> items = itemsOf(h, false);
        bool same = l->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < l->count(); ++i)
            same = owner ? true : l->item(i)->text() == FromAnsi(items[static_cast<size_t>(i)]);
        if (owner && !sameItemImages(h, v, static_cast<int>(items.size()))) same = false;
        if (!same) {
            l->clear();
            for (size_t i = 0; i < items.size(); ++i) {
                auto* it = new QListWidgetItem(owner ? QString() : FromAnsi(items[i]), l);
                if (owner) it->setIcon(itemIcon(h, static_cast<int>(i)));
                // Its owner places things by the window's rows: the view's rows match them.
                if (!(styleOf(h) & WS_VSCROLL))
                    it->setSizeHint(QSize(l->viewport()->width(),
                                          static_cast<int>(SendMessage(h, LB_GETITEMHEIGHT, 0, 0))));
            }
        }
        l->setCurrentRow(static_cast<int>(SendMessage(h, LB_GETCURSEL, 0, 0)));
        // Without a bar of its own the list shows the window's top index.
        if (!(styleOf(h) & WS_VSCROLL)) {
            const int top = static_cast<int>(SendMessage(h, LB_GETTOPINDEX, 0, 0));
            if (top >= 0 && top < l->count()) l->scrollToItem(l->item(top), QAbstractItemView::PositionAtTop);
        }
        break;
    }
    default: break;
    }
}

void fillMenu(QMenu* m, HMENU menu, HWND h);

QMenu* addPopup(QWidget* into, HMENU popup, int pos, const QString& text, HWND h) {
    QMenu* sub = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(into)) sub = bar->addMenu(text);
    else sub = static_cast<QMenu*>(into)->addMenu(text);
    QObject::connect(sub, &QMenu::aboutToShow, [sub, popup, pos, h] {
        if (!IsWindow(h) || !IsMenu(popup)) return;
        SendMessage(h, WM_INITMENUPOPUP, popup.id, MAKELPARAM32(static_cast<uint32_t>(pos), 0));
        fillMenu(sub, popup, h);
    });
    QObject::connect(sub, &QMenu::aboutToHide, [h] {
        if (IsWindow(h)) SendMessage(h, WM_MENUSELECT, 0, MAKELPARAM32(0xFFFF, 0));
    });
    fillMenu(sub, popup, h);
    return sub;
}

void addItems(QWidget* into, HMENU menu, HWND h) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        char buf[256];
        GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        QString text = MenuTextFromAnsi(buf);
        if (state & MF_POPUP) {
            addPopup(into, GetSubMenu(menu, i), i, text, h);
            continue;
        }
        if (state & MF_SEPARATOR) {
            if (auto* m = qobject_cast<QMenu*>(into)) m->addSeparator();
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        QAction* a = new QAction(text, into);
        a->setCheckable(state & MF_CHECKED);
        a->setChecked(state & MF_CHECKED);
        a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
        a->setData(static_cast<uint>(id));
        QObject::connect(a, &QAction::triggered, [h, id] { PostMessage(h, WM_COMMAND, id, 0); });
        QObject::connect(a, &QAction::hovered, [h, id, menu, state] {
            if (IsWindow(h)) SendMessage(h, WM_MENUSELECT, id, MAKELPARAM32(state & 0xFFFF, menu.id));
        });
        into->addAction(a);
    }
}

void fillMenu(QMenu* m, HMENU menu, HWND h) {
    m->clear();
    addItems(m, menu, h);
}

HWND mdiClientOf(HWND frame) {
    for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (isClass(c, "MDICLIENT")) return c;
    return HWND{};
}

void buildMenuBar(HWND h, View& v) {
    HMENU menu = GetMenu(h);
    v.bar->clear();
    v.barMenu = menu;
    v.menuDirty = false;
    if (!menu) {
        v.bar->hide();
        return;
    }
    addItems(v.bar, menu, h);
    // A maximised MDI child puts its restore and close buttons at the right of the bar.
    HWND client = mdiClientOf(h);
    LRESULT act = client ? SendMessage(client, WM_MDIGETACTIVE, 0, 0) : 0;
    if (client && HIHALF(act)) {
        HWND child(LOHALF(act));
        auto* box = new QWidget(v.bar);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        for (auto [label, sc] : {std::pair{"Restore", SC_RESTORE}, std::pair{"Close", SC_CLOSE}}) {
            auto* b = new QToolButton(box);
            b->setText(label);
            QObject::connect(b, &QToolButton::clicked, [child, sc = sc] { PostMessage(child, WM_SYSCOMMAND, sc, 0); });
            row->addWidget(b);
        }
        v.bar->setCornerWidget(box, Qt::TopRightCorner);
    } else {
        v.bar->setCornerWidget(nullptr, Qt::TopRightCorner);
    }
    v.bar->show();
}

void syncWindow(HWND h, QWidget* parent, QPoint offset, std::set<uint32_t>& alive);

// Setters that leave a widget alone when it already shows the value: a sync that finds
// nothing changed must not make Qt lay out or repaint anything.
void setGeometryOf(QWidget* w, const QRect& r) {
    if (w->geometry() != r) w->setGeometry(r);
}
void setShown(QWidget* w, bool shown) {
    if (w->isHidden() == shown) w->setVisible(shown);
}
void setEnabledOf(QWidget* w, bool enabled) {
    if (w->testAttribute(Qt::WA_Disabled) == enabled) w->setEnabled(enabled);
}

// The Qt focus and activation follow the core's only when the core's changed since the
// last sync; asking again each time would make events that wake the loop.
void followFocus(HWND h, QWidget* w) {
    if (host().focusMoved && GetFocus() == h && !w->hasFocus() && w->isVisible()) w->setFocus();
}

void syncChildren(HWND h, View& parentView, QWidget* container, QPoint offset, std::set<uint32_t>& alive) {
    std::vector<HWND> kids;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    for (HWND c : kids) syncWindow(c, container, offset, alive);
    std::vector<uint32_t> order;
    order.reserve(kids.size());
    for (HWND c : kids) order.push_back(c.id);
    if (order == parentView.childOrder) return;
    parentView.childOrder = std::move(order);
    // Qt stacks the last raised on top: raise from the bottom of the core's order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto v = host().views.find(it->id);
        if (v != host().views.end() && v->second.widget) v->second.widget->raise();
    }
}

void syncWindow(HWND h, QWidget* parent, QPoint offset, std::set<uint32_t>& alive) {
    Host& H = host();
    alive.insert(h.id);
    auto it = H.views.find(h.id);
    Kind kind = kindOf(h);
    if (it == H.views.end()) {
        View v;
        v.kind = kind;
        if (kind == Kind::Custom) v.widget = new CoreArea(h, false, parent);
        else v.widget = makeControl(h, kind, parent);
        if (!v.widget) v.widget = new CoreArea(h, false, parent);
        it = H.views.emplace(h.id, v).first;
    }
    View& v = it->second;
    RECT wr;
    GetWindowRect(h, &wr);
    POINT po{0, 0};
    if (HWND p = GetParent(h)) ClientToScreen(p, &po);
    setGeometryOf(v.widget, QRect(offset.x() + wr.left - po.x, offset.y() + wr.top - po.y, wr.right - wr.left,
                                  wr.bottom - wr.top));
    setShown(v.widget, GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
    setEnabledOf(v.widget, IsWindowEnabled(h));
    if (v.kind == Kind::Custom) {
        auto* area = static_cast<CoreArea*>(v.widget);
        const bool drops = (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) || QtWindowTakesObjectDrops(h);
        if (area->acceptDrops() != drops) area->setAcceptDrops(drops);
        area->refresh();
        // Children sit in the client area, which starts after the window's own frame.
        POINT co{0, 0};
        ClientToScreen(h, &co);
        syncChildren(h, v, v.widget, QPoint(co.x - wr.left, co.y - wr.top), alive);
    } else {
        syncControl(h, v);
    }
    followFocus(h, v.widget);
}

void syncTop(HWND h, std::set<uint32_t>& alive) {
    Host& H = host();
    alive.insert(h.id);
    auto it = H.views.find(h.id);
    if (it == H.views.end()) {
        HWND owner = GetWindow(h, GW_OWNER);
        auto o = H.views.find(owner.id);
        QWidget* ownerTop = o != H.views.end() ? o->second.top : nullptr;
        bool dialog = isClass(h, "#32770") || (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        auto* top = new TopWindow(h, ownerTop, dialog);
        View v;
        v.kind = Kind::Top;
        v.top = top;
        v.widget = top->area;
        v.bar = top->bar;
        it = H.views.emplace(h.id, v).first;
    }
    View& v = it->second;
    auto* top = static_cast<TopWindow*>(v.top);
    if (v.menuDirty || v.barMenu != GetMenu(h)) buildMenuBar(h, v);
    top->setWindowTitle(FromAnsi(GetDisplayedTitle(h)));
    RECT rc;
    GetClientRect(h, &rc);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    // The bar counts once it is to show, also before its window is first shown.
    int barHeight = v.bar->isHidden() ? 0 : v.bar->sizeHint().height();
    const QSize extra = scrollExtra(h);
    const QSize area(rc.right + extra.width(), rc.bottom + extra.height());
    if (top->area->minimumSize() != area || top->area->maximumSize() != area) top->area->setFixedSize(area);
    if (top->pos() != QPoint(o.x, o.y - barHeight)) top->move(o.x, o.y - barHeight);
    if (top->size() != QSize(area.width(), area.height() + barHeight))
        top->resize(area.width(), area.height() + barHeight);
    bool visible = GetWindowLong(h, GWL_STYLE) & WS_VISIBLE;
    if (visible && IsIconic(h)) {
        if (!top->isMinimized()) top->showMinimized();
    } else if (visible && !top->isVisible()) {
        top->show();
    } else if (!visible && top->isVisible()) {
        top->hide();
    }
    setEnabledOf(top, IsWindowEnabled(h));
    top->area->refresh();
    syncChildren(h, v, top->area, QPoint(0, 0), alive);
    if (H.activeMoved && GetActiveWindow() == h && visible && !top->isActiveWindow()) top->activateWindow();
}

// The Qt window of a window's top-level window, null when it has none.
QWidget* ownerTopWidget(HWND owner) {
    if (!IsWindow(owner)) return nullptr;
    HWND top = owner;
    while ((styleOf(top) & WS_CHILD) && GetParent(top)) top = GetParent(top);
    Sync();
    auto it = host().views.find(top.id);
    return it == host().views.end() ? nullptr : it->second.top;
}

bool waitInQt() {
    Sync();
    LONG t = TimeToNextTimer();
    if (t == 0) return true;
    QTimer wake;
    wake.setSingleShot(true);
    if (t > 0) wake.start(static_cast<int>(t));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

} // namespace

// A window drew through a DC of its own while the program is busy (a progress report, the
// print status): its view shows the image at once, at most every 50 ms, so that the first
// report shows and thousands of them stay cheap. The next sync shows the last state.
constexpr DWORD kFlushIntervalMs = 50;

void showDrawnWindowNow(HWND h) {
    Host& H = host();
    if (!H.installed || H.syncing || H.flushing) return;
    const DWORD now = GetTickCount();
    if (H.flushedOnce && now - H.lastFlush < kFlushIntervalMs) return;
    auto it = H.views.find(h.id);
    if (it == H.views.end() || !it->second.widget) return;
    auto* area = dynamic_cast<CoreArea*>(it->second.widget);
    if (!area || !area->isVisible()) return;
    H.flushing = true;
    H.flushedOnce = true;
    H.lastFlush = now;
    area->refresh();
    area->repaint();
    H.flushing = false;
}

void Install() {
    Host& H = host();
    if (H.installed || !QApplication::instance()) return;
    H.installed = true;
    SetMessageWaitHandler(waitInQt);
    SetMessagePollHandler([] {
        Sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    SetWindowDrawnHandler(showDrawnWindowNow);
    SetMenuBarHook([](HWND h) {
        host().dirty = true;
        auto it = host().views.find(h.id);
        if (it != host().views.end()) it->second.menuDirty = true;
    });
    // Boxes and file dialogs are owned by the Qt window of their owner's top-level window.
    InstallQtMessageBoxHandler(ownerTopWidget);
    InstallQtFileDialogHandler(ownerTopWidget);
    // The program's clipboard is published to the desktop's.
    InstallQtClipboard();
    // The OLE drag runs as a desktop drag; the drop side reads other processes' flavours.
    InstallQtDragDrop(ownerTopWidget);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        if (!qEnvironmentVariableIsSet("KORBO_TEST_SANDBOX")) SetScreenSize(r.width(), r.height());
    }
    // While a Qt modal is up, its own loop runs: the core keeps going from here.
    H.modalPump = new QTimer();
    H.modalPump->setInterval(10);
    QObject::connect(H.modalPump, &QTimer::timeout, [] {
        if (!host().pumping) PumpCore();
    });
    // Started only while a modal runs (ModalRun): at idle nothing wakes the program.
}

void Uninstall() {
    Host& H = host();
    if (!H.installed) return;
    SetMessageWaitHandler(nullptr);
    SetMessagePollHandler(nullptr);
    SetMenuBarHook(nullptr);
    SetWindowDrawnHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    SetFileDialogHandler(nullptr);
    UninstallQtClipboard();
    UninstallQtDragDrop();
    delete H.modalPump;
    H.modalPump = nullptr;
    H.modalRuns = 0;
    // An owned window's Qt window is a child of its owner's and goes with it: each is
    // deleted only while it still exists.
    std::vector<QPointer<QWidget>> tops;
    for (auto& [id, v] : H.views)
        if (v.top) tops.emplace_back(v.top);
    H.views.clear();
    for (QPointer<QWidget>& t : tops) delete t.data();
    // Views already given up go now, not when some later loop happens to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    H.installed = false;
}

bool Installed() { return host().installed; }

void Sync() {
    Host& H = host();
    if (!H.installed || H.syncing) return;
    if (!H.dirty && WindowViewGeneration() == H.syncedGeneration) return;
    H.syncing = true;
    H.dirty = false;
    H.focusMoved = GetFocus() != H.shownFocus;
    H.activeMoved = GetActiveWindow() != H.shownActive;
    H.shownFocus = GetFocus();
    H.shownActive = GetActiveWindow();
    std::set<uint32_t> alive;
    std::vector<HWND> tops;
    for (HWND t = GetTopWindow(HWND{}); t; t = GetWindow(t, GW_HWNDNEXT)) tops.push_back(t);
    // Owners first, so that an owned window can be made on top of its owner.
    std::vector<HWND> ordered;
    std::set<uint32_t> placed;
    for (int round = 0; round < 8 && ordered.size() < tops.size(); ++round)
        for (HWND t : tops) {
            HWND owner = GetWindow(t, GW_OWNER);
            if (placed.count(t.id) || (owner && !placed.count(owner.id) && IsWindow(owner))) continue;
            ordered.push_back(t);
            placed.insert(t.id);
        }
    for (HWND t : tops)
        if (!placed.count(t.id)) ordered.push_back(t);
    for (HWND t : ordered) syncTop(t, alive);
    // Views of windows that went away.
    for (auto it = H.views.begin(); it != H.views.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        View v = it->second;
        it = H.views.erase(it);
        if (v.top) v.top->deleteLater();
        else if (v.widget) v.widget->deleteLater();
    }
    // What the sync itself made the core do (its queries, its grabs) is taken as seen.
    H.syncedGeneration = WindowViewGeneration();
    H.syncing = false;
}

int PumpCore(int bound) {
    Host& H = host();
    ++H.pumping;
    int n = 0;
    MSG msg;
    while (n < bound && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++n;
    }
    --H.pumping;
    Sync();
    return n;
}

ModalRun::ModalRun() {
    Host& H = host();
    if (H.modalPump && H.modalRuns++ == 0) H.modalPump->start();
}

ModalRun::~ModalRun() {
    Host& H = host();
    if (H.modalPump && H.modalRuns > 0 && --H.modalRuns == 0) H.modalPump->stop();
}

void ShowDrawnWindow(HWND hwnd) { showDrawnWindowNow(hwnd); }

QWidget* WidgetOf(HWND hwnd) {
    auto it = host().views.find(hwnd.id);
    return it == host().views.end() ? nullptr : it->second.widget;
}

QWidget* TopLevelWidgetOf(HWND hwnd) {
    auto it = host().views.find(hwnd.id);
    return it == host().views.end() ? nullptr : it->second.top;
}

QMenuBar* MenuBarOf(HWND hwnd) {
    auto it = host().views.find(hwnd.id);
    return it == host().views.end() ? nullptr : it->second.bar;
}

HWND WindowOf(const QWidget* widget) {
    for (auto& [id, v] : host().views)
        if (v.widget == widget || v.top == widget) return HWND(id);
    return HWND{};
}

UINT VirtualKeyOf(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Slash: return VK_OEM_2;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    case Qt::Key_BracketLeft: return VK_OEM_4;
    case Qt::Key_BracketRight: return VK_OEM_6;
    case Qt::Key_Backslash: return VK_OEM_5;
    case Qt::Key_QuoteLeft: return VK_OEM_3;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    default: return 0;
    }
}

} // namespace qthost
