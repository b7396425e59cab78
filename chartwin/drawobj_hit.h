// Finding, grabbing and marking the line, box and circle objects: the hit test with its
// handle grabs, the handle squares shown and hidden by inversion on a pane, and the one
// routine that inverts an object's handles. Types: 1 line, 2 box, 3 circle; others do
// nothing. Points are chart units unless said.
#pragma once

#include "chartwin/drawobj.h"
#include "core/sched.h"
#include "platform/gdi.h"

#include <cstdint>

// One of the chart's three object lists (type 1..3), locked while it lives and unlocked
// again when it was not locked before.
class DrawObjList {
  public:
    explicit DrawObjList(int nType);
    ~DrawObjList();
    DrawObjList(const DrawObjList&) = delete;
    DrawObjList& operator=(const DrawObjList&) = delete;
    bool valid() const { return kind_ >= 0; }
    DRAWOBJKIND kind() const { return static_cast<DRAWOBJKIND>(kind_); }
    // The last index the block really holds (-1 none) and the record i.
    int last() const;
    DRAWOBJ& at(int i) const;
    int16_t& lastField() const;
    int16_t& selected() const;
    const int16_t* defaults() const;

  private:
    int kind_ = -1;
    bool mine_ = false;
};

// 1 when pt lies within d of (x, y) in x and in y.
int PointNearHandle(int x, int y, POINT pt, int d);
// The object of type nType on the current page under pt (chart units), or -1; with Ctrl
// held only an index above the list's selected one counts. A hit shows the object's
// handles and sets the grab words of its kind for handles within 150 units.
int HitTestDrawObjects(int nType, POINT pt, HWND hwndPane);
// Inverts the handle squares of object nIndex unless it is the selected one of its list:
// 1 drawn, 0 not.
int ShowObjectHandles(int nType, int nIndex, HWND hwndPane);
// Inverts the handle squares of a valid nIndex, then clears the list's selection.
void HideObjectHandles(int nType, int nIndex, HWND hwndPane);
// Inverts the 5 x 5 handle squares of object o of kind on hdc, its chart points mapped
// and then moved by (-offX, -offY) pixels.
void InvertObjectHandles(HDC hdc, DRAWOBJ& o, DRAWOBJKIND kind, int offX, int offY);
// The object's device rectangle in a pane (scroll subtracted): a line's ends as given,
// a box's or circle's left, top, right, bottom.
RECT ObjectPaneRect(DRAWOBJ& o, DRAWOBJKIND kind);
