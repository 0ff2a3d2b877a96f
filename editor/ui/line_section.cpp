// SPDX-License-Identifier: MIT
// The Line section: path, bend, dash, end markers and the anchors to shapes.
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

#include <QPushButton>
#include <cmath>

namespace quorvia::ui {
namespace {

// Bounds of the bend slider. Stored offsets outside ±120 are only clamped for display in refresh
// and are not rewritten.
constexpr int BendLimit = 120;

// Each pair is the shown label and the stored value; "Round" stores "circle". A fresh vector is
// returned for each of the two marker drop-downs.
std::vector<DropDown::Choice> markerChoices() {
    return {
        {QObject::tr("None"), QStringLiteral("none")},
        {QObject::tr("Arrow"), QStringLiteral("arrow")},
        {QObject::tr("Triangle"), QStringLiteral("triangle")},
        {QObject::tr("Round"), QStringLiteral("circle")},
        {QObject::tr("Diamond"), QStringLiteral("diamond")},
        {QObject::tr("Square"), QStringLiteral("square")},
        {QObject::tr("Bar"), QStringLiteral("bar")},
    };
}

// Shows the focused line's properties and writes each edit straight through the writer as a
// one-field patch.
class LineSection : public PropertySection {
public:
    LineSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("lineSection", writer, parent),
          path_(new DropDown({{tr("Straight"), QStringLiteral("straight")},
                              {tr("Curved"), QStringLiteral("curved")}})),
          bend_(new ValueSlider(-BendLimit, BendLimit, {})),
          dash_(new DropDown({{tr("Solid"), QStringLiteral("solid")},
                              {tr("Dashed"), QStringLiteral("dashed")},
                              {tr("Dotted"), QStringLiteral("dotted")}})),
          start_(new DropDown(markerChoices())), end_(new DropDown(markerChoices())),
          detach_(makeTextButton(tr("Detach from shapes"), nullptr)) {
        addHeading(tr("Line"));
        textChoice(path_, &NodePatch::lineStyle);
        addRow(tr("Path"), path_);
        // Every slider move writes immediately, converted to the double stored in curveOffsetY.
        bend_->onMoved = [this](int offset) {
            writer_.write(patchOf(&NodePatch::curveOffsetY, static_cast<double>(offset)));
        };
        // The bend row is kept so refresh can hide it for straight lines; the anchors row below is
        // kept for the same reason.
        bendRow_ = addRow(tr("Bend"), bend_);
        textChoice(dash_, &NodePatch::lineDash);
        addRow(tr("Dash"), dash_);
        textChoice(start_, &NodePatch::startEndpoint);
        addRow(tr("Start"), start_);
        textChoice(end_, &NodePatch::endEndpoint);
        addRow(tr("End"), end_);
        // Both anchors are removed in one patch, so detaching is a single write.
        connect(detach_, &QPushButton::clicked, this, [this] {
            NodePatch patch;
            patch.startAnchor.remove();
            patch.endAnchor.remove();
            writer_.write(patch);
        });
        anchorsRow_ = addRow(tr("Anchors"), detach_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        // Returning false means this section does not apply: it needs exactly one selected node,
        // and that node must be a Line.
        if (inputs.selectionCount != 1 || !inputs.focused || inputs.focused->type != NodeType::Line)
            return false;
        const Node& line = *inputs.focused;
        // Unset fields show their defaults: straight, an offset of 0, solid, and no markers.
        const std::string style = line.lineStyle.value_or("straight");
        path_->showValue(QString::fromStdString(style));
        bendRow_->setVisible(style == "curved");
        const double offset = line.curveOffsetY.value_or(0);
        // Non-finite offsets show as 0. Other values are clamped and then rounded away from zero
        // on halves: 150.6 gives 120, and −3.5 gives −4.
        bend_->showValue(
            std::isfinite(offset)
                ? static_cast<int>(std::lround(std::clamp<double>(offset, -BendLimit, BendLimit)))
                : 0);
        dash_->showValue(QString::fromStdString(line.lineDash.value_or("solid")));
        start_->showValue(QString::fromStdString(line.startEndpoint.value_or("none")));
        end_->showValue(QString::fromStdString(line.endEndpoint.value_or("none")));
        // The detach button is offered only while at least one end is anchored.
        anchorsRow_->setVisible(line.startAnchor.has_value() || line.endAnchor.has_value());
        return true;
    }

private:
    // The member pointer lets one lambda serve all four text drop-downs; each writes the chosen
    // value into its own field.
    void textChoice(DropDown* dropDown, FieldChange<std::string> NodePatch::*member) {
        dropDown->onChosen = [this, member](const QString& value) {
            writer_.write(patchOf(member, value.toStdString()));
        };
    }

    DropDown* path_;
    ValueSlider* bend_;
    DropDown* dash_;
    DropDown* start_;
    DropDown* end_;
    QPushButton* detach_;
    PropertyRow* bendRow_;
    PropertyRow* anchorsRow_;
};

} // namespace

// The section is created with the given parent.
PropertySection* makeLineSection(const PropertyWriter& writer, QWidget* parent) {
    return new LineSection(writer, parent);
}

} // namespace quorvia::ui
