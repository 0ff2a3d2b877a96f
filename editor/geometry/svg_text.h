// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace quorvia {

// Appends `value` as XML text, fit for element content and double-quoted attribute values
// alike: "&", "<", ">" and the double quote become entities, and what XML 1.0 cannot carry at
// all (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// UTF-16 surrogates) is left out, so that whatever a file holds the SVG still parses.
void appendXmlEscaped(std::string& out, std::string_view value);
std::string escapeXml(std::string_view value);

// Appends ` name="value"` with the value escaped as above.
void appendSvgAttribute(std::string& out, std::string_view name, std::string_view value);
// The same with a number in its shortest round-trip form.
void appendSvgAttribute(std::string& out, std::string_view name, double value);
std::string svgAttribute(std::string_view name, std::string_view value);

} // namespace quorvia
