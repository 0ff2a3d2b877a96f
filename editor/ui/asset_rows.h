// SPDX-License-Identifier: MIT
// The rows of the assets panel: one per colour style, text style and component. Each shows the
// record it is handed and changes the document only through the store's operations, marking it
// dirty after each.
#pragma once

#include "editor/model/document.h"
#include "editor/ui/editor_context.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorvia::ui {

class ColorSwatch;
class DropDown;
class NumberField;

// A style's row: an always-editable name and the controls shown only while the pointer is over
// it (Apply and Delete, and whatever the style adds before them).
class StyleRow : public QWidget {
    Q_OBJECT
public:
    const std::string& id() const { return id_; }
    QLineEdit* nameField() const { return name_; }
    QWidget* hoverControls() const { return hover_; }
    QPushButton* applyButton() const { return apply_; }
    QToolButton* deleteButton() const { return delete_; }

protected:
    StyleRow(EditorContext context, std::string id, const char* objectName, QWidget* parent);
    // Shows the name (keeping the caret of a field being typed in) and labels Delete by it.
    void presentName(const std::string& name);
    // A step of the store followed by the dirty mark: every edit of the row goes through here.
    void change(const std::function<void(DocumentStore&)>& operation);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    EditorContext context_;
    std::string id_;
    QLineEdit* name_;
    QWidget* hover_;
    QPushButton* apply_;
    QToolButton* delete_;
};

// "16 px swatch, name, and on hover: colour picker, Apply, Delete".
class ColorStyleRow : public StyleRow {
    Q_OBJECT
public:
    ColorStyleRow(EditorContext context, std::string id, QWidget* parent);
    void present(const ColorStyle& style);

    ColorSwatch* swatch() const { return swatch_; }
    ColorSwatch* picker() const { return picker_; }

private:
    ColorSwatch* swatch_;
    ColorSwatch* picker_;
};

// The "Aa" sample of a text style, in its fill at its size up to 14 px.
class TextSample : public QWidget {
    Q_OBJECT
public:
    explicit TextSample(QWidget* parent = nullptr);
    void present(const QColor& color, int pixelSize);
    QColor color() const { return color_; }
    int pixelSize() const { return pixelSize_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int pixelSize_ = 0;
};

// A text style's block: sample, name and the hover controls, then the font, size, weight and
// fill controls in a two-column grid below.
class TextStyleBlock : public StyleRow {
    Q_OBJECT
public:
    TextStyleBlock(EditorContext context, std::string id, QWidget* parent);
    void present(const TextStyle& style);

    TextSample* sample() const { return sample_; }
    DropDown* fontList() const { return font_; }
    NumberField* sizeField() const { return size_; }
    DropDown* weightList() const { return weight_; }
    ColorSwatch* fillPicker() const { return fill_; }

private:
    TextSample* sample_;
    DropDown* font_;
    NumberField* size_;
    DropDown* weight_;
    ColorSwatch* fill_;
};

// Answers the world point at the middle of the canvas; none while it cannot be measured.
using ViewportCentre = std::function<std::optional<Point>()>;
// Where things placed at the middle of the canvas go while it cannot be measured.
inline constexpr Point FallbackViewportCentre{200, 200};

// A component: its size in a 32 px box, then its name. A click places an instance at the middle
// of the canvas.
class ComponentButton : public QAbstractButton {
    Q_OBJECT
public:
    ComponentButton(EditorContext context, std::string id, const ViewportCentre& centre,
                    QWidget* parent);
    const std::string& id() const { return id_; }
    void present(const Component& component);

    QLabel* sizeBox() const { return size_; }
    QLabel* nameLabel() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    EditorContext context_;
    std::string id_;
    const ViewportCentre& centre_;
    QLabel* size_;
    QLabel* name_;
};

// The text of a component's size box: rounded width, "×", rounded height.
QString componentSizeText(double width, double height);

} // namespace quorvia::ui
