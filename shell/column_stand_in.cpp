/*
 * Appends each call's arguments to a function-local static list that lasts for the whole run and
 * is handed out by reference, so a caller can read it or clear it.
 */
#include "shell/column_stand_in.h"

#include "core/current_chart.h"
#include "core/sched.h"

std::vector<std::pair<int, int>>& InsertColumnCalls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

int InsertColumn(int side, int index) {
    InsertColumnCalls().emplace_back(side, index);
    return 1;
}

std::vector<std::pair<int, int>>& DeleteColumnCalls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

void DeleteColumn(int side, int index) { DeleteColumnCalls().emplace_back(side, index); }

std::vector<ColumnUndoCall>& ColumnUndoCalls() {
    static std::vector<ColumnUndoCall> calls;
    return calls;
}

void UndoColumnChange(int kind) {
    // Without a locked chart there is no undo copy to read, so kind 6 is recorded as {6, -1, -1}.
    const bool chart = bChartLocked && lpSched;
    ColumnUndoCalls().push_back({kind, chart ? lpSched->nUndoColSide : -1, chart ? lpSched->nUndoColIndex : -1});
}
