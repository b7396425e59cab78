// The reader of the resource language. It depends on nothing but the constants, so the
// build's resource check links it alone.
#include "platform/res_parse.h"

#include "platform/controls.h"
#include "platform/ctl_scrollbar.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/win.h"

#include <cctype>
#include <map>
#include <set>

namespace res {
namespace {

// Turns resource text into menu, accelerator, dialog and image tables, and separately checks the
// text of a string table. ParseResources runs a Reader, which first splits the whole text into
// tokens and then reads one statement after another by recursive descent, looking up symbolic
// constants in kNames. Parsing methods return false once something is wrong, and the error with
// its file and line has been recorded by then, so callers just pass the false upwards. Finished
// definitions collect in a temporary set, which joins the caller's set only when the whole text
// has been read. CheckStringTable works line by line without the Reader and stores no strings.
struct Name {
    const char* name;
    long long value;
};

// The # operator takes the argument as it is spelled, before macro expansion, so the table holds
// "WS_POPUP" as text even where WS_POPUP is itself a macro. The cast brings constants of different
// types to one type.
#define N(x) {#x, static_cast<long long>(x)}
// The only symbolic names that resource text can use for numbers; another identifier in a number's
// place is an error. A constant that a resource file needs must therefore be added here.
const Name kNames[] = {
    // Window styles.
    N(WS_OVERLAPPED), N(WS_POPUP), N(WS_CHILD), N(WS_MINIMIZE), N(WS_VISIBLE), N(WS_DISABLED),
    N(WS_CLIPSIBLINGS), N(WS_CLIPCHILDREN), N(WS_MAXIMIZE), N(WS_CAPTION), N(WS_BORDER),
    N(WS_DLGFRAME), N(WS_VSCROLL), N(WS_HSCROLL), N(WS_SYSMENU), N(WS_THICKFRAME), N(WS_GROUP),
    N(WS_TABSTOP), N(WS_MINIMIZEBOX), N(WS_MAXIMIZEBOX), N(WS_OVERLAPPEDWINDOW), N(WS_POPUPWINDOW),
    N(WS_EX_DLGMODALFRAME), N(WS_EX_NOPARENTNOTIFY), N(WS_EX_TOPMOST), N(WS_EX_ACCEPTFILES),
    N(WS_EX_TRANSPARENT),
    // Dialogs and controls.
    N(DS_ABSALIGN), N(DS_SYSMODAL), N(DS_LOCALEDIT), N(DS_SETFONT), N(DS_MODALFRAME),
    N(DS_NOIDLEMSG), N(BS_PUSHBUTTON), N(BS_DEFPUSHBUTTON), N(BS_CHECKBOX), N(BS_AUTOCHECKBOX),
    N(BS_RADIOBUTTON), N(BS_3STATE), N(BS_AUTO3STATE), N(BS_GROUPBOX), N(BS_USERBUTTON),
    N(BS_AUTORADIOBUTTON), N(BS_OWNERDRAW), N(BS_LEFTTEXT), N(ES_LEFT), N(ES_CENTER), N(ES_RIGHT),
    N(ES_MULTILINE), N(ES_UPPERCASE), N(ES_LOWERCASE), N(ES_PASSWORD), N(ES_AUTOVSCROLL),
    N(ES_AUTOHSCROLL), N(ES_NOHIDESEL), N(ES_OEMCONVERT), N(ES_READONLY), N(ES_WANTRETURN),
    N(SS_LEFT), N(SS_CENTER), N(SS_RIGHT), N(SS_ICON), N(SS_BLACKRECT), N(SS_GRAYRECT),
    N(SS_WHITERECT), N(SS_BLACKFRAME), N(SS_GRAYFRAME), N(SS_WHITEFRAME), N(SS_SIMPLE),
    N(SS_LEFTNOWORDWRAP), N(SS_NOPREFIX), N(LBS_NOTIFY), N(LBS_SORT), N(LBS_NOREDRAW),
    N(LBS_MULTIPLESEL), N(LBS_OWNERDRAWFIXED), N(LBS_OWNERDRAWVARIABLE), N(LBS_HASSTRINGS),
    N(LBS_USETABSTOPS), N(LBS_NOINTEGRALHEIGHT), N(LBS_MULTICOLUMN), N(LBS_WANTKEYBOARDINPUT),
    N(LBS_EXTENDEDSEL), N(LBS_DISABLENOSCROLL), N(LBS_STANDARD), N(CBS_SIMPLE), N(CBS_DROPDOWN),
    N(CBS_DROPDOWNLIST), N(CBS_OWNERDRAWFIXED), N(CBS_OWNERDRAWVARIABLE), N(CBS_AUTOHSCROLL),
    N(CBS_OEMCONVERT), N(CBS_SORT), N(CBS_HASSTRINGS), N(CBS_NOINTEGRALHEIGHT),
    N(CBS_DISABLENOSCROLL), N(SBS_HORZ), N(SBS_VERT),
    // Ids.
    N(IDOK), N(IDCANCEL), N(IDABORT), N(IDRETRY), N(IDIGNORE), N(IDYES), N(IDNO),
    {"IDC_STATIC", -1},
    // Keys.
    N(VK_BACK), N(VK_TAB), N(VK_CLEAR), N(VK_RETURN), N(VK_SHIFT), N(VK_CONTROL), N(VK_MENU),
    N(VK_PAUSE), N(VK_CAPITAL), N(VK_ESCAPE), N(VK_SPACE), N(VK_PRIOR), N(VK_NEXT), N(VK_END),
    N(VK_HOME), N(VK_LEFT), N(VK_UP), N(VK_RIGHT), N(VK_DOWN), N(VK_INSERT), N(VK_DELETE),
    N(VK_HELP), N(VK_MULTIPLY), N(VK_ADD), N(VK_SUBTRACT), N(VK_DECIMAL), N(VK_DIVIDE), N(VK_F1),
    N(VK_F2), N(VK_F3), N(VK_F4), N(VK_F5), N(VK_F6), N(VK_F7), N(VK_F8), N(VK_F9), N(VK_F10),
    N(VK_F11), N(VK_F12), N(VK_NUMLOCK), N(VK_SCROLL),
};
#undef N

// Linear search without regard to case, so ws_child finds WS_CHILD. *value is left as it was when
// the name is unknown.
bool lookupName(const std::string& name, long long* value) {
    for (const Name& n : kNames)
        if (SameName(n.name, name)) {
            *value = n.value;
            return true;
        }
    return false;
}

// One token. text holds a string's decoded contents, or the source spelling of other tokens; num
// is meaningful only for Number and punct only for Punct. A default Tok is the End token.
struct Tok {
    enum Kind { End, Ident, Number, String, Punct } kind = End;
    std::string text;
    long long num = 0;
    char punct = 0;
    int line = 0;
};

// Reads one text. It keeps a view of that text and references to the result and error objects, so
// all three must outlive it. The tokens are complete before parsing starts and toks_ does not
// change afterwards, which keeps the Tok references returned by peek() and take() valid while
// parsing moves on.
class Reader {
public:
    Reader(std::string_view text, const std::string& file, ResourceSet& out, ParseError& err)
        : src_(text), file_(file), out_(out), err_(err) {}

