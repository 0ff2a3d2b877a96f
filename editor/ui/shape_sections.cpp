// SPDX-License-Identifier: MIT
// The sections of particular shapes: polygon sides, star points, drop shadow, corner radius.
#include "editor/model/model.h"
#include "editor/ui/property_controls.h"
#include "editor/ui/property_section.h"
#include "editor/ui/property_sections.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace quorvia::ui {
namespace {

// True only when exactly one node is selected and it has the given type.
bool oneNodeOfType(const PropertyInputs& inputs, NodeType type) {
    return inputs.selectionCount == 1 && inputs.focused && inputs.focused->type == type;
}

// An integer field kept within 3 to 12, for sides and points.
NumberField* countField() {
    // An integer kind with a range of 3 to 12 serves both polygon sides and star points.
    auto* field = new NumberField(NumberKind::Integer);
    field->setRange(3, 12);
    return field;
}

class PolygonSection : public PropertySection {
public:
    PolygonSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("polygonSection", writer, parent), sides_(countField()) {
        addHeading(tr("Polygon"));
        sides_->onEdited = [this](double sides) {
            // The count arrives as a double and goes into the patch as it is.
            writer_.write(patchOf(&NodePatch::sides, sides));
        };
        addRow(tr("Sides"), sides_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        if (!oneNodeOfType(inputs, NodeType::Polygon))
            return false;
        sides_->showValue(inputs.focused->sides);
        return true;
    }

private:
    NumberField* sides_;
};

class StarSection : public PropertySection {
public:
    StarSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("starSection", writer, parent), points_(countField()),
          inner_(new NumberField) {
        addHeading(tr("Star"));
        points_->onEdited = [this](double points) {
            writer_.write(patchOf(&NodePatch::starPoints, points));
        };
        addRow(tr("Points"), points_);
        // The inner radius is edited as a whole percent from 10 to 90, and stored as a ratio: 40
        // becomes 0.4.
        inner_->setRange(10, 90);
        inner_->setRounded(true);
        inner_->onEdited = [this](double percent) {
            writer_.write(patchOf(&NodePatch::innerRadiusRatio, percent / 100));
        };
        addRow(tr("Inner"), inner_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        if (!oneNodeOfType(inputs, NodeType::Star))
            return false;
        const Node& star = *inputs.focused;
        points_->showValue(star.starPoints);
        // A star without a ratio is drawn with the default one.
        inner_->showValue(star.innerRadiusRatio.value_or(kDefaultInnerRadiusRatio) * 100);
        return true;
    }

private:
    NumberField* points_;
    NumberField* inner_;
};

// Applies only to one gradient-capable node. Every edit rewrites the node's whole effects value
// with a changed drop shadow.
class EffectsSection : public PropertySection {
public:
    EffectsSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("effectsSection", writer, parent), toggle_(makeTextButton({}, nullptr)),
          offsetX_(new NumberField), offsetY_(new NumberField), blur_(new NumberField) {
        addHeading(tr("Effects"));
        toggle_->setObjectName(QStringLiteral("shadowToggle"));
        // The toggle flips `enabled` on the current shadow, which is the default shadow when the
        // node has none.
        connect(toggle_, &QPushButton::clicked, this,
                [this] { writeShadow([](DropShadow& s) { s.enabled = !s.enabled; }); });
        auto* toggleBox = sideBySide({{toggle_, 0}}, nullptr);
        // A stretch after the toggle keeps the button at its natural width, on the left.
        static_cast<QBoxLayout*>(toggleBox->layout())->addStretch(1);
        addRow(tr("Shadow"), toggleBox);
        offsetX_->onEdited = [this](double x) {
            writeShadow([x](DropShadow& s) { s.offsetX = x; });
        };
        offsetY_->onEdited = [this](double y) {
            writeShadow([y](DropShadow& s) { s.offsetY = y; });
        };
        blur_->onEdited = [this](double blur) {
            // A negative blur is written as 0.
            writeShadow([blur](DropShadow& s) { s.blur = std::max(0.0, blur); });
        };
        // The rows are kept so that refresh can hide the offsets and blur while the shadow is off.
        rows_ = {addRow(tr("X offset"), offsetX_), addRow(tr("Y offset"), offsetY_),
                 addRow(tr("Blur"), blur_)};
    }

    bool refresh(const PropertyInputs& inputs) override {
        if (inputs.selectionCount != 1 || !inputs.focused ||
            !isGradientCapable(inputs.focused->type))
            return false;
        // The node is kept so that writeShadow can build on its current effects.
        node_ = inputs.focused;
        const DropShadow shadow = currentShadow();
        toggle_->setText(shadow.enabled ? tr("On") : tr("Off"));
        // Style rules that test a dynamic property are not re-applied when the property changes.
        // Unpolish and polish re-apply them, and only when the state actually flips.
        if (toggle_->property("on").toBool() != shadow.enabled) {
            toggle_->setProperty("on", shadow.enabled);
            toggle_->style()->unpolish(toggle_);
            toggle_->style()->polish(toggle_);
        }
        for (PropertyRow* row : rows_)
            row->setVisible(shadow.enabled);
        if (shadow.enabled) {
            offsetX_->showValue(shadow.offsetX);
            offsetY_->showValue(shadow.offsetY);
            blur_->showValue(shadow.blur);
        }
        return true;
    }

private:
    // A node with no effects, or with effects but no shadow, gets a default DropShadow.
    DropShadow currentShadow() const {
        if (node_ && node_->effects && node_->effects->dropShadow)
            return *node_->effects->dropShadow;
        return DropShadow{};
    }

    // The node's effects with the shadow replaced by the current one, one field changed.
    template <class Change> void writeShadow(Change change) {
        if (!node_)
            return;
        // The node's other effects are kept; only the drop shadow is replaced.
        Effects effects = node_->effects.value_or(Effects{});
        DropShadow shadow = currentShadow();
        change(shadow);
        effects.dropShadow = std::move(shadow);
        writer_.write(patchOf(&NodePatch::effects, std::move(effects)));
    }

    QPushButton* toggle_;
    NumberField* offsetX_;
    NumberField* offsetY_;
    NumberField* blur_;
    std::vector<PropertyRow*> rows_;
    NodePtr node_;
};

class CornerRadiusSection : public PropertySection {
public:
    CornerRadiusSection(const PropertyWriter& writer, QWidget* parent)
        : PropertySection("cornerRadiusSection", writer, parent), radius_(new NumberField) {
        addHeading(tr("Corner radius"));
        radius_->onEdited = [this](double radius) {
            writer_.write(patchOf(&NodePatch::cornerRadius, radius));
        };
        addRow(tr("Radius"), radius_);
    }

    bool refresh(const PropertyInputs& inputs) override {
        // Only a single selected rectangle shows a corner radius.
        if (!oneNodeOfType(inputs, NodeType::Rectangle))
            return false;
        radius_->showValue(inputs.focused->cornerRadius);
        return true;
    }

private:
    NumberField* radius_;
};

} // namespace

PropertySection* makePolygonSection(const PropertyWriter& writer, QWidget* parent) {
    return new PolygonSection(writer, parent);
}
PropertySection* makeStarSection(const PropertyWriter& writer, QWidget* parent) {
    return new StarSection(writer, parent);
}
PropertySection* makeEffectsSection(const PropertyWriter& writer, QWidget* parent) {
    return new EffectsSection(writer, parent);
}
PropertySection* makeCornerRadiusSection(const PropertyWriter& writer, QWidget* parent) {
    return new CornerRadiusSection(writer, parent);
}

} // namespace quorvia::ui
