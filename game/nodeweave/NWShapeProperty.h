#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWMessage.h"

// One named property of a shape widget, as the shape adapters see it: the whole message names it.
template <class Shape, class T>
struct NWShapeProperty {
    const char* name;
    T (Shape::*get)() const;
    void (Shape::*set)(T);
};

template <class Shape, class T, std::size_t N>
const NWShapeProperty<Shape, T>* NWFindShapeProperty(const NWShapeProperty<Shape, T> (&table)[N],
                                                     const std::string& message) {
    for (const auto& property : table) {
        if (message == property.name)
            return &property;
    }
    return nullptr;
}

// A write through the table: the (1) warning and 0 for an unknown name, -1 once handled. A
// missing shape changes nothing.
template <class Shape, class T, std::size_t N>
T NWWriteShapeProperty(Shape* shape, const NWShapeProperty<Shape, T> (&table)[N], const std::string& message,
                       T value) {
    const auto* property = NWFindShapeProperty(table, message);
    if (!property) {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return 0;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!NWAcceptValue(message, value))
            return 0;
    }
    if (shape)
        (shape->*property->set)(value);
    return NWResult::Handled;
}

template <class Shape, class T, std::size_t N>
T NWReadShapeProperty(const Shape* shape, const NWShapeProperty<Shape, T> (&table)[N],
                      const std::string& message) {
    const auto* property = NWFindShapeProperty(table, message);
    if (!property) {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return 0;
    }
    return shape ? (shape->*property->get)() : T{};
}

// Preparation of a shape adapter: its object's shape, or an error naming what is missing.
template <class Shape>
Shape* NWFindShape(const engine::GameObject& object, const char* adapter, const char* shapeKind) {
    auto* shape = object.GetComponent<Shape>();
    if (!shape)
        engine::Log::Error(std::string(adapter) + " on `" + object.Name() + "` found no " + shapeKind +
                           "; its messages change nothing.");
    return shape;
}