    // lex() must come first, because peek() relies on toks_ holding at least the End token.
    // Reading stops at the first error, and statements finished before it remain in out_.
    bool run() {
        if (!lex()) return false;
        while (peek().kind != Tok::End)
            if (!statement()) return false;
        return true;
    }

private:
    std::string_view src_;
    std::string file_;
    ResourceSet& out_;
    ParseError& err_;
    std::vector<Tok> toks_;
    // Index of the next token to read; it stops at the End token and does not pass it.
    size_t at_ = 0;
    // Upper-case names already used, one set per kind: 0 menus, 1 accelerator tables, 2 dialogs, 3
    // cursors and icons together.
    std::set<std::string> names_[4];

    // Records the error and returns false, so that a caller can write "return fail(...)".
    bool fail(int line, const std::string& message) {
        err_.file = file_;
        err_.line = line;
        err_.message = message;
        return false;
    }

    // ---- tokens ---------------------------------------------------------------------
    bool lex() {
        int line = 1;
        size_t p = 0;
        // True until the first token of a line. Blanks leave it set, so an indented # still starts
        // a comment, while a # after a token is an unexpected character.
        bool lineStart = true;
        while (p < src_.size()) {
            char c = src_[p];
            if (c == '\n') {
                ++line;
                ++p;
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++p;
                continue;
            }
            // The skip stops in front of the newline, so the branch above still counts the line.
            if ((c == '#' && lineStart) || (c == '/' && p + 1 < src_.size() && src_[p + 1] == '/')) {
                while (p < src_.size() && src_[p] != '\n') ++p;
                continue;
            }
            lineStart = false;
            Tok t;
            t.line = line;
            if (c == '"') {
                t.kind = Tok::String;
                ++p;
                for (;;) {
                    // A string has to end on the line it starts on; a forgotten quote is thus
                    // reported at its own line instead of swallowing the lines below.
                    if (p >= src_.size() || src_[p] == '\n') return fail(line, "unterminated string");
                    char d = src_[p++];
                    if (d == '"') {
                        // A doubled quote stands for one quote inside the text: "a""b" gives a"b.
                        // The backslash form \" gives the same.
                        if (p < src_.size() && src_[p] == '"') {
                            t.text += '"';
                            ++p;
                            continue;
                        }
                        break;
                    }
                    // Tests the raw source byte only; a byte written as \xHH goes through the
                    // escape branch below and may exceed 127.
                    if (static_cast<unsigned char>(d) > 127)
                        return fail(line, "a character above 127 in a string: write it as \\xHH");
                    if (d != '\\') {
                        t.text += d;
                        continue;
                    }
                    if (p >= src_.size()) return fail(line, "unterminated string");
                    char e = src_[p++];
                    switch (e) {
                    case 'b': t.text += '\b'; break;
                    case 't': t.text += '\t'; break;
                    case 'n': t.text += '\n'; break;
                    case '\\': t.text += '\\'; break;
                    case '"': t.text += '"'; break;
                    case 'x': {
                        int v = 0, n = 0;
                        // Takes at most two digits, so a following hex letter stays ordinary text:
                        // \x41B is byte 65 (4 * 16 + 1) followed by B. The casts keep a negative
                        // char from reaching isxdigit and isdigit, which are undefined for such
                        // values.
                        while (n < 2 && p < src_.size() && std::isxdigit(static_cast<unsigned char>(src_[p]))) {
                            char h = src_[p++];
                            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                            ++n;
                        }
                        if (n != 2) return fail(line, "\\x needs two hex digits");
                        t.text += static_cast<char>(v);
                        break;
                    }
                    default: return fail(line, std::string("unknown escape \\") + e);
                    }
                }
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                t.kind = Tok::Number;
                size_t q = p;
                long long v = 0;
                bool hex = c == '0' && p + 1 < src_.size() && (src_[p + 1] == 'x' || src_[p + 1] == 'X');
                if (hex) q += 2;
                size_t digits = 0;
                // Runs over letters as well as digits, so that 12ab is reported as a bad number
                // and not split into a number and a name.
                while (q < src_.size() && std::isalnum(static_cast<unsigned char>(src_[q]))) {
                    char d = src_[q];
                    int dv;
                    if (std::isdigit(static_cast<unsigned char>(d))) dv = d - '0';
                    else if (hex && std::isxdigit(static_cast<unsigned char>(d))) dv = std::tolower(d) - 'a' + 10;
                    else return fail(line, "bad number " + std::string(src_.substr(p, q - p + 1)));
                    v = v * (hex ? 16 : 10) + dv;
                    // Checking after each digit limits numbers to 32 bits and keeps v far from
                    // overflowing: it is at most 0xFFFFFFFF before the next multiplication.
                    if (v > 0xFFFFFFFFLL) return fail(line, "number too large");
                    ++q;
                    ++digits;
                }
                // Reached with no digits when the text has 0x and nothing alphanumeric after it.
                if (!digits) return fail(line, "bad number");
                t.num = v;
                t.text = std::string(src_.substr(p, q - p));
                p = q;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                t.kind = Tok::Ident;
                size_t q = p;
                while (q < src_.size() &&
                       (std::isalnum(static_cast<unsigned char>(src_[q])) || src_[q] == '_'))
                    ++q;
                t.text = std::string(src_.substr(p, q - p));
                p = q;
            } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '-') {
                t.kind = Tok::Punct;
                t.punct = c;
                t.text = std::string(1, c);
                ++p;
            } else {
                return fail(line, std::string("unexpected character '") + c + "'");
            }
            toks_.push_back(t);
            continue;
        }
        // The End token closes the list even for an empty text. peek() computes toks_.size() - 1,
        // which would wrap around on an empty vector.
        Tok end;
        end.line = line;
        toks_.push_back(end);
        return true;
    }

