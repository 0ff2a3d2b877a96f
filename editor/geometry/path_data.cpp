// SPDX-License-Identifier: MIT
#include "editor/geometry/path_data.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace quorvia {
namespace {

// The blanks skipped between tokens; a vertical tab is not among them.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the data from the front; every read skips the separators after what it took.
class Reader {
public:
    // Skipping leading blanks here makes atEnd true for blank data and lets parsePathData peek
    // straight at the first command.
    explicit Reader(std::string_view data) : data_(data) { skipSpaces(); }

    bool atEnd() const { return pos_ >= data_.size(); }
    // Past the end this gives '\0', which is no digit, sign, flag or command, so callers may peek
    // without checking atEnd.
    char peek() const { return atEnd() ? '\0' : data_[pos_]; }
    // Decides whether the next token repeats the current command; a sign counts, so "M0 0-1-1"
    // reads a move and then an implicit line to (-1, -1).
    bool atNumber() const {
        const char c = peek();
        return isDigit(c) || c == '.' || c == '-' || c == '+';
    }
    // A comma must be followed by another argument, never by a command or the end.
    bool danglingComma() const { return comma_; }

    // Takes one character without checking it. Callers reach this only when the token is not a
    // number, and argumentCount rejects anything that is not a command, so "M,0 0" fails on the
    // comma.
    char command() {
        const char c = data_[pos_++];
        skipSpaces();
        return c;
    }

    // Scans the longest run of sign, digits, fraction and exponent, then converts only that span.
    // A second dot ends the number, so "0.5.5" reads 0.5 and then .5.
    std::optional<double> number() {
        const std::size_t begin = pos_;
        if (peek() == '+' || peek() == '-')
            ++pos_;
        const std::size_t digitsBegin = pos_;
        while (isDigit(peek()))
            ++pos_;
        // A digit on either side of the dot is enough: "5." and ".5" are numbers, while a lone "."
        // or "-" is none.
        bool digits = pos_ > digitsBegin;
        if (peek() == '.') {
            ++pos_;
            const std::size_t fraction = pos_;
            while (isDigit(peek()))
                ++pos_;
            digits = digits || pos_ > fraction;
        }
        if (!digits)
            return std::nullopt;
        if (peek() == 'e' || peek() == 'E') {
            // This looks ahead without moving pos_, so in "1e" or "2e+" the number stops before
            // the e.
            std::size_t exponent = pos_ + 1;
            if (exponent < data_.size() && (data_[exponent] == '+' || data_[exponent] == '-'))
                ++exponent;
            // An "e" without digits is not part of the number.
            if (exponent < data_.size() && isDigit(data_[exponent])) {
                pos_ = exponent;
                while (isDigit(peek()))
                    ++pos_;
            }
        }
        // from_chars takes no leading plus.
        const std::size_t from = data_[begin] == '+' ? begin + 1 : begin;
        double value = 0;
        const auto [end, error] = std::from_chars(data_.data() + from, data_.data() + pos_, value);
        // A value out of range fails here, so "1e999" rejects the whole path instead of drawing at
        // infinity.
        if (error != std::errc() || end != data_.data() + pos_ || !std::isfinite(value))
            return std::nullopt;
        // Records whether a comma followed this value; parsePathData checks that before each
        // command and at the end.
        skipSeparator();
        return value;
    }

    // Arc flags are one character and may run into what follows ("a1 1 0 011 1").
    std::optional<double> flag() {
        const char c = peek();
        if (c != '0' && c != '1')
            return std::nullopt;
        ++pos_;
        skipSeparator();
        // A flag is returned as a number so it can share the argument array with the other values.
        return c == '1' ? 1.0 : 0.0;
    }

private:
    void skipSpaces() {
        while (!atEnd() && isSpace(data_[pos_]))
            ++pos_;
    }
    // Allows at most one comma, with blanks on either side. In "1, ,2" the second comma is left in
    // place, and the next read then fails.
    void skipSeparator() {
        skipSpaces();
        comma_ = peek() == ',';
        if (comma_) {
            ++pos_;
            skipSpaces();
        }
    }

