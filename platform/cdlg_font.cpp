// The Font dialog: the record checked and handed to who answers.
#include "platform/cdlg_font.h"

#include "platform/cdlg.h"

namespace {

struct FontDialogState {
    FontDialogHandler handler;
    std::vector<CHOOSEFONT> log;
};

FontDialogState& st() {
    static FontDialogState s;
    return s;
}

} // namespace

BOOL ChooseFont(CHOOSEFONT* cf) {
    SetCommDlgExtendedError(0);
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!cf->lpLogFont) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook) {
        SetCommDlgExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        SetCommDlgExtendedError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    FontDialogState& s = st();
    s.log.push_back(*cf);
    FontDialogHandler h = s.handler;
    std::optional<FontDialogAnswer> a = h ? h(*cf) : std::nullopt;
    if (!a) return FALSE;
    *cf->lpLogFont = a->font;
    cf->iPointSize = a->pointSize;
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = a->color;
    cf->nFontType = a->fontType;
    return TRUE;
}

void SetFontDialogHandler(FontDialogHandler handler) { st().handler = std::move(handler); }
const std::vector<CHOOSEFONT>& FontDialogLog() { return st().log; }
void ClearFontDialogLog() { st().log.clear(); }
