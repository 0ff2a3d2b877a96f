// SPDX-License-Identifier: MIT
// The controls of the properties panel. Each shows a stored value it is given and reports the
// user's edits; the panel decides what is written.
#pragma once

#include "editor/ui/leading_number.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QSlider;

namespace quorvia::ui {

// A one-line field for a number. Every edit of its text is parsed at once (see
// parseLeadingNumber), kept within the range and reported; text that does not begin with a
// number is replaced by the stored value again, selected, so the next key types over it. Text
// still on its way to a number (empty, "-", ".") is left as it is and reports nothing. While
// the user types, text that means the stored value is left as typed ("12px", "1."), so the caret
// never jumps; leaving the field shows the stored value.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(NumberKind kind = NumberKind::Decimal, QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    // Shown values are rounded to whole numbers (and typed ones compared so).
    void setRounded(bool rounded) { rounded_ = rounded; }
    // The stored value; none shows an empty field.
    void showValue(std::optional<double> value);

    // Called with each edit's finite, in-range number.
    std::function<void(double)> onEdited;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void edited(const QString& text);
    std::optional<double> parsedText(const QString& text) const;
    std::optional<double> typedValue(const QString& text) const;
    QString shownText() const;

    NumberKind kind_;
    double minimum_;
    double maximum_;
    bool rounded_ = false;
    std::optional<double> value_;
};

// A one-line field in the monospace face holding a colour as any text; every edit is reported
// unchanged.
class ColorTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ColorTextField(QWidget* parent = nullptr);
    void showText(const QString& text);

    std::function<void(const QString&)> onEdited;
};

// Sets a field's text, keeping the caret where it was when the user is typing in it.
void replaceFieldText(QLineEdit& field, const QString& text);

// A square of the colour that opens the colour chooser. While the stored colour is not a "#"
// colour it shows the fallback. Each colour picked is reported as "#rrggbb" in lower case;
// cancelling the chooser reports the colour it opened with again, when anything was picked.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(QColor fallback, QWidget* parent = nullptr);

    void showColor(const QString& stored);
    QColor shownColor() const { return shown_; }
    // The open chooser, if any.
    QColorDialog* chooser() const { return chooser_; }
    QSize sizeHint() const override;

    std::function<void(const QString&)> onPicked;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openChooser();

    QColor fallback_;
    QColor shown_;
    QPointer<QColorDialog> chooser_;
};

// The colour as the swatch writes it: "#" and six lower-case hex digits.
QString swatchColorText(const QColor& color);

// A slider with its value beside it in a 36 px box ("42%" for a percentage). Only the user's
// moves are reported.
class ValueSlider : public QWidget {
    Q_OBJECT
public:
    ValueSlider(int minimum, int maximum, QString suffix, QWidget* parent = nullptr);

    void showValue(int value);
    QSlider* slider() const { return slider_; }
    QLabel* valueBox() const { return box_; }

    std::function<void(int)> onMoved;

private:
    QSlider* slider_;
    QLabel* box_;
    QString suffix_;
};

// A list of fixed choices, each with the value it stands for. Only the user's choices are
// reported.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    using Choice = std::pair<QString, QString>; // shown label, value
    explicit DropDown(std::vector<Choice> choices = {}, QWidget* parent = nullptr);

    // Replaces the choices when they differ from the ones shown.
    void setChoices(std::vector<Choice> choices);
    // Shows the choice of this value (the first when none has it).
    void showValue(const QString& value);

    std::function<void(const QString&)> onChosen;

private:
    std::vector<Choice> choices_;
};

// A bordered button with a label, 28 px high.
QPushButton* makeTextButton(const QString& label, QWidget* parent);

// A property row: the label in the 72 px column, the control filling the rest.
class PropertyRow : public QWidget {
    Q_OBJECT
public:
    PropertyRow(const QString& label, QWidget* control, QWidget* parent = nullptr);
    QString label() const;
    QWidget* control() const { return control_; }

private:
    QLabel* label_;
    QWidget* control_;
};

// Two or more controls side by side in one row's control column.
QWidget* sideBySide(std::initializer_list<std::pair<QWidget*, int>> controls, QWidget* parent);

// A section heading: 10 px semibold, upper case, letter-spaced.
QLabel* makeSectionHeading(const QString& text, QWidget* parent);

// The 1 px line between sections, 8 px clear above and below.
QWidget* makeSectionHairline(QWidget* parent);

} // namespace quorvia::ui