    // A view only: the caller's text must outlive the reader.
    std::string_view data_;
    std::size_t pos_ = 0;
    bool comma_ = false;
};

// Takes the upper-case letter. -1 marks any other character. No count exceeds 7, the size of the
// argument array.
int argumentCount(char command) {
    switch (command) {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'C':
        return 6;
    case 'S':
    case 'Q':
        return 4;
    case 'A':
        return 7;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

// The point on the far side of `about`: control (1, 2) about (3, 3) gives (5, 4).
Point reflect(Point control, Point about) {
    return {2 * about.x - control.x, 2 * about.y - control.y};
}

// Leaves the control, centre and arc fields at their defaults; each caller sets what its kind
// uses.
PathSegment segmentTo(PathSegment::Kind kind, Point end) {
    PathSegment segment;
    segment.kind = kind;
    segment.end = end;
    return segment;
}
PathSegment lineTo(Point end) {
    return segmentTo(PathSegment::Kind::Line, end);
}
PathSegment cubicTo(Point control1, Point control2, Point end) {
    PathSegment segment = segmentTo(PathSegment::Kind::Cubic, end);
    segment.control1 = control1;
    segment.control2 = control2;
    return segment;
}

// Endpoint arc to centre form; a line when the radii leave no ellipse to follow.
PathSegment arcTo(Point from, double rx, double ry, double degrees, bool largeArc, bool sweep,
                  Point to) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0)
        return lineTo(to);
    const double phi = degrees * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // The start point taken relative to the chord's midpoint and turned by -phi into the ellipse's
    // own axes.
    const double hx = (from.x - to.x) / 2;
    const double hy = (from.y - to.y) / 2;
    const double x1 = cosPhi * hx + sinPhi * hy;
    const double y1 = -sinPhi * hx + cosPhi * hy;
    // Radii too small to join the ends grow just enough to do so.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    // The max clamps a slightly negative value left by rounding after the radii grow. When the
    // ends coincide the denominator is 0, the centre comes out NaN, and the finite check below
    // makes a line.
    double coefficient = std::sqrt(std::max(0.0, (rx2 * ry2 - denominator) / denominator));
    // Of the two centres that fit the ends, equal flags take the one from the negative root.
    if (largeArc == sweep)
        coefficient = -coefficient;
    const double cx1 = coefficient * rx * y1 / ry;
    const double cy1 = -coefficient * ry * x1 / rx;
    PathSegment arc = segmentTo(PathSegment::Kind::Arc, to);
    arc.centre = {cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2,
                  sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2};
    arc.radiusX = rx;
    arc.radiusY = ry;
    arc.rotation = phi;
    // These are angles of the ellipse's parameter (after dividing by the radii), which is what
    // arcPoint takes. For the half circle above: start π, end 0.
    arc.startAngle = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double endAngle = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    // The sweep flag fixes the sign. In the half circle the raw -π stays as it is with sweep 0 and
    // becomes +π with sweep 1.
    double sweepAngle = endAngle - arc.startAngle;
    if (!sweep && sweepAngle > 0)
        sweepAngle -= 2 * std::numbers::pi;
    else if (sweep && sweepAngle < 0)
        sweepAngle += 2 * std::numbers::pi;
    arc.sweepAngle = sweepAngle;
    const bool finite = std::isfinite(arc.centre.x) && std::isfinite(arc.centre.y) &&
                        std::isfinite(rx) && std::isfinite(ry) && std::isfinite(sweepAngle) &&
                        std::isfinite(arc.startAngle);
    return finite ? arc : lineTo(to);
}

} // namespace

// Places the unrotated ellipse point (rx cos, ry sin) on the rotated axes, then moves it to the
// centre.
Point arcPoint(const PathSegment& arc, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double cosPhi = std::cos(arc.rotation);
    const double sinPhi = std::sin(arc.rotation);
    return {arc.centre.x + arc.radiusX * cosPhi * c - arc.radiusY * sinPhi * s,
            arc.centre.y + arc.radiusX * sinPhi * c + arc.radiusY * cosPhi * s};
}

