// SPDX-License-Identifier: MIT
// The sections that head the panel: the multi-selection summary and the one node's box.
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "editor/ui/icon_button.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <cmath>

namespace quorvia::ui {
namespace {

using AlignMode = DocumentStore::AlignMode;

// This is the swatch's colour until a refresh supplies the selection's common fill.
constexpr QColor FillFallback{0x0D, 0x99, 0xFF};

// Rounds half up to a whole percent: 0.125 gives floor(13.0) = 13, and 0.994 gives floor(99.9) =
// 99.
int percentOf(double fraction) {
    return static_cast<int>(std::floor(fraction * 100 + 0.5));
}

// Shown only for two or more selected nodes. Every edit in it goes to all selected nodes at once.
class SelectionSection : public PropertySection {
public:
    SelectionSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("selectionSection", writer, parent), count_(new QLabel(this)),
          opacity_(new ValueSlider(0, 100, QStringLiteral("%"))),
          fill_(new ColorSwatch(FillFallback)) {
        count_->setObjectName(QStringLiteral("selectionCount"));
        addWidget(count_);
        addWidget(alignButtons());
        // The slider's percent becomes a 0 to 1 fraction, for example 40 → 0.4, written to each
        // selected node.
        opacity_->onMoved = [this](int percent) {
            writer_.writeSelected(patchOf(&NodePatch::opacity, percent / 100.0));
        };
        addRow(tr("Opacity"), opacity_);
        fill_->onPicked = [this](const QString& colour) {
            writer_.writeSelected(patchOf(&NodePatch::fill, colour.toStdString()));
        };
        fillRow_ = addRow(tr("Fill"), fill_);
    }

    // Returns false for zero or one node, so another section covers those cases. The opacity shown
    // is the focused node's.
    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount <= 1)
            return false;
        count_->setText(tr("%1 layers selected").arg(inputs.selectionCount));
        opacity_->showValue(percentOf(inputs.focused->opacity));
        // The fill row appears only when every selected node has a fill. Its colour comes from
        // fillSource, when one is given.
        fillRow_->setVisible(inputs.allHaveFill);
        if (inputs.allHaveFill && inputs.fillSource)
            fill_->showColor(qText(inputs.fillSource->fill));
        return true;
    }

private:
    // Builds one icon button for each of the six align modes, in a single row that a trailing
    // stretch pushes left.
    QWidget* alignButtons() {
        struct Align {
            QString tooltip;
            const char* icon;
            AlignMode mode;
        };
        const Align modes[] = {
            {tr("Align left"), "align-left", AlignMode::Left},
            {tr("Align horizontal centers"), "align-center-h", AlignMode::CenterH},
            {tr("Align right"), "align-right", AlignMode::Right},
            {tr("Align top"), "align-top", AlignMode::Top},
            {tr("Align vertical centers"), "align-center-v", AlignMode::CenterV},
            {tr("Align bottom"), "align-bottom", AlignMode::Bottom},
        };
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("alignButtons"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(4);
        for (const Align& align : modes) {
            auto* button = makeIconButton(
                "alignButton", QStringLiteral(":/icons/%1.svg").arg(QLatin1String(align.icon)), 28,
                14, row);
            setButtonLabel(button, align.tooltip);
            // The mode is copied out because the modes array is gone once this function returns,
            // while the button's lambda lives on.
            const AlignMode mode = align.mode;
            connect(button, &QToolButton::clicked, this, [this, mode] {
                // Alignment runs as a store operation on the selection, not as a property patch.
                writer_.run([mode](DocumentStore& d) { d.alignSelected(mode); });
            });
            layout->addWidget(button);
        }
        layout->addStretch();
        return row;
    }

    QLabel* count_;
    ValueSlider* opacity_;
    ColorSwatch* fill_;
    PropertyRow* fillRow_;
};

// Gradient-capable types, images, groups and instances show W and H; every other type hides them.
bool hasSizeFields(NodeType type) {
    return isGradientCapable(type) || type == NodeType::Image || type == NodeType::Group ||
           type == NodeType::Instance;
}

// Shown for exactly one focused node. Its writes use writer_.write, while SelectionSection uses
// writeSelected.
class NodeSection : public PropertySection {
public:
    NodeSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("nodeSection", writer, parent) {
        // The heading starts empty; refresh fills it with the node type's label.
        addHeading({});
        x_ = numberRow(tr("X"), &NodePatch::x);
        y_ = numberRow(tr("Y"), &NodePatch::y);
        width_ = numberRow(tr("W"), &NodePatch::width);
        height_ = numberRow(tr("H"), &NodePatch::height);
        rotation_ = numberRow(tr("Rotation"), &NodePatch::rotation);
        opacity_ = new ValueSlider(0, 100, QStringLiteral("%"));
        opacity_->onMoved = [this](int percent) {
            writer_.write(patchOf(&NodePatch::opacity, percent / 100.0));
        };
        addRow(tr("Opacity"), opacity_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount != 1 || !inputs.focused)
            return false;
        const Node& node = *inputs.focused;
        heading()->setText(QString::fromUtf8(nodeTypeLabel(node.type)));
        // Line nodes hide X and Y. Rotation and opacity show for every type.
        const bool position = node.type != NodeType::Line;
        const bool size = hasSizeFields(node.type);
        show(x_, position, node.x);
        show(y_, position, node.y);
        show(width_, size, node.width);
        show(height_, size, node.height);
        rotation_->showValue(node.rotation);
        opacity_->showValue(percentOf(node.opacity));
        return true;
    }

private:
    // The member pointer picks which patch field this row writes, so one helper serves X, Y, W, H
    // and rotation.
    NumberField* numberRow(const QString& label, FieldChange<double> NodePatch::*member) {
        auto* field = new NumberField;
        field->setRounded(true);
        field->onEdited = [this, member](double value) { writer_.write(patchOf(member, value)); };
        addRow(label, field);
        return field;
    }

    // The field's parent widget is shown or hidden with it. A hidden field gets no new value.
    static void show(NumberField* field, bool shown, std::optional<double> value) {
        field->parentWidget()->setVisible(shown);
        if (shown)
            field->showValue(value);
    }

    NumberField* x_;
    NumberField* y_;
    NumberField* width_;
    NumberField* height_;
    NumberField* rotation_;
    ValueSlider* opacity_;
};

} // namespace

PropertySection* makeSelectionSection(const PropertyWriter& writer, QWidget* parent) {
    return new SelectionSection(writer, parent);
}

PropertySection* makeNodeSection(const PropertyWriter& writer, QWidget* parent) {
    return new NodeSection(writer, parent);
}

} // namespace quorvia::ui
