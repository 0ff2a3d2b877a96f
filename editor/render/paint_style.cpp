// SPDX-License-Identifier: MIT
#include "editor/render/paint_style.h"

#include <QLinearGradient>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace quorvia {
namespace {

constexpr std::string_view kSpaces = " \t\n\r\f";

// Returns an empty view for empty or all-whitespace text; otherwise the span from the first to the
// last non-space character, so "  red " gives "red".
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kSpaces);
    return text.substr(first, last - first + 1);
}

// Folds only ASCII 'A'..'Z' to lower case by adding 32, and compares other bytes unchanged. The
// size test comes first so std::equal never reads past the end of b.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// Returns -1 for any non-hex character; parseHex treats that as failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes the digits after '#'. Text longer than 8 digits is rejected before anything is written, so
// the array stays in bounds. Every digit must be hex.
std::optional<QColor> parseHex(std::string_view digits) {
    std::array<int, 8> v{};
    if (digits.size() > v.size())
        return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); ++i)
        if ((v[i] = hexDigit(digits[i])) < 0)
            return std::nullopt;
    // Only lengths 3, 4, 6 and 8 are colours; 0, 1, 2, 5 and 7 give none. Alpha comes last, as in
    // "#RRGGBBAA".
    switch (digits.size()) {
    case 3:
        // A short digit stands for itself repeated, so multiplying by 17 doubles it: 'a' is 10,
        // and 10 * 17 = 170 = 0xaa.
        return QColor(v[0] * 17, v[1] * 17, v[2] * 17);
    case 4:
        return QColor(v[0] * 17, v[1] * 17, v[2] * 17, v[3] * 17);
    case 6:
        return QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    case 8:
        return QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5], v[6] * 16 + v[7]);
    default:
        return std::nullopt;
    }
}

// One argument of a colour function: a number, optionally followed by "%" or an angle unit.
struct Argument {
    double value = 0;
    // Whatever follows the number, as a view into the argument text, so "1.5turn" gives 1.5 and
    // "turn". It is empty when the number ends the text.
    std::string_view unit;
};

std::optional<Argument> parseArgument(std::string_view text) {
    // from_chars does not accept a leading '+', so one is dropped here. A second '+' still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    Argument arg;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), arg.value);
    // Empty text fails to parse. "inf" and "nan" do parse, so the finiteness test is what rejects
    // them.
    if (error != std::errc() || !std::isfinite(arg.value))
        return std::nullopt;
    arg.unit = text.substr(static_cast<std::size_t>(end - text.data()));
    return arg;
}