std::optional<std::vector<PathSegment>> parsePathData(std::string_view data) {
    Reader reader(data);
    std::vector<PathSegment> segments;
    if (reader.atEnd())
        return segments;
    if (reader.peek() != 'M' && reader.peek() != 'm')
        return std::nullopt;

    Point current;
    Point subpathStart;
    // The control point S and T mirror: the last one of the previous cubic or quadratic.
    std::optional<Point> lastCubicControl;
    std::optional<Point> lastQuadControl;
    // The first token is always a move, so this value is replaced before use.
    char command = 0;
    while (!reader.atEnd()) {
        // A letter changes the command. A number repeats the current one, and a repeated move
        // continues as lines.
        if (!reader.atNumber()) {
            if (reader.danglingComma())
                return std::nullopt;
            command = reader.command();
        } else if (command == 'M') {
            command = 'L'; // further pairs after a move are lines
        } else if (command == 'm') {
            command = 'l';
        } else if (command == 'Z' || command == 'z') {
            return std::nullopt; // a close takes no numbers
        }
        // Lower-case letters are relative; for example 'c' becomes 'C' with relative set.
        const bool relative = command >= 'a' && command <= 'z';
        const char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        const int count = argumentCount(upper);
        if (count < 0)
            return std::nullopt;

        // Zero-filled and sized for the longest argument list, the arc's seven.
        std::array<double, 7> args{};
        for (int i = 0; i < count; ++i) {
            // An arc's fourth and fifth arguments are its large-arc and sweep flags.
            const bool isFlag = upper == 'A' && (i == 3 || i == 4);
            const auto value = isFlag ? reader.flag() : reader.number();
            if (!value)
                return std::nullopt;
            args[i] = *value;
        }
        // at(i) reads arguments i and i+1 as a point, offset by the current point when the command
        // is relative.
        const Point base = relative ? current : Point{};
        auto at = [&](int i) { return Point{base.x + args[i], base.y + args[i + 1]}; };

        std::optional<Point> cubicControl;
        std::optional<Point> quadControl;
        PathSegment segment;
        switch (upper) {
        case 'M':
            segment = segmentTo(PathSegment::Kind::Move, at(0));
            // A later close returns here.
            subpathStart = segment.end;
            break;
        case 'L':
            segment = lineTo(at(0));
            break;
        case 'H':
            segment = lineTo({base.x + args[0], current.y});
            break;
        case 'V':
            segment = lineTo({current.x, base.y + args[0]});
            break;
        case 'C':
            segment = cubicTo(at(0), at(2), at(4));
            break;
        case 'S':
            // Without a cubic just before, the first control is the current point itself.
            segment = cubicTo(lastCubicControl ? reflect(*lastCubicControl, current) : current,
                              at(0), at(2));
            break;
        case 'Q':
        case 'T': {
            const Point control = upper == 'Q'      ? at(0)
                                  : lastQuadControl ? reflect(*lastQuadControl, current)
                                                    : current;
            const Point end = upper == 'Q' ? at(2) : at(0);
            // The quadratic's own control is kept, not the cubic's controls, so a following T
            // mirrors the right point.
            quadControl = control;
            // The same curve as a cubic: controls two thirds of the way to the quadratic's.
            segment = cubicTo(
                {current.x + 2.0 / 3 * (control.x - current.x),
                 current.y + 2.0 / 3 * (control.y - current.y)},
                {end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)},
                end);
            break;
        }
        case 'A':
            // Radii and rotation are used as given; only the end point is offset when the command
            // is relative.
            segment = arcTo(current, args[0], args[1], args[2], args[3] != 0, args[4] != 0, at(5));
            break;
        case 'Z':
            // The close ends at the subpath's start, so the current point returns there for any
            // relative command that follows.
            segment = segmentTo(PathSegment::Kind::Close, subpathStart);
            break;
        }
        if (upper == 'C' || upper == 'S')
            cubicControl = segment.control2;
        // Both controls were reset at the top of this step, so any other command clears them:
        // after C then L, an S starts from the current point.
        lastCubicControl = cubicControl;
        lastQuadControl = quadControl;
        // An arc to its own start draws nothing.
        if (upper != 'A' || segment.end != current)
            segments.push_back(segment);
        current = segment.end;
        if (!std::isfinite(current.x) || !std::isfinite(current.y))
            return std::nullopt; // relative steps can still add up past the largest number
    }
    // A comma before the end of the data also fails.
    if (reader.danglingComma())
        return std::nullopt;
    return segments;
}

} // namespace quorvia
