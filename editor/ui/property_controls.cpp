// SPDX-License-Identifier: MIT
#include "editor/ui/property_controls.h"

#include "base/number_format.h"
#include "editor/render/paint_style.h"
#include "editor/ui/theme.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvia::ui {
namespace {

// Shared sizes in pixels: row height, width of the label column, and width of a slider's value
// box.
constexpr int ControlHeight = 28;
constexpr int LabelColumn = 72;
constexpr int ValueBoxWidth = 36;

// Half away from zero would turn -2.5 into -3; shown values round half up, as they always have.
double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

QString numberText(double value) {
    return QString::fromStdString(formatNumber(value));
}

// Text on its way to a number: empty, a sign, a point. Kept while typed, so a negative or a
// fraction can be typed from scratch; it writes nothing.
bool isNumberStart(const QString& text, NumberKind kind) {
    QStringView rest = QStringView(text).trimmed();
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+')))
        rest = rest.mid(1);
    return rest.isEmpty() || (kind == NumberKind::Decimal && rest == QLatin1String("."));
}

} // namespace

// Equal text is left alone, so the caret is not disturbed. setText puts the caret at the end;
// while focused, the old position is restored, capped at the new length (caret 4 with new text
// "12" lands at 2).
void replaceFieldText(QLineEdit& field, const QString& text) {
    if (field.text() == text)
        return;
    const int caret = field.cursorPosition();
    const bool typing = field.hasFocus();
    field.setText(text);
    if (typing)
        field.setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

// The range starts unbounded in both directions. textEdited fires only for the user's edits, never
// for setText, so values shown by showValue are not reported back.
NumberField::NumberField(NumberKind kind, QWidget* parent)
    : QLineEdit(parent), kind_(kind), minimum_(-std::numeric_limits<double>::infinity()),
      maximum_(std::numeric_limits<double>::infinity()) {
    setObjectName(QStringLiteral("numberField"));
    setFixedHeight(ControlHeight);
    connect(this, &QLineEdit::textEdited, this, &NumberField::edited);
}

// The new range is applied from the next edit on; the text shown now is not reformatted.
// std::clamp in typedValue needs minimum not above maximum.
void NumberField::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

// The text goes to parseLeadingNumber as UTF-8 bytes, parsed according to this field's number
// kind.
std::optional<double> NumberField::parsedText(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    return parseLeadingNumber(std::string_view(utf8.constData(), utf8.size()), kind_);
}

// With the range 0 to 100, "250" yields 100. With the default infinite bounds, an overflowing
// value stays infinite after clamping and is refused below.
std::optional<double> NumberField::typedValue(const QString& text) const {
    auto value = parsedText(text);
    if (!value)
        return std::nullopt;
    // NaN cannot come from digits; clamping turns an overflow into the nearest bound.
    *value = std::clamp(*value, minimum_, maximum_);
    if (!std::isfinite(*value))
        return std::nullopt;
    return value;
}

// An absent value shows as empty text; a rounding field shows the rounded value, so 12.5 shows as
// "13".
QString NumberField::shownText() const {
    if (!value_)
        return {};
    return numberText(rounded_ ? roundHalfUp(*value_) : *value_);
}

// The value is stored before any early return, so a later focus-out or a refused edit shows it.
// Example: stored 12 and typed "12px", which parses to 12, stays as typed; with a range up to 100,
// typed "250" against stored 100 differs and is replaced. Without focus the stored text is always
// put back.
void NumberField::showValue(std::optional<double> value) {
    value_ = value;
    if (hasFocus() && isNumberStart(text(), kind_))
        return;
    if (hasFocus() && value) {
        // What the user is typing already says this value: leave it as typed. A number beyond
        // the range was not taken as typed, so it gives way to the stored one.
        if (const auto typed = parsedText(text())) {
            const double shown = rounded_ ? roundHalfUp(*value) : *value;
            if ((rounded_ ? roundHalfUp(*typed) : *typed) == shown)
                return;
        }
    }
    replaceFieldText(*this, shownText());
}

// An edit that cannot be read puts the stored text back and selects it all, so the next key types
// over it. setText does not emit textEdited, so this does not call back into itself.
void NumberField::edited(const QString& text) {
    if (isNumberStart(text, kind_))
        return;
    const auto value = typedValue(text);
    if (!value) {
        setText(shownText());
        selectAll();
        return;
    }
    if (onEdited)
        onEdited(*value);
}

// Leaving the field replaces text kept while typing, such as "12px" or "1.", with the stored
// value's text.
void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    replaceFieldText(*this, shownText());
}