    // Looking beyond the list yields the End token again, so look-ahead needs no bounds check by
    // the caller.
    const Tok& peek(size_t k = 0) const { return toks_[std::min(at_ + k, toks_.size() - 1)]; }
    const Tok& take() {
        const Tok& t = peek();
        // End is not consumed, so repeated calls at the end of the text keep returning it and the
        // parsing loops can report what is missing.
        if (at_ < toks_.size() - 1) ++at_;
        return t;
    }
    bool isWord(const Tok& t, const char* w) const { return t.kind == Tok::Ident && SameName(t.text, w); }
    // The brace and the word are interchangeable, and a block opened with one may be closed with
    // the other.
    bool isBegin(const Tok& t) const { return isWord(t, "BEGIN") || (t.kind == Tok::Punct && t.punct == '{'); }
    bool isEnd(const Tok& t) const { return isWord(t, "END") || (t.kind == Tok::Punct && t.punct == '}'); }
    bool isComma(const Tok& t) const { return t.kind == Tok::Punct && t.punct == ','; }
    void skipComma() {
        if (isComma(peek())) take();
    }
    // Where something is missing: the line of the last token read.
    int lastLine() const { return at_ > 0 ? toks_[at_ - 1].line : peek().line; }
    bool comma() {
        if (!isComma(peek())) return fail(lastLine(), "expected ',' before '" + describe(peek()) + "'");
        take();
        return true;
    }
    static std::string describe(const Tok& t) { return t.kind == Tok::End ? "end of file" : t.text; }

