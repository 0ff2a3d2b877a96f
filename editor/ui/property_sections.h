// SPDX-License-Identifier: MIT
// The sections of the properties panel, each built once and refreshed from the stores.
#pragma once

#include "editor/ui/editor_context.h"

#include <vector>

class QWidget;

namespace quorvia::ui {

class PropertySection;
class PropertyWriter;

// Several nodes selected: the count, alignment, opacity and a common fill.
PropertySection* makeSelectionSection(const PropertyWriter& writer, QWidget* parent);
// One node selected: its type as the heading, position, size, rotation and opacity.
PropertySection* makeNodeSection(const PropertyWriter& writer, QWidget* parent);
// One image: its natural size and "Replace image…", which asks the host for a file.
PropertySection* makeImageSection(const PropertyWriter& writer, EditorContext context,
                                  QWidget* parent);
PropertySection* makeComponentSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeFillSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeLineSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeStrokeSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makePolygonSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeStarSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeEffectsSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeCornerRadiusSection(const PropertyWriter& writer, QWidget* parent);
PropertySection* makeTextSection(const PropertyWriter& writer, QWidget* parent);

// All of them in display order.
std::vector<PropertySection*> makePropertySections(const PropertyWriter& writer,
                                                   EditorContext context, QWidget* parent);

} // namespace quorvia::ui
