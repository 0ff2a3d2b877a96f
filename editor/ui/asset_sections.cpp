// SPDX-License-Identifier: MIT
// The sections of nodes that stand for something else: an image's source, an instance's
// component.
#include "base/number_format.h"
#include "editor/document/document_store.h"
#include "editor/ui/image_import.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <initializer_list>

namespace quorvia::ui {
namespace {

// A missing dimension counts as 0, so a width of 640 with no height shows formatNumber(640), " ×
// ", then formatNumber(0).
QString sizeText(std::optional<double> width, std::optional<double> height) {
    const auto text = [](std::optional<double> value) {
        return QString::fromStdString(formatNumber(value.value_or(0)));
    };
    return text(width) + QStringLiteral(" × ") + text(height);
}

// A row holding text buttons side by side, each taking an equal share of the width.
QWidget* buttonRow(const char* objectName, std::initializer_list<QPushButton*> buttons,
                   QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(6);
    // A stretch factor of 1 on every button splits the free width evenly, so each of two buttons
    // gets half.
    for (QPushButton* button : buttons)
        layout->addWidget(button, 1);
    return row;
}

// Shows the natural size of a single selected image and offers to replace its file.
class ImageSection : public PropertySection {
public:
    ImageSection(const PropertyWriter& writer, EditorContext context, QWidget* parent)
        : PropertySection("imageSection", writer, parent), source_(new QLabel) {
        addHeading(tr("Image"));
        source_->setObjectName(QStringLiteral("imageSourceSize"));
        addRow(tr("Source"), source_);
        // Created without a parent; adding it to the row's layout later gives it the row as
        // parent.
        auto* replace = makeTextButton(tr("Replace image…"), nullptr);
        replace->setObjectName(QStringLiteral("replaceImage"));
        // The node asked about is the one focused at the click, whatever is focused when the
        // file has been read.
        connect(replace, &QPushButton::clicked, this,
                [this, context] { replaceImage(context, writer_.focusedId()); });
        addWidget(buttonRow("imageButtons", {replace}, this));
    }

    // Applies only when exactly one node is selected and the focused node is an Image. Otherwise
    // it returns false and leaves the label's old text in place.
    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount != 1 || !inputs.focused ||
            inputs.focused->type != NodeType::Image)
            return false;
        source_->setText(sizeText(inputs.focused->naturalWidth, inputs.focused->naturalHeight));
        return true;
    }

private:
    QLabel* source_;
};

// Shows the component a single selected instance comes from, with Detach and Reset overrides
// buttons.
class ComponentSection : public PropertySection {
public:
    ComponentSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("componentSection", writer, parent), source_(new QLabel) {
        addHeading(tr("Component"));
        source_->setObjectName(QStringLiteral("componentSource"));
        addRow(tr("Source"), source_);
        auto* detach = makeTextButton(tr("Detach"), nullptr);
        auto* reset = makeTextButton(tr("Reset overrides"), nullptr);
        // Both actions go through writer_.run and read the focused id at the moment of the click,
        // not when the section was built.
        connect(detach, &QPushButton::clicked, this, [this] {
            writer_.run([this](DocumentStore& d) { d.detachInstance(writer_.focusedId()); });
        });
        connect(reset, &QPushButton::clicked, this, [this] {
            writer_.run(
                [this](DocumentStore& d) { d.resetInstanceOverrides(writer_.focusedId()); });
        });
        addWidget(buttonRow("componentButtons", {detach, reset}, this));
    }

    // Decided by whether the inputs name a component, not by the node's type, so any single node
    // with a componentName shows this section.
    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount != 1 || !inputs.componentName)
            return false;
        source_->setText(QString::fromStdString(*inputs.componentName));
        return true;
    }

private:
    QLabel* source_;
};

} // namespace

// Heap-allocated with `parent` passed through; only this section needs the editor context, for the
// image file dialog.
PropertySection* makeImageSection(const PropertyWriter& writer, EditorContext context,
                                  QWidget* parent) {
    return new ImageSection(writer, context, parent);
}

PropertySection* makeComponentSection(const PropertyWriter& writer, QWidget* parent) {
    return new ComponentSection(writer, parent);
}

// The vector holds the sections in exactly this order, from selection first to text last. Only the
// image section receives `context`.
std::vector<PropertySection*> makePropertySections(const PropertyWriter& writer,
                                                   EditorContext context, QWidget* parent) {
    return {
        makeSelectionSection(writer, parent),      makeNodeSection(writer, parent),
        makeImageSection(writer, context, parent), makeComponentSection(writer, parent),
        makeFillSection(writer, parent),           makeLineSection(writer, parent),
        makeStrokeSection(writer, parent),         makePolygonSection(writer, parent),
        makeStarSection(writer, parent),           makeEffectsSection(writer, parent),
        makeCornerRadiusSection(writer, parent),   makeTextSection(writer, parent),
    };
}

} // namespace quorvia::ui
