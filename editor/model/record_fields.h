// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/document.h"
#include "editor/model/geometry_types.h"
#include "editor/model/node.h"

#include <string_view>
#include <tuple>

namespace quorvia {

// One member of a record and the JSON key it is stored under.
template <class Record, class T> struct RecordField {
    std::string_view key;
    T Record::*member;
};

template <class Record, class T>
constexpr RecordField<Record, T> recordField(std::string_view key, T Record::*member) {
    return {key, member};
}

// The fields of the records that nodes and documents hold, each record's once, in the order
// they are written: RecordFields<R>::list is a tuple of RecordField, and reading and writing
// both walk it. A std::optional member is written only when it holds a value. (The Node's own
// fields are QUORVIA_NODE_FIELDS.)
template <class Record> struct RecordFields;

template <> struct RecordFields<Point> {
    static constexpr std::tuple list{recordField("x", &Point::x), recordField("y", &Point::y)};
};

template <> struct RecordFields<FillGradient> {
    static constexpr std::tuple list{recordField("start", &FillGradient::start),
                                     recordField("end", &FillGradient::end),
                                     recordField("angle", &FillGradient::angle)};
};

template <> struct RecordFields<DropShadow> {
    static constexpr std::tuple list{
        recordField("enabled", &DropShadow::enabled), recordField("offsetX", &DropShadow::offsetX),
        recordField("offsetY", &DropShadow::offsetY), recordField("blur", &DropShadow::blur),
        recordField("color", &DropShadow::color)};
};

template <> struct RecordFields<Effects> {
    static constexpr std::tuple list{recordField("dropShadow", &Effects::dropShadow)};
};

template <> struct RecordFields<VectorPoint> {
    static constexpr std::tuple list{recordField("x", &VectorPoint::x),
                                     recordField("y", &VectorPoint::y),
                                     recordField("handleIn", &VectorPoint::handleIn),
                                     recordField("handleOut", &VectorPoint::handleOut)};
};

template <> struct RecordFields<Camera> {
    static constexpr std::tuple list{recordField("x", &Camera::x), recordField("y", &Camera::y),
                                     recordField("zoom", &Camera::zoom)};
};

template <> struct RecordFields<ColorStyle> {
    static constexpr std::tuple list{recordField("id", &ColorStyle::id),
                                     recordField("name", &ColorStyle::name),
                                     recordField("color", &ColorStyle::color)};
};

template <> struct RecordFields<TextStyle> {
    static constexpr std::tuple list{recordField("id", &TextStyle::id),
                                     recordField("name", &TextStyle::name),
                                     recordField("fontFamily", &TextStyle::fontFamily),
                                     recordField("fontSize", &TextStyle::fontSize),
                                     recordField("fontWeight", &TextStyle::fontWeight),
                                     recordField("lineHeight", &TextStyle::lineHeight),
                                     recordField("textAlign", &TextStyle::textAlign),
                                     recordField("fill", &TextStyle::fill)};
};

template <> struct RecordFields<Component> {
    static constexpr std::tuple list{recordField("id", &Component::id),
                                     recordField("name", &Component::name),
                                     recordField("rootNodeId", &Component::rootNodeId),
                                     recordField("width", &Component::width),
                                     recordField("height", &Component::height),
                                     recordField("nodes", &Component::nodes)};
};

// Records that have a field table.
template <class Record>
concept HasRecordFields = requires {
    RecordFields<Record>::list;
};

// Calls f(field) for each field of the record, in order.
template <HasRecordFields Record, class F> constexpr void forEachRecordField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, RecordFields<Record>::list);
}

} // namespace quorvia