    bool expectBegin() {
        if (!isBegin(peek())) return fail(peek().line, "expected BEGIN, found '" + describe(peek()) + "'");
        take();
        return true;
    }

    // Consumes the token even when it is not a string; that does no harm because a failure ends
    // the whole parse.
    bool string(std::string* out) {
        const Tok& t = take();
        if (t.kind != Tok::String) return fail(t.line, "expected a quoted text, found '" + describe(t) + "'");
        *out = t.text;
        return true;
    }

    // A number, a known name or -number.
    bool term(long long* v) {
        const Tok& t = take();
        if (t.kind == Tok::Punct && t.punct == '-') {
            // Only a literal number may follow the minus sign, so -1 is accepted and -IDOK is not.
            const Tok& n = take();
            if (n.kind != Tok::Number) return fail(n.line, "expected a number after '-'");
            *v = -n.num;
            return true;
        }
        if (t.kind == Tok::Number) {
            *v = t.num;
            return true;
        }
        if (t.kind == Tok::Ident) {
            if (lookupName(t.text, v)) return true;
            return fail(t.line, "unknown name " + t.text);
        }
        return fail(t.line, "expected a number or a name, found '" + describe(t) + "'");
    }

    // Reads one term and requires lo <= value <= hi. The callers' limits all fit an int, so the
    // narrowing cast cannot change the value.
    bool integer(int* out, long long lo, long long hi, const char* what) {
        // Taken before term() moves on, so a range error names the line where the value starts.
        int line = peek().line;
        long long v;
        if (!term(&v)) return false;
        if (v < lo || v > hi) return fail(line, std::string(what) + " out of range");
        *out = static_cast<int>(v);
        return true;
    }

    // Terms joined by '|'; NOT name clears those bits from what came before.
    bool style(DWORD* acc) {
        bool first = true;
        for (;;) {
            bool negate = false;
            if (isWord(peek(), "NOT")) {
                take();
                negate = true;
            }
            long long v;
            if (!term(&v)) return false;
            // Keeps the low 32 bits, so a negative term becomes its two's complement pattern; -1
            // sets every bit.
            DWORD bits = static_cast<DWORD>(v);
            if (negate) *acc &= ~bits;
            else *acc |= bits;
            first = false;
            if (peek().kind == Tok::Punct && peek().punct == '|') {
                take();
                continue;
            }
            break;
        }
        return !first;
    }

    // Numbers become "#" and the decimal value, whichever way they were written: both 16 and 0x10
    // give "#16". Identifiers and strings are kept in the case they were written in.
    bool resourceName(std::string* out) {
        const Tok& t = take();
        if (t.kind == Tok::Ident) *out = t.text;
        else if (t.kind == Tok::Number) *out = "#" + std::to_string(t.num);
        else if (t.kind == Tok::String) *out = t.text;
        else return fail(t.line, "expected a resource name, found '" + describe(t) + "'");
        return true;
    }

    // Reserves a name within its kind and fails on a second use. Upper-casing the key makes "Main"
    // and "MAIN" collide, in keeping with SameName. The sets belong to this Reader, so names from
    // other calls of ParseResources are not compared.
    bool claim(int kind, const std::string& name, int line) {
        std::string key;
        for (char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!names_[kind].insert(key).second) return fail(line, "second resource named " + name);
        return true;
    }

    // ---- statements ------------------------------------------------------------------
    bool statement() {
        // Kept for claim(), so that a duplicate is reported at the line of its name.
        int line = peek().line;
        std::string name;
        if (!resourceName(&name)) return false;
        const Tok& kind = take();
        // claim() runs before the body is read, so a duplicate name is reported ahead of errors
        // inside the second definition.
        if (isWord(kind, "MENU")) return claim(0, name, line) && menu(name);
        if (isWord(kind, "ACCELERATORS")) return claim(1, name, line) && accelerators(name);
        if (isWord(kind, "DIALOG")) return claim(2, name, line) && dialog(name);
        // Cursors and icons share kind 3, so a cursor and an icon in one text cannot have the same
        // name.
        if (isWord(kind, "CURSOR")) return claim(3, name, line) && image(name, true);
        if (isWord(kind, "ICON")) return claim(3, name, line) && image(name, false);
        return fail(kind.line, "expected MENU, ACCELERATORS, DIALOG, CURSOR or ICON after " + name);
    }

