#include "shell/column_stand_in.h"

std::vector<std::pair<int, int>>& InsertColumnCalls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

int InsertColumn(int side, int index) {
    InsertColumnCalls().emplace_back(side, index);
    return 1;
}