// Only the user's edits reach onEdited, because textEdited is not emitted by showText.
ColorTextField::ColorTextField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("colorTextField"));
    setFixedHeight(ControlHeight);
    setFont(theme::monoFont(theme::BaseFontPx));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onEdited)
            onEdited(text);
    });
}

void ColorTextField::showText(const QString& text) {
    replaceFieldText(*this, text);
}

// HexRgb leaves out the alpha, so a translucent colour is written as its opaque RGB.
QString swatchColorText(const QColor& color) {
    return color.name(QColor::HexRgb).toLower();
}

ColorSwatch::ColorSwatch(QColor fallback, QWidget* parent)
    : QAbstractButton(parent), fallback_(fallback), shown_(fallback) {
    setObjectName(QStringLiteral("colorSwatch"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(ControlHeight);
    setMinimumWidth(ControlHeight);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorSwatch::openChooser);
}

QSize ColorSwatch::sizeHint() const {
    return {ControlHeight, ControlHeight};
}

// Text without a leading "#" shows the fallback colour. The swatch repaints only when the shown
// colour actually changes.
void ColorSwatch::showColor(const QString& stored) {
    QColor colour = fallback_;
    if (stored.startsWith(QLatin1Char('#'))) {
        const QByteArray utf8 = stored.toUtf8();
        // A "#" text that names no colour shows black, as a colour input would.
        colour = parseColour(std::string_view(utf8.constData(), utf8.size()))
                     .value_or(QColor(Qt::black));
    }
    if (colour == shown_)
        return;
    shown_ = colour;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1 px border on pixel centres, so antialiasing keeps it
    // sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Translucent colours over a light checker, so their alpha can be seen.
    if (shown_.alpha() < 255) {
        painter.setBrush(QColor(0xCC, 0xCC, 0xCC));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 4, 4);
    }
    painter.setBrush(shown_);
    painter.setPen(QPen(theme::Hairline, 1));
    painter.drawRoundedRect(box, 4, 4);
}

// Only one chooser per swatch: a second click brings the open one forward. The QPointer becomes
// null once the dialog deletes itself on close, which allows a new one to open. The flag is shared
// between both handlers and outlives this call; every colour change is reported at once, and a
// cancel restores the colour the chooser opened with only if something was reported. open()
// returns without waiting for the dialog.
void ColorSwatch::openChooser() {
    if (chooser_) {
        chooser_->raise();
        chooser_->activateWindow();
        return;
    }
    auto* chooser = new QColorDialog(shown_, window());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowTitle(tr("Colour"));
    chooser_ = chooser;
    const QColor opened = shown_;
    auto picked = std::make_shared<bool>(false);
    connect(chooser, &QColorDialog::currentColorChanged, this, [this, picked](const QColor& c) {
        *picked = true;
        if (onPicked)
            onPicked(swatchColorText(c));
    });
    connect(chooser, &QDialog::rejected, this, [this, picked, opened] {
        if (*picked && onPicked)
            onPicked(swatchColorText(opened));
    });
    chooser->open();
}

