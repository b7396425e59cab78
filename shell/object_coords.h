// The two frames in which a chart keeps the boxes of its free-form texts, pictures and
// line, box and circle objects: relative to the page, or, while columns and headings are
// frozen, relative to the date area (x) and the line area (y). Chart files hold them
// page-relative.
#pragma once

// Unless the boxes are page-relative already (bObjectsOnPage), adds the area origin
// (nAreaOriginX to x, nAreaOriginY to y) to every object box and sets bObjectsOnPage.
void ObjectsToPageCoords();
// The inverse: when bObjectsOnPage is set, subtracts the origin and clears the flag.
void ObjectsToAreaCoords();