    // Reads any number of options, each with or without a comma before it, and ORs them into
    // *flags. Having no options is valid.
    bool itemOptions(UINT* flags) {
        for (;;) {
            // Looks past a comma without taking it. The comma is consumed only once a known option
            // follows; otherwise it stays, and the item list reports it as unexpected.
            const Tok& t = peek(isComma(peek()) ? 1 : 0);
            UINT f = 0;
            if (isWord(t, "GRAYED")) f = MF_GRAYED;
            else if (isWord(t, "INACTIVE")) f = MF_DISABLED;
            else if (isWord(t, "CHECKED")) f = MF_CHECKED;
            else if (isWord(t, "MENUBARBREAK")) f = MF_MENUBARBREAK;
            else if (isWord(t, "MENUBREAK")) f = MF_MENUBREAK;
            else if (isWord(t, "HELP")) f = MF_HELP;
            else return true;
            skipComma();
            take();
            *flags |= f;
        }
    }

    // Reads items up to and including the closing END, calling itself for each popup. beginLine is
    // where the block opened and serves only the message about a missing END.
    bool menuItems(std::vector<MenuItemDef>& items, int beginLine) {
        for (;;) {
            const Tok& t = peek();
            if (isEnd(t)) {
                take();
                return true;
            }
            if (t.kind == Tok::End) return fail(t.line, "missing END for BEGIN at line " + std::to_string(beginLine));
            MenuItemDef item;
            if (isWord(t, "MENUITEM")) {
                take();
                if (isWord(peek(), "SEPARATOR")) {
                    take();
                    item.flags = MF_SEPARATOR;
                } else {
                    if (!string(&item.text) || !comma()) return false;
                    int id;
                    // The upper limit keeps commands within 16 bits.
                    if (!integer(&id, 0, 0xFFFF, "menu command")) return false;
                    item.id = static_cast<UINT>(id);
                    if (!itemOptions(&item.flags)) return false;
                }
            } else if (isWord(t, "POPUP")) {
                take();
                if (!string(&item.text) || !itemOptions(&item.flags)) return false;
                // ORed in, because itemOptions() may already have set bits such as MF_GRAYED. A
                // popup's id stays 0, as the statement has no place for one.
                item.flags |= MF_POPUP;
                int line = peek().line;
                if (!expectBegin() || !menuItems(item.items, line)) return false;
            } else {
                return fail(t.line, "expected MENUITEM, POPUP or END, found '" + describe(t) + "'");
            }
            items.push_back(std::move(item));
        }
    }

    bool menu(const std::string& name) {
        MenuDef m;
        m.name = name;
        int line = peek().line;
        if (!expectBegin() || !menuItems(m.items, line)) return false;
        // Stored only after the block has been read to its END; a failing menu leaves nothing
        // behind. The other statements do the same.
        out_.menus.push_back(std::move(m));
        return true;
    }

    // Each entry is key, command and then optional flags. The key is a quoted character, a quoted
    // ^letter, or a number or known name.
    bool accelerators(const std::string& name) {
        AccelTableDef table;
        table.name = name;
        int beginLine = peek().line;
        if (!expectBegin()) return false;
        for (;;) {
            const Tok& t = peek();
            if (isEnd(t)) {
                take();
                break;
            }
            if (t.kind == Tok::End) return fail(t.line, "missing END for BEGIN at line " + std::to_string(beginLine));
            int line = t.line;
            AccelDef a;
            long long key = 0;
            bool ascii = false;
            if (t.kind == Tok::String) {
                std::string s = take().text;
                // ^letter gives the control character's code, in either case: "^C" and "^c" give
                // 67 - 65 + 1 = 3.
                if (s.size() == 2 && s[0] == '^' && std::isalpha(static_cast<unsigned char>(s[1])))
                    key = std::toupper(static_cast<unsigned char>(s[1])) - 'A' + 1;
                else if (s.size() == 1)
                    key = static_cast<unsigned char>(s[0]);
                else
                    return fail(line, "an accelerator key is one character or ^letter");
                // Remembers that the key came from quoted text; the VIRTKEY conversion below
                // depends on it.
                ascii = true;
            } else if (!term(&key)) {
                return false;
            }
            if (!comma()) return false;
            int cmd;
            if (!integer(&cmd, 0, 0xFFFF, "accelerator command")) return false;
            // The flags are collected first and judged after the loop, so "SHIFT, VIRTKEY" works
            // as well as "VIRTKEY, SHIFT". Of VIRTKEY and ASCII, the last one given counts; with
            // neither, the key is a character code.
            bool virt = false, mods = false;
            while (isComma(peek())) {
                take();
                const Tok& f = take();
                if (isWord(f, "VIRTKEY")) virt = true;
                else if (isWord(f, "ASCII")) virt = false;
                else if (isWord(f, "SHIFT")) a.fVirt |= FSHIFT, mods = true;
                else if (isWord(f, "CONTROL")) a.fVirt |= FCONTROL, mods = true;
                else if (isWord(f, "ALT")) a.fVirt |= FALT, mods = true;
                else if (isWord(f, "NOINVERT")) a.fVirt |= FNOINVERT;
                else return fail(f.line, "unknown accelerator flag " + describe(f));
            }
            if (mods && !virt) return fail(line, "SHIFT, CONTROL and ALT need VIRTKEY");
            if (virt) {
                a.fVirt |= FVIRTKEY;
                // Virtual-key codes of letters equal the upper-case characters, so "a" becomes 97
                // - 32 = 65. Restricting this to quoted keys matters: VK_F1 is 0x70, which lies in
                // the range a to z and would otherwise turn into 0x50, the key P.
                if (ascii && key >= 'a' && key <= 'z') key -= 32;
            }
            // Comes before the cast to WORD, so that a negative or large value is refused instead
            // of being cut to some other key.
            if (key <= 0 || key > 0xFF) return fail(line, "accelerator key out of range");
            a.key = static_cast<WORD>(key);
            a.cmd = static_cast<WORD>(cmd);
            table.entries.push_back(a);
        }
        out_.accelerators.push_back(std::move(table));
        return true;
    }

