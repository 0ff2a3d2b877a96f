// SPDX-License-Identifier: MIT
#pragma once

#include "base/ordered_map.h"

#include <QBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

namespace quorvia::ui {

// Brings `rows` in step with `records`: one row per record, in map order, at the start of
// `layout` (what follows them there stays after them). A row lives as long as its record's id,
// so a field being typed in keeps its focus and caret when its own write comes back. `make`
// creates the row of a new id; every row is then handed its record through `present`.
template <class Row, class Record, class Make>
void syncKeyedRows(std::vector<Row*>& rows, const OrderedMap<Record>& records, QBoxLayout& layout,
                   Make&& make) {
    std::vector<Row*> next;
    next.reserve(records.size());
    for (const auto& [id, record] : records) {
        const auto found = std::ranges::find_if(rows, [&](const Row* r) { return r->id() == id; });
        next.push_back(found != rows.end() ? *found : make(id));
    }
    for (Row* old : rows) {
        if (std::ranges::find(next, old) != next.end())
            continue;
        // Deleted later: this may run inside the row's own button click.
        layout.removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    rows = std::move(next);
    int index = 0;
    for (const auto& [id, record] : records) {
        Row* row = rows[index];
        if (layout.indexOf(row) != index) {
            layout.removeWidget(row);
            layout.insertWidget(index, row);
        }
        row->present(record);
        row->show();
        ++index;
    }
}

} // namespace quorvia::ui
