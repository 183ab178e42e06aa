// Layouts: the constant description of every message and input line.
#ifndef VARNIX_CONSOLE_LAYOUT_H
#define VARNIX_CONSOLE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/real.h"

enum class ElementKind : std::uint8_t {
  Literal,      // text written unchanged
  Skip,         // blank columns on output, columns passed over on input
  Integer,      // Iw
  Fixed,        // Fw.d
  RecordBreak,  // ends the current record and begins the next
};

struct LayoutElement {
  ElementKind kind;
  std::string_view text;  // Literal only
  int width;              // Skip, Integer, Fixed
  int decimals;           // Fixed only
};

using Layout = std::span<const LayoutElement>;

constexpr LayoutElement literal(std::string_view text) {
  return {ElementKind::Literal, text, 0, 0};
}
constexpr LayoutElement skip(int n) {
  return {ElementKind::Skip, {}, n, 0};
}
constexpr LayoutElement integerField(int w) {
  return {ElementKind::Integer, {}, w, 0};
}
constexpr LayoutElement fixedField(int w, int d) {
  return {ElementKind::Fixed, {}, w, d};
}
constexpr LayoutElement recordBreak() {
  return {ElementKind::RecordBreak, {}, 0, 0};
}

// One value of a message or input line; the field's kind says which member counts.
struct FieldValue {
  std::int32_t integer;
  Real real;
};

constexpr FieldValue integerValue(std::int32_t v) {
  return {v, 0.0f};
}
constexpr FieldValue realValue(Real v) {
  return {0, v};
}

// The values a layout reads or writes: its integer and fixed-point fields.
constexpr std::size_t valueCount(Layout layout) {
  std::size_t count = 0;
  for (const LayoutElement& element : layout)
    count += element.kind == ElementKind::Integer || element.kind == ElementKind::Fixed;
  return count;
}

// The kind of the field that value `position` belongs to; Literal when there is none.
constexpr ElementKind valueKind(Layout layout, std::size_t position) {
  for (const LayoutElement& element : layout) {
    if (element.kind != ElementKind::Integer && element.kind != ElementKind::Fixed) continue;
    if (position == 0) return element.kind;
    --position;
  }
  return ElementKind::Literal;
}

// An input line: its fields, the name that a run-time error report gives it,
// and what the report calls each of its values, as the prompt's legend does.
struct InputLayout {
  std::string_view name;
  Layout fields;
  std::span<const std::string_view> valueNames;
};

#endif