// The arguments of "name(a, b, c[, d])" or "name(a b c[ / d])".
std::optional<std::vector<Argument>> functionArguments(std::string_view body) {
    std::vector<Argument> args;
    // The separator style is chosen once for the whole body: any comma makes it comma-separated;
    // otherwise arguments are split by whitespace, and '/' may introduce the alpha.
    const bool commas = body.find(',') != std::string_view::npos;
    std::size_t slashAt = 0;
    std::size_t pos = 0;
    while (pos < body.size()) {
        pos = body.find_first_not_of(kSpaces, pos);
        if (pos == std::string_view::npos)
            break;
        if (!commas && body[pos] == '/') {
            // A slash is allowed once, and only after exactly three arguments, so slashAt is
            // either 0 (no slash) or 3.
            if (slashAt || args.size() != 3)
                return std::nullopt;
            slashAt = args.size();
            ++pos;
            continue;
        }
        // In whitespace mode '/' also ends an argument, so "30/0.5" splits into "30" and the
        // slash.
        const std::string_view stops = commas ? std::string_view(",") : std::string_view(" \t\n/");
        auto end = body.find_first_of(stops, pos);
        if (end == std::string_view::npos)
            end = body.size();
        // An empty argument between two commas, as in "1,,2", reaches here as empty text, and
        // parseArgument rejects it.
        const auto arg = parseArgument(trimmed(body.substr(pos, end - pos)));
        if (!arg)
            return std::nullopt;
        args.push_back(*arg);
        pos = end;
        if (commas && pos < body.size()) {
            ++pos; // the comma
            // Without this check, a comma followed only by whitespace would end the loop without
            // an error.
            if (trimmed(body.substr(pos)).empty())
                return std::nullopt; // a trailing comma
        }
    }
    // Four arguments are accepted with or without a slash, but a slash must be followed by a
    // fourth argument, so "10 20 30 /" fails.
    if ((args.size() != 3 && args.size() != 4) || (slashAt && args.size() != 4))
        return std::nullopt;
    return args;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Three arguments mean fully opaque. A fourth argument such as "50%" gives 0.5, and a bare "2" is
// clamped to 1. Any other unit makes the whole colour fail.
std::optional<double> alphaOf(const std::vector<Argument>& args) {
    if (args.size() < 4)
        return 1.0;
    const Argument& a = args[3];
    if (a.unit == "%")
        return clamp01(a.value / 100);
    if (a.unit.empty())
        return clamp01(a.value);
    return std::nullopt;
}

// functionArguments guarantees at least three arguments. Each channel may be a percentage or a
// bare number on its own, so "rgb(100%, 0, 300)" gives 255, 0, 255.
std::optional<QColor> parseRgb(const std::vector<Argument>& args) {
    std::array<double, 3> channel{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (args[i].unit == "%")
            channel[i] = clamp01(args[i].value / 100) * 255;
        else if (args[i].unit.empty())
            channel[i] = std::clamp(args[i].value, 0.0, 255.0);
        else
            return std::nullopt;
    }
    const auto alpha = alphaOf(args);
    if (!alpha)
        return std::nullopt;
    QColor colour;
    // Passing fractions keeps channel values that are not whole numbers instead of truncating them
    // to integers.
    colour.setRgbF(static_cast<float>(channel[0] / 255), static_cast<float>(channel[1] / 255),
                   static_cast<float>(channel[2] / 255), static_cast<float>(*alpha));
    return colour;
}

std::optional<QColor> parseHsl(const std::vector<Argument>& args) {
    // A hue in rad, turn or grad is converted to degrees; 400grad times 0.9 is 360 degrees. A bare
    // number or "deg" is used as it is.
    double hue = args[0].value;
    if (args[0].unit == "rad")
        hue *= 180 / std::numbers::pi;
    else if (args[0].unit == "turn")
        hue *= 360;
    else if (args[0].unit == "grad")
        hue *= 0.9;
    else if (!args[0].unit.empty() && args[0].unit != "deg")
        return std::nullopt;
    // Saturation and lightness must both be percentages; bare numbers are rejected.
    if (args[1].unit != "%" || args[2].unit != "%")
        return std::nullopt;
    const auto alpha = alphaOf(args);
    if (!alpha)
        return std::nullopt;
    // fmod keeps the sign of its input, so -90 becomes -90 and then 270, while 720 becomes 0. The
    // hue fraction passed below therefore stays within [0, 1).
    hue = std::fmod(hue, 360);
    if (hue < 0)
        hue += 360;
    QColor colour;
    colour.setHslF(static_cast<float>(hue / 360), static_cast<float>(clamp01(args[1].value / 100)),
                   static_cast<float>(clamp01(args[2].value / 100)), static_cast<float>(*alpha));
    return colour;
}

std::optional<QColor> parseUncached(std::string_view text) {
    const auto open = text.find('(');
    if (open != std::string_view::npos) {
        // parseColour has already trimmed the text and ruled out empty text. The last character
        // must close the function.
        if (text.back() != ')')
            return std::nullopt;
        const std::string_view name = trimmed(text.substr(0, open));
        // The body lies between the first '(' and the final ')': for "rgb(1,2,3)" open is 3, and
        // 10 - 3 - 2 gives the 5 characters "1,2,3". Since the last character is ')', the length
        // can never be negative.
        const auto args = functionArguments(text.substr(open + 1, text.size() - open - 2));
        if (!args)
            return std::nullopt;
        if (equalsIgnoringCase(name, "rgb") || equalsIgnoringCase(name, "rgba"))
            return parseRgb(*args);
        if (equalsIgnoringCase(name, "hsl") || equalsIgnoringCase(name, "hsla"))
            return parseHsl(*args);
        return std::nullopt;
    }
    // Only plain words go to Qt's colour names: it would also read "#AARRGGBB" and other forms
    // that mean something else in a document.
    if (!std::ranges::all_of(
            text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return std::nullopt;
    const QColor colour =
        QColor::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

// Functional and named colours are parsed once per distinct text; a scene repeats few of them.
class ColourCache {
public:
    // The lock is needed because one cache serves every thread. Lookup by string_view avoids
    // building a std::string. Failed parses are stored as empty optionals, so bad text is also
    // parsed only once.
    std::optional<QColor> get(std::string_view text) {
        std::lock_guard lock(mutex_);
        if (auto it = parsed_.find(text); it != parsed_.end())
            return it->second;
        const auto colour = parseUncached(text);
        // Bounded so that a document of endless distinct strings cannot grow it without end.
        if (parsed_.size() >= kMaxEntries)
            parsed_.clear();
        parsed_.emplace(std::string(text), colour);
        return colour;
    }

private:
    static constexpr std::size_t kMaxEntries = 4096;
    // is_transparent, together with std::equal_to<>, lets find() take a string_view. Both key
    // kinds hash through std::hash<std::string_view>, so lookups and stored keys agree.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::mutex mutex_;
    std::unordered_map<std::string, std::optional<QColor>, Hash, std::equal_to<>> parsed_;
};

ColourCache& colourCache() {
    // A function-local static is built on first use, and the language makes that initialisation
    // happen once even across threads.
    static ColourCache cache;
    return cache;
}

// Maps CSS generic family keywords to Qt style hints, treating "system-ui" as sans-serif. Every
// other name gives AnyStyle.
QFont::StyleHint genericHint(std::string_view family) {
    if (equalsIgnoringCase(family, "serif"))
        return QFont::Serif;
    if (equalsIgnoringCase(family, "monospace"))
        return QFont::Monospace;
    if (equalsIgnoringCase(family, "cursive"))
        return QFont::Cursive;
    if (equalsIgnoringCase(family, "fantasy"))
        return QFont::Fantasy;
    if (equalsIgnoringCase(family, "sans-serif") || equalsIgnoringCase(family, "system-ui"))
        return QFont::SansSerif;
    return QFont::AnyStyle;
}

// Font pixel sizes are whole numbers; larger ones are drawn scaled, since huge faces gain
// nothing and cost glyph memory.
constexpr int kMaxFacePixels = 2048;
// A page rarely uses more than a few dozen faces; this bounds what a hostile one can pile up.
constexpr std::size_t kMaxCachedFaces = 512;

} // namespace

std::optional<QColor> parseColour(std::string_view text) {
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    // Hex text skips the cache and its lock; only functional and named colours are cached.
    if (text.front() == '#')
        return parseHex(text.substr(1));
    return colourCache().get(text);
}

std::optional<QBrush> fillBrush(const Node& node, const Bounds& box) {
    // A gradient takes precedence over fill. An unusable gradient returns none without falling
    // back to the solid fill.
    if (const auto& gradient = node.fillGradient) {
        const auto start = parseColour(gradient->start);
        const auto end = parseColour(gradient->end);
        const double radians = gradient->angle * std::numbers::pi / 180;
        // The gradient line runs through the box centre with a half-length of half the larger
        // side. For a 200 by 100 box at angle 0, r is 100 and the line runs from (0, 50) to (200,
        // 50). With y pointing down, 90 degrees runs top to bottom.
        const double r = std::max(box.width, box.height) / 2;
        // A gradient whose two ends meet paints nothing, as on a 2D canvas.
        if (!start || !end || !std::isfinite(radians) || !(r > 0) || !std::isfinite(r))
            return std::nullopt;
        const QPointF centre(box.x + box.width / 2, box.y + box.height / 2);
        const QPointF reach(std::cos(radians) * r, std::sin(radians) * r);
        QLinearGradient paint(centre - reach, centre + reach);
        paint.setColorAt(0, *start);
        paint.setColorAt(1, *end);
        return QBrush(paint);
    }
    if (!node.fill)
        return std::nullopt;
    const auto colour = parseColour(*node.fill);
    // A fully transparent solid fill gives no brush. Gradient ends are not checked this way.
    if (!colour || colour->alpha() == 0)
        return std::nullopt;
    return QBrush(*colour);
}

FontCache& threadFontCache() {
    // Each thread gets its own cache, and each is bounded separately.
    thread_local FontCache cache;
    return cache;
}

const TextFace& FontCache::face(std::string_view family, double weight, double pixelSize) {
    // The numbers' own bytes: formatting them as text costs more than the lookup it serves.
    std::string key(family);
    // The separator byte follows the family text, and the two doubles then add a fixed 16 bytes at
    // the end. Values whose bits differ, such as 0.0 and -0.0, get separate entries.
    key += '\x1f';
    key.append(reinterpret_cast<const char*>(&weight), sizeof weight);
    key.append(reinterpret_cast<const char*>(&pixelSize), sizeof pixelSize);
    if (auto it = faces_.find(key); it != faces_.end())
        return it->second;
    if (faces_.size() >= kMaxCachedFaces)
        faces_.clear();

    QStringList families;
    QFont::StyleHint hint = QFont::AnyStyle;
    std::string_view rest = family;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view name = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Each comma-separated name is trimmed and loses one pair of matching quotes. "'Open
        // Sans', sans-serif" gives the families "Open Sans" and "sans-serif" with the SansSerif
        // hint.
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        // Skips blank entries such as the middle one in "Inter, , serif".
        if (name.empty())
            continue;
        // The first name that is a generic keyword sets the hint; names that are not keywords
        // leave the hint open for later ones.
        if (hint == QFont::AnyStyle)
            hint = genericHint(name);
        families.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    TextFace face;
    face.font.setFamilies(families);
    face.font.setStyleHint(hint);
    face.font.setWeight(static_cast<QFont::Weight>(
        std::isfinite(weight) ? std::clamp(static_cast<int>(std::lround(weight)), 1, 1000) : 400));
    // Unhinted outlines keep advances the same at every zoom.
    face.font.setHintingPreference(QFont::PreferNoHinting);
    const double rounded = std::round(pixelSize);
    // A size of 13.4 gives 13 pixels with a scale of about 1.031, 5000 gives 2048 pixels with a
    // scale of about 2.44, and 0.3 gives 1 pixel with a scale of 0.3.
    int pixels = static_cast<int>(std::clamp(rounded, 1.0, double(kMaxFacePixels)));
    face.font.setPixelSize(pixels);
    face.scale = pixelSize / pixels;
    // The metrics are measured on the whole-pixel font, so callers multiply them by scale.
    face.metrics = QFontMetricsF(face.font);
    return faces_.emplace(std::move(key), std::move(face)).first->second;
}

} // namespace quorvia
