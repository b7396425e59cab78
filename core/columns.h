// Column order. The ten text columns are two sides of five, each indexed 0..4 outward
// from the date area; per-column arrays of ten hold the left side (elements 0..4) and
// then the right side (elements 5..9). On screen the columns read 1..10 from the left,
// so screen columns 1..10 are elements 4, 3, 2, 1, 0, 5, 6, 7, 8, 9.
#pragma once

constexpr int kColumnsPerSide = 5;
constexpr int kColumnCount = 10;
constexpr int kLeftSide = 0;
constexpr int kRightSide = 1;

// The per-column element of screen column 1..10, or -1 outside that range.
constexpr int ColumnElement(int screenColumn) {
    if (screenColumn < 1 || screenColumn > kColumnCount) return -1;
    return screenColumn <= kColumnsPerSide ? kColumnsPerSide - screenColumn : screenColumn - 1;
}

// The per-column element of a side (0 left, 1 right) and index 0..4, or -1.
constexpr int SideColumnElement(int side, int index) {
    if ((side != kLeftSide && side != kRightSide) || index < 0 || index >= kColumnsPerSide)
        return -1;
    return side * kColumnsPerSide + index;
}

// The screen column 1..10 of a per-column element 0..9, or -1.
constexpr int ScreenColumn(int element) {
    if (element < 0 || element >= kColumnCount) return -1;
    return element < kColumnsPerSide ? kColumnsPerSide - element : element + 1;
}

#include <array>

// A side (its five widths in inches by index) can take one more column: its outermost
// column (index 4) is empty, narrower than 0.001 inch, as inserting a column needs.
inline bool SideHasFreeColumn(const std::array<float, kColumnsPerSide>& widths) { return widths[4] < 0.001f; }