// The slider's own valueChanged handler updates the box and reports the move; the closing
// showValue(minimum) fills the box without reporting anything.
ValueSlider::ValueSlider(int minimum, int maximum, QString suffix, QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal, this)), box_(new QLabel(this)),
      suffix_(std::move(suffix)) {
    setFixedHeight(ControlHeight);
    slider_->setObjectName(QStringLiteral("propertySlider"));
    slider_->setRange(minimum, maximum);
    slider_->setSingleStep(1);
    slider_->setPageStep(10);
    // Arrow keys stay with the editor's shortcuts (they nudge the selection).
    slider_->setFocusPolicy(Qt::NoFocus);
    slider_->setCursor(Qt::PointingHandCursor);
    box_->setObjectName(QStringLiteral("sliderValue"));
    box_->setFixedWidth(ValueBoxWidth);
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(slider_, 1);
    layout->addWidget(box_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        box_->setText(QString::number(value) + suffix_);
        if (onMoved)
            onMoved(value);
    });
    showValue(minimum);
}

// Signals are blocked, so showing a value never calls onMoved. The box reads back the slider's
// value, so an out-of-range value shows as clamped: with the range 0 to 100, showValue(150) shows
// "100%".
void ValueSlider::showValue(int value) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(value);
    box_->setText(QString::number(slider_->value()) + suffix_);
}

// activated fires only for a user's choice, not for setCurrentIndex; the index is checked against
// the stored choices before it is used.
DropDown::DropDown(std::vector<Choice> choices, QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("propertyDropDown"));
    setFixedHeight(ControlHeight);
    setCursor(Qt::PointingHandCursor);
    setChoices(std::move(choices));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (onChosen && index >= 0 && index < static_cast<int>(choices_.size()))
            onChosen(choices_[index].second);
    });
}

// An equal list returns early and keeps the current choice. Otherwise the current value is saved
// before clearing and chosen again by value, with signals blocked; if the new list lacks it, the
// first choice is shown.
void DropDown::setChoices(std::vector<Choice> choices) {
    if (choices == choices_)
        return;
    const QSignalBlocker quiet(this);
    const QString shown = currentIndex() >= 0 ? choices_[currentIndex()].second : QString();
    choices_ = std::move(choices);
    clear();
    for (const auto& [label, value] : choices_)
        addItem(label);
    showValue(shown);
}

// The first match wins, and index 0 is used when nothing matches. setCurrentIndex is called only
// when the index differs, and with signals blocked.
void DropDown::showValue(const QString& value) {
    int index = 0;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].second == value) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index == currentIndex())
        return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

// The button takes no keyboard focus.
QPushButton* makeTextButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("propertyButton"));
    button->setFixedHeight(ControlHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The row reparents the control and gives it the label as its accessible name.
PropertyRow::PropertyRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), control_(control) {
    setObjectName(QStringLiteral("propertyRow"));
    label_->setObjectName(QStringLiteral("propertyLabel"));
    label_->setFixedWidth(LabelColumn);
    control->setParent(this);
    control->setAccessibleName(label);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(label_);
    layout->addWidget(control, 1);
}

QString PropertyRow::label() const {
    return label_->text();
}

// Each control's number is its layout stretch factor: with {a, 1} and {b, 2}, b gets twice as much
// of the spare width as a.
QWidget* sideBySide(std::initializer_list<std::pair<QWidget*, int>> controls, QWidget* parent) {
    auto* pair = new QWidget(parent);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const auto& [control, stretch] : controls)
        layout->addWidget(control, stretch);
    return pair;
}

QLabel* makeSectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("sectionHeading"));
    QFont font = theme::uiFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    font.setCapitalization(QFont::AllUppercase);
    heading->setFont(font);
    heading->setContentsMargins(12, 4, 12, 2);
    return heading;
}

// The 8 px top and bottom margins of the wrapper make the gap; the inner line needs a styled
// background so a style sheet can colour it.
QWidget* makeSectionHairline(QWidget* parent) {
    auto* space = new QWidget(parent);
    space->setObjectName(QStringLiteral("sectionGap"));
    auto* layout = new QVBoxLayout(space);
    layout->setContentsMargins(0, 8, 0, 8);
    auto* line = new QWidget(space);
    line->setObjectName(QStringLiteral("sectionHairline"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    layout->addWidget(line);
    return space;
}

} // namespace quorvia::ui