    // Four comma-separated values in a fixed order. The && chain stops at the first failure, so
    // the recorded error is not overwritten by a later one.
    bool rect4(int* x, int* y, int* cx, int* cy) {
        return integer(x, -32768, 32767, "x") && comma() && integer(y, -32768, 32767, "y") &&
               comma() && integer(cx, 0, 32767, "width") && comma() &&
               integer(cy, 0, 32767, "height");
    }

    // Reads one control and appends it to d. Three forms exist: CONTROL with its class and style
    // spelled out, ICON, and the shorthand words of the kinds table, which supply the class and
    // default style.
    bool control(DialogDef& d) {
        const Tok& t = take();
        ControlDef c;
        c.line = t.line;
        std::string k;
        // k stays empty when the token is not an identifier; it then matches no form and ends in
        // the error at the bottom.
        if (t.kind == Tok::Ident)
            for (char ch : t.text) k += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        struct Kind {
            const char* word;
            const char* cls;
            DWORD style;
            bool hasText;
        };
        // Adding a shorthand takes only a row here, provided it uses the common layout: text if
        // hasText, id, rectangle, then optional style and extended style.
        static const Kind kinds[] = {
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
            {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
            {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
        };
        // The starting style for all forms. Styles in the text are added to it, so a hidden
        // control has to say NOT WS_VISIBLE.
        c.style = WS_CHILD | WS_VISIBLE;
        if (k == "CONTROL") {
            // The lower limit of -1 admits IDC_STATIC as an id.
            if (!string(&c.text) || !comma() || !integer(&c.id, -1, 0xFFFF, "control id") || !comma())
                return false;
            const Tok& cl = take();
            // The class may be quoted or a bare word; it is kept as written and not compared with
            // a list of classes.
            if (cl.kind != Tok::String && cl.kind != Tok::Ident)
                return fail(cl.line, "expected a class name, found '" + describe(cl) + "'");
            c.className = cl.text;
            if (!comma() || !style(&c.style) || !comma() || !rect4(&c.x, &c.y, &c.cx, &c.cy))
                return false;
            if (isComma(peek())) {
                take();
                if (!style(&c.exStyle)) return false;
            }
            d.controls.push_back(std::move(c));
            return true;
        }
        if (k == "ICON") {
            c.className = "STATIC";
            c.style |= SS_ICON;
            // For an icon, text holds the name of the image resource, "#5" for number 5, and not a
            // caption. Whether such an image exists is not checked here.
            if (!resourceName(&c.text) || !comma() || !integer(&c.id, -1, 0xFFFF, "control id") ||
                !comma() || !integer(&c.x, -32768, 32767, "x") || !comma() ||
                !integer(&c.y, -32768, 32767, "y"))
                return false;
            // The size is optional and stays 0 by 0 when left out. A style can follow only after a
            // size, because the values are told apart by position.
            if (isComma(peek())) {
                take();
                if (!integer(&c.cx, 0, 32767, "width") || !comma() || !integer(&c.cy, 0, 32767, "height"))
                    return false;
                if (isComma(peek())) {
                    take();
                    if (!style(&c.style)) return false;
                }
            }
            d.controls.push_back(std::move(c));
            return true;
        }
        for (const Kind& kind : kinds) {
            if (k != kind.word) continue;
            c.className = kind.cls;
            c.style |= kind.style;
            // For kinds without text, such as EDITTEXT, the id comes straight after the word; a
            // quoted text there is an error.
            if (kind.hasText && (!string(&c.text) || !comma())) return false;
            if (!integer(&c.id, -1, 0xFFFF, "control id") || !comma() ||
                !rect4(&c.x, &c.y, &c.cx, &c.cy))
                return false;
            if (isComma(peek())) {
                take();
                // A combo box's own type (drop-down, drop-down list) takes the place of
                // the default simple type instead of being added to it.
                const DWORD defaultType = c.className == "COMBOBOX" ? c.style & CBS_TYPEMASK : 0;
                // The combo box types are values, not independent bits: leaving CBS_SIMPLE (1) in
                // place while adding CBS_DROPDOWN (2) would give 3, which is CBS_DROPDOWNLIST. For
                // other classes defaultType is 0 and nothing changes.
                c.style &= ~defaultType;
                if (!style(&c.style)) return false;
                // The given style named no type, for example just CBS_SORT, so the default type
                // returns. This has to come after style(), when the outcome is known.
                if (!(c.style & CBS_TYPEMASK)) c.style |= defaultType;
                if (isComma(peek())) {
                    take();
                    if (!style(&c.exStyle)) return false;
                }
            }
            d.controls.push_back(std::move(c));
            return true;
        }
        return fail(t.line, "expected a control or END, found '" + describe(t) + "'");
    }

    bool dialog(const std::string& name) {
        DialogDef d;
        d.name = name;
        // The style of a dialog without a STYLE line.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        if (!rect4(&d.x, &d.y, &d.cx, &d.cy)) return false;
        bool captionGiven = false;
        // Header lines may come in any order and run up to BEGIN. When the text ends first, the
        // End token matches no keyword and the last branch reports it, so the loop always
        // finishes.
        for (;;) {
            const Tok& t = peek();
            if (isBegin(t)) break;
            take();
            if (isWord(t, "STYLE")) {
                // STYLE replaces the default and any earlier STYLE line. EXSTYLE does not reset,
                // so repeated lines add up.
                d.style = 0;
                if (!style(&d.style)) return false;
            } else if (isWord(t, "EXSTYLE")) {
                if (!style(&d.exStyle)) return false;
            } else if (isWord(t, "CAPTION")) {
                if (!string(&d.caption)) return false;
                captionGiven = true;
            } else if (isWord(t, "FONT")) {
                if (!integer(&d.pointSize, 1, 72, "font size") || !comma() || !string(&d.face))
                    return false;
            } else if (isWord(t, "MENU")) {
                if (!resourceName(&d.menu)) return false;
            } else if (isWord(t, "CLASS")) {
                if (!string(&d.className)) return false;
            } else {
                return fail(t.line, "expected STYLE, EXSTYLE, CAPTION, FONT, MENU, CLASS or BEGIN, found '" +
                                        describe(t) + "'");
            }
        }
        // Applied after the header loop, since a STYLE line below CAPTION would otherwise wipe the
        // bit. An empty caption counts as given too.
        if (captionGiven) d.style |= WS_CAPTION;
        int beginLine = peek().line;
        take();
        for (;;) {
            const Tok& t = peek();
            if (isEnd(t)) {
                take();
                break;
            }
            if (t.kind == Tok::End) return fail(t.line, "missing END for BEGIN at line " + std::to_string(beginLine));
            if (!control(d)) return false;
        }
        out_.dialogs.push_back(std::move(d));
        return true;
    }

    // Translates one pixel letter to 0xAARRGGBB. Case matters here: g is 0xFF008000 while G is
    // 0xFF808080. A dot and a blank both give alpha 0.
    static bool colorOf(char c, uint32_t* px) {
        static const std::map<char, uint32_t> palette = {
            {'.', 0x00000000}, {' ', 0x00000000}, {'k', 0xFF000000}, {'w', 0xFFFFFFFF},
            {'r', 0xFFFF0000}, {'l', 0xFF00FF00}, {'b', 0xFF0000FF}, {'y', 0xFFFFFF00},
            {'c', 0xFF00FFFF}, {'m', 0xFFFF00FF}, {'G', 0xFF808080}, {'L', 0xFFC0C0C0},
            {'n', 0xFF000080}, {'o', 0xFF808000}, {'M', 0xFF800000}, {'t', 0xFF008080},
            {'p', 0xFF800080}, {'g', 0xFF008000}};
        auto it = palette.find(c);
        if (it == palette.end()) return false;
        *px = it->second;
        return true;
    }

    // Reads a hot spot for cursors only, then one quoted string per row with one letter per pixel.
    // pixels is filled row by row from the first string, so pixel (x, y) is at y * width + x.
    bool image(const std::string& name, bool cursor) {
        ImageDef img;
        img.name = name;
        img.cursor = cursor;
        if (cursor) {
            if (!integer(&img.hotX, 0, 255, "hot spot x") || !comma() ||
                !integer(&img.hotY, 0, 255, "hot spot y"))
                return false;
        }
        int beginLine = peek().line;
        if (!expectBegin()) return false;
        for (;;) {
            const Tok& t = take();
            if (isEnd(t)) break;
            if (t.kind == Tok::End) return fail(t.line, "missing END for BEGIN at line " + std::to_string(beginLine));
            if (t.kind != Tok::String) return fail(t.line, "expected a row of pixels in quotes");
            // The first row sets the width, with height 0 marking that no row has been read. After
            // a first row "kw", a row "k" fails because 1 is not 2. An empty first row is caught
            // by the test for width 0.
            if (img.height == 0) img.width = static_cast<int>(t.text.size());
            if (static_cast<int>(t.text.size()) != img.width || img.width == 0)
                return fail(t.line, "every row of an image has the same width");
            for (char c : t.text) {
                uint32_t px;
                if (!colorOf(c, &px)) return fail(t.line, std::string("unknown pixel colour '") + c + "'");
                img.pixels.push_back(px);
            }
            ++img.height;
        }
        if (img.height == 0) return fail(beginLine, "an image needs rows");
        // The hot spot is read before the rows, so it can be compared with the size only now.
        // Valid positions are 0 to width - 1 and 0 to height - 1.
        if (cursor && (img.hotX >= img.width || img.hotY >= img.height))
            return fail(beginLine, "the hot spot lies outside the image");
        out_.images.push_back(std::move(img));
        return true;
    }
};

} // namespace

std::string ParseError::text() const { return file + ":" + std::to_string(line) + ": " + message; }

// Compares byte by byte after toupper; the equal length checked first keeps b[i] in range. The
// casts are needed because toupper is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ParseResources(std::string_view text, const std::string& fileName, ResourceSet& out,
                    ParseError& err) {
    // Parsing fills a separate set, so a failure halfway leaves out as it was, even when earlier
    // statements were good.
    ResourceSet added;
    Reader r(text, fileName, added, err);
    if (!r.run()) return false;
    // Appends the elements and moves their strings and vectors instead of copying them. Entries
    // already in out stay in front, and names are not compared with them.
    auto move = [](auto& dst, auto& src) {
        for (auto& x : src) dst.push_back(std::move(x));
    };
    move(out.menus, added.menus);
    move(out.accelerators, added.accelerators);
    move(out.dialogs, added.dialogs);
    move(out.images, added.images);
    return true;
}

// Stops at the first bad line and fills err; err is untouched when the table is good. An empty
// text passes.
bool CheckStringTable(std::string_view text, const std::string& fileName, ParseError& err) {
    std::set<unsigned long> seen;
    int line = 0;
    while (!text.empty()) {
        ++line;
        size_t end = text.find('\n');
        // Without a newline, end is npos and substr takes all that remains, so a last line with no
        // newline is checked like the others.
        std::string_view l = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // Only a # in the first column makes a comment, and only a line without characters is
        // empty; a line of blanks is refused below for lacking an id.
        if (l.empty() || l[0] == '#') continue;
        auto bad = [&](const std::string& m) {
            err.file = fileName;
            err.line = line;
            err.message = m;
            return false;
        };
        size_t p = 0;
        unsigned long id = 0;
        while (p < l.size() && std::isdigit(static_cast<unsigned char>(l[p]))) {
            id = id * 10 + static_cast<unsigned long>(l[p++] - '0');
            // Tested after each digit, so a long run of digits is refused before id can overflow.
            // 65535 is the highest id.
            if (id > 0xFFFF) return bad("string id out of range");
        }
        if (p == 0) return bad("a line starts with the string's id");
        if (p >= l.size() || (l[p] != '\t' && l[p] != ' ')) return bad("a tab follows the id");
        while (p < l.size() && (l[p] == '\t' || l[p] == ' ')) ++p;
        if (p >= l.size() || l[p] != '"') return bad("the text is in double quotes");
        ++p;
        bool closed = false;
        for (; p < l.size(); ++p) {
            // Steps over the character after a backslash, so \" does not close the text; which
            // escape it is does not matter here. If the backslash is the line's last character, p
            // runs past the end, closed stays false and the string counts as unterminated.
            if (l[p] == '\\') {
                ++p;
                continue;
            }
            // The first quote without a backslash closes the text. Unlike in the Reader, a doubled
            // quote is not an escape: "a""b" fails below as text after the closing quote.
            if (l[p] == '"') {
                closed = true;
                ++p;
                break;
            }
        }
        if (!closed) return bad("unterminated string");
        for (; p < l.size(); ++p)
            if (l[p] != ' ' && l[p] != '\t') return bad("text after the closing quote");
        // Ids are compared as numbers, so 7 and 007 are duplicates. The id is entered only after
        // the rest of its line has passed.
        if (!seen.insert(id).second) return bad("second string with id " + std::to_string(id));
    }
    return true;
}

} // namespace res
