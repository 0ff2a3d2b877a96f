// SPDX-License-Identifier: MIT
// The Text section: the content with its own working text, and the typography.
#include "base/number_format.h"
#include "base/text.h"
#include "editor/document/document_store.h"
#include "editor/model/model.h"
#include "editor/tools/canvas_gestures.h"
#include "editor/ui/content_area.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

namespace quorvia::ui {
namespace {

std::vector<DropDown::Choice> familyChoices() {
    // Each choice shows the family's display name and carries the family id as its value.
    std::vector<DropDown::Choice> choices;
    for (std::string_view family : fontFamilies)
        choices.emplace_back(
            QString::fromUtf8(fontDisplayName(family).data(),
                              static_cast<qsizetype>(fontDisplayName(family).size())),
            QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    return choices;
}

std::vector<DropDown::Choice> textStyleChoices(const DocumentState& state) {
    // The first choice, "None", has an empty value, which style_'s onChosen handler treats as
    // unlinking the style.
    std::vector<DropDown::Choice> choices{{QObject::tr("None"), QString()}};
    // One choice follows for each text style, in the map's order, with the style's name as the
    // label and its id as the value.
    for (const auto& [id, style] : state.document.textStyles)
        choices.emplace_back(QString::fromStdString(style.name), QString::fromStdString(id));
    return choices;
}

class TextSection : public PropertySection {
public:
    TextSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("textSection", writer, parent), content_(new ContentArea),
          size_(new NumberField), family_(new DropDown(familyChoices())),
          weight_(new DropDown({{tr("Regular"), QStringLiteral("400")},
                                {tr("Semibold"), QStringLiteral("600")},
                                {tr("Bold"), QStringLiteral("700")}})),
          align_(new DropDown({{tr("Left"), QStringLiteral("left")},
                               {tr("Center"), QStringLiteral("center")},
                               {tr("Right"), QStringLiteral("right")}})),
          style_(new DropDown), lineHeight_(new NumberField) {
        addHeading(tr("Text"));
        // Committing writes the working text. Cancelling puts the stored text back into the field.
        content_->onCommit = [this] { commit(); };
        content_->onCancel = [this] { showStoredText(); };
        addRow(tr("Content"), content_);

        size_->onEdited = [this](double size) {
            NodePatch patch;
            patch.fontSize.set(size);
            // A size change also estimates a new width for the current text at the new size. With
            // no node, the estimate is made for empty text.
            patch.width.set(estimateTextWidth(node_ ? node_->text.value_or("") : "", size));
            writer_.write(patch);
        };
        addRow(tr("Size"), size_);
        family_->onChosen = [this](const QString& family) {
            writer_.write(patchOf(&NodePatch::fontFamily, family.toStdString()));
        };
        addRow(tr("Font"), family_);
        weight_->onChosen = [this](const QString& weight) {
            writer_.write(patchOf(&NodePatch::fontWeight, weight.toDouble()));
        };
        addRow(tr("Weight"), weight_);
        align_->onChosen = [this](const QString& align) {
            writer_.write(patchOf(&NodePatch::textAlign, align.toStdString()));
        };
        addRow(tr("Align"), align_);
        style_->onChosen = [this](const QString& id) {
            // An empty id, which comes from the "None" choice, removes the node's textStyleId
            // instead of applying a style.
            if (id.isEmpty()) {
                NodePatch unlink;
                unlink.textStyleId.remove();
                writer_.write(unlink);
            } else {
                writer_.run(
                    [&id](DocumentStore& d) { d.applyTextStyleToSelected(id.toStdString()); });
            }
        };
        addRow(tr("Style"), style_);
        lineHeight_->onEdited = [this](double height) {
            writer_.write(patchOf(&NodePatch::lineHeight, height));
        };
        addRow(tr("Line H"), lineHeight_);
    }

    ContentArea* content() const { return content_; }

    bool refresh(const PropertyInputs& inputs) override {
        // The section applies only when exactly one node is selected and that node is a text node.
        // In every other case it returns false.
        if (inputs.selectionCount != 1 || !inputs.focused || inputs.focused->type != NodeType::Text)
            return false;
        // The node that was shown before is kept so it can be compared with the new one.
        const NodePtr previous = std::exchange(node_, inputs.focused);
        // The working text is replaced only when another node is shown or the stored text has
        // changed. A refresh caused by other edits therefore does not throw away text the user is
        // still typing.
        if (!previous || previous->id != node_->id || previous->text != node_->text)
            showStoredText();
        size_->showValue(node_->fontSize);
        family_->showValue(qText(node_->fontFamily));
        // A missing weight is shown as 400. It is formatted so that it matches the "400", "600"
        // and "700" choice values.
        weight_->showValue(QString::fromStdString(formatNumber(node_->fontWeight.value_or(400))));
        align_->showValue(QString::fromStdString(node_->textAlign.value_or("left")));
        // The style choices are rebuilt on every refresh, so added or renamed styles show up.
        style_->setChoices(textStyleChoices(writer_.document().state()));
        style_->showValue(qText(node_->textStyleId));
        lineHeight_->showValue(node_->lineHeight);
        return true;
    }

private:
    void showStoredText() {
        const QString stored = node_ ? qText(node_->text) : QString();
        // Text is set only when it differs, so an unchanged field keeps its caret and undo state.
        if (content_->toPlainText() != stored)
            content_->setPlainText(stored);
    }

    // The working text becomes the node's text, named after it and as wide as it is at the
    // node's size; an unchanged or empty text changes nothing.
    void commit() {
        if (!node_)
            return;
        const std::string working = content_->toPlainText().toStdString();
        // The comparison uses the untrimmed text. For example, " Hi " against a stored "Hi" counts
        // as a change, and "Hi" is then written.
        if (working == node_->text.value_or(""))
            return;
        const std::string trimmed = trimWhitespace(working);
        // Text that is only whitespace is never written. The field goes back to the stored text.
        if (trimmed.empty()) {
            showStoredText();
            return;
        }
        // The id and the size are copied, so the lambda below does not read node_.
        const std::string id = node_->id;
        const double fontSize = node_->fontSize.value_or(kDefaultFontSize);
        writer_.run([&](DocumentStore& d) {
            // If the node has been removed since it was shown, nothing is recorded or changed.
            if (!d.state().document.nodes.contains(id))
                return;
            // History is recorded only after the node is known to exist, and before the update is
            // applied.
            d.recordHistory();
            NodePatch patch;
            patch.text.set(trimmed);
            patch.name.set(textLayerName(trimmed));
            // The width is estimated from the trimmed text at the node's font size, or at
            // kDefaultFontSize when the node has no size.
            patch.width.set(estimateTextWidth(trimmed, fontSize));
            d.updateNode(id, patch);
        });
    }

    ContentArea* content_;
    NumberField* size_;
    DropDown* family_;
    DropDown* weight_;
    DropDown* align_;
    DropDown* style_;
    NumberField* lineHeight_;
    NodePtr node_;
};

} // namespace

PropertySection* makeTextSection(const PropertyWriter& writer, QWidget* parent) {
    return new TextSection(writer, parent);
}

} // namespace quorvia::ui
