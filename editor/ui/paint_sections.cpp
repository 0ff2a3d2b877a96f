// SPDX-License-Identifier: MIT
// Fill and Stroke: the colours of the node, or of its component's root for an instance.
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

#include <QPushButton>

namespace quorvia::ui {
namespace {

// These are the colours handed to the swatches when they are built, one for fill and one for
// stroke.
constexpr QColor FillFallback{0x0D, 0x99, 0xFF};
constexpr QColor StrokeFallback{0xFF, 0xFF, 0xFF};

// A swatch and a text field side by side, both writing one colour field.
struct ColorPair {
    ColorSwatch* swatch;
    ColorTextField* text;

    // The swatch and the text field get the same text from qText, so both show one value.
    void show(const std::optional<std::string>& colour) const {
        swatch->showColor(qText(colour));
        text->showText(qText(colour));
    }
};

ColorPair colorPair(QColor fallback, const PropertyWriter& writer,
                    FieldChange<std::string> NodePatch::*member) {
    ColorPair pair{new ColorSwatch(fallback), new ColorTextField};
    // Each edit becomes a patch that sets only the given member. The lambda refers to the writer,
    // so that writer must outlive both widgets.
    const auto write = [&writer, member](const QString& colour) {
        writer.write(patchOf(member, colour.toStdString()));
    };
    pair.swatch->onPicked = write;
    pair.text->onEdited = write;
    return pair;
}

// The types whose nodes show these sections at all (a node read from a file may carry colours
// its type never paints).
bool showsFill(NodeType type) {
    return isGradientCapable(type) || type == NodeType::Text || type == NodeType::Instance;
}
bool showsStroke(NodeType type) {
    // Frames are gradient-capable but get no Stroke section; lines get Stroke but not Fill.
    return (isGradientCapable(type) && type != NodeType::Frame) || type == NodeType::Line ||
           type == NodeType::Instance;
}

std::vector<DropDown::Choice> styleChoices(const DocumentState& state) {
    // The first choice is "None", whose id is an empty string; onChosen takes that as "unlink the
    // style".
    std::vector<DropDown::Choice> choices{{QObject::tr("None"), QString()}};
    for (const auto& [id, style] : state.document.colorStyles)
        choices.emplace_back(QString::fromStdString(style.name), QString::fromStdString(id));
    return choices;
}

class FillSection : public PropertySection {
public:
    FillSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("fillSection", writer, parent),
          colour_(colorPair(FillFallback, writer, &NodePatch::fill)), style_(new DropDown),
          gradient_(makeTextButton({}, nullptr)), start_(new ColorSwatch(FillFallback)),
          end_(new ColorSwatch(FillFallback)), angle_(new NumberField) {
        addHeading(tr("Fill"));
        addRow(tr("Color"), sideBySide({{colour_.swatch, 0}, {colour_.text, 1}}, this));
        // An empty id removes colorStyleId by patch. Any other id goes to the store, which applies
        // that style to the selected nodes.
        style_->onChosen = [this](const QString& id) {
            if (id.isEmpty()) {
                NodePatch unlink;
                unlink.colorStyleId.remove();
                writer_.write(unlink);
            } else {
                writer_.run(
                    [&id](DocumentStore& d) { d.applyColorStyleToSelected(id.toStdString()); });
            }
        };
        addRow(tr("Style"), style_);
        gradientRow_ = addRow(tr("Gradient"), gradient_);
        connect(gradient_, &QPushButton::clicked, this, [this] { toggleGradient(); });
        start_->onPicked = [this](const QString& c) {
            writeGradient([&c](FillGradient& g) { g.start = c.toStdString(); });
        };
        end_->onPicked = [this](const QString& c) {
            writeGradient([&c](FillGradient& g) { g.end = c.toStdString(); });
        };
        angle_->onEdited = [this](double angle) {
            writeGradient([angle](FillGradient& g) { g.angle = angle; });
        };
        startRow_ = addRow(tr("Start"), start_);
        endRow_ = addRow(tr("End"), end_);
        angleRow_ = addRow(tr("Angle"), angle_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        // Only one focused node is presented, and only when it has a fill source and a type that
        // shows fill. Otherwise the method returns false and leaves the fields as they were.
        if (inputs.selectionCount != 1 || !inputs.focused || !inputs.fillSource ||
            !showsFill(inputs.focused->type))
            return false;
        // source_ is kept for toggleGradient and writeGradient, which build their patches from its
        // current gradient and fill.
        source_ = inputs.fillSource;
        const Node& node = *inputs.focused;
        colour_.show(source_->fill);
        style_->setChoices(styleChoices(writer_.document().state()));
        // The style shown is the focused node's own colorStyleId, while the colours come from
        // source_.
        style_->showValue(qText(node.colorStyleId));
        // Whether the gradient row appears depends on the source's type, not on the focused node's
        // type.
        const bool capable = isGradientCapable(source_->type);
        const bool hasGradient = source_->fillGradient.has_value();
        gradientRow_->setVisible(capable);
        gradient_->setText(hasGradient ? tr("Disable") : tr("Enable"));
        for (PropertyRow* row : {startRow_, endRow_, angleRow_})
            row->setVisible(hasGradient);
        // The gradient fields are filled only when a gradient exists, because their rows are
        // hidden otherwise.
        if (hasGradient) {
            start_->showColor(QString::fromStdString(source_->fillGradient->start));
            end_->showColor(QString::fromStdString(source_->fillGradient->end));
            angle_->showValue(source_->fillGradient->angle);
        }
        return true;
    }

private:
    void toggleGradient() {
        NodePatch patch;
        // An existing gradient is removed. Otherwise a new one runs from the current fill (an
        // empty string when there is none) to a fixed end colour at angle 90.
        if (source_->fillGradient)
            patch.fillGradient.remove();
        else
            patch.fillGradient.set(FillGradient{source_->fill.value_or(""), "#0D99FF", 90});
        writer_.write(patch);
    }

    template <class Change> void writeGradient(Change change) {
        // Edits that arrive before any refresh, or when the source has no gradient, are dropped.
        if (!source_ || !source_->fillGradient)
            return;
        // The whole gradient is copied, one field is changed and all of it is written back.
        // Setting the angle to 45, for example, keeps start and end as they were.
        FillGradient gradient = *source_->fillGradient;
        change(gradient);
        writer_.write(patchOf(&NodePatch::fillGradient, std::move(gradient)));
    }

    ColorPair colour_;
    DropDown* style_;
    QPushButton* gradient_;
    ColorSwatch* start_;
    ColorSwatch* end_;
    NumberField* angle_;
    PropertyRow* gradientRow_;
    PropertyRow* startRow_;
    PropertyRow* endRow_;
    PropertyRow* angleRow_;
    NodePtr source_;
};

class StrokeSection : public PropertySection {
public:
    StrokeSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("strokeSection", writer, parent),
          colour_(colorPair(StrokeFallback, writer, &NodePatch::stroke)), weight_(new NumberField) {
        addHeading(tr("Stroke"));
        addRow(tr("Color"), sideBySide({{colour_.swatch, 0}, {colour_.text, 1}}, this));
        weight_->onEdited = [this](double weight) {
            writer_.write(patchOf(&NodePatch::strokeWidth, weight));
        };
        weightRow_ = addRow(tr("Weight"), weight_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount != 1 || !inputs.focused || !inputs.strokeSource ||
            !showsStroke(inputs.focused->type))
            return false;
        const Node& source = *inputs.strokeSource;
        colour_.show(source.stroke);
        // The weight row shows only when the source already has a stroke width; this section never
        // adds one.
        weightRow_->setVisible(source.strokeWidth.has_value());
        if (source.strokeWidth)
            weight_->showValue(source.strokeWidth);
        return true;
    }

private:
    ColorPair colour_;
    NumberField* weight_;
    PropertyRow* weightRow_;
};

} // namespace

PropertySection* makeFillSection(const PropertyWriter& writer, QWidget* parent) {
    return new FillSection(writer, parent);
}

PropertySection* makeStrokeSection(const PropertyWriter& writer, QWidget* parent) {
    return new StrokeSection(writer, parent);
}

} // namespace quorvia::ui
