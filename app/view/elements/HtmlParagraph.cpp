/*
 * Turns a small set of HTML tags into styled runs and lays them out as child display objects.
 * parse() walks the markup once, keeping the current colour, underline and bold state, and closes
 * a run at each tag. The constructor then takes the parsed lines one by one, measuring a whole
 * line before placing it, because alignment needs its full width.
 */
#include "app/view/elements/HtmlParagraph.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "app/view/elements/SimpleStaticTextField.h"
#include "runtime/display/Quad.h"

namespace app {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of an attribute in a tag's text ("font color='#0067FF'"), "" without it.
std::string attribute(const std::string& tag, const std::string& name) {
    // Names match in any case, while the value is cut from the original tag. Lowering keeps the
    // length, so positions found in one fit the other.
    const std::string low = lower(tag);
    size_t at = low.find(name + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    if (at >= tag.size()) return {};
    const char quote = tag[at];
    if (quote == '\'' || quote == '"') {
        const size_t end = tag.find(quote, at + 1);
        return end == std::string::npos ? std::string() : tag.substr(at + 1, end - at - 1);
    }
    size_t end = at;
    while (end < tag.size() && std::isspace(static_cast<unsigned char>(tag[end])) == 0) ++end;
    return tag.substr(at, end - at);
}

// The ampersand entity is decoded last, so "&amp;lt;" ends as the text "&lt;" and not as "<".
// Searching resumes after each replacement, so its result is not decoded again.
std::string entities(std::string text) {
    for (const auto& [entity, ch] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                     {"&gt;", ">"},
                                     {"&quot;", "\""},
                                     {"&#39;", "'"},
                                     {"&amp;", "&"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + ch.size()))
            text.replace(at, entity.size(), ch);
    }
    return text;
}

}  // namespace

HtmlParagraph::Paragraph HtmlParagraph::parse(const std::string& html, uint32_t colour) {
    Paragraph p;
    p.lines.emplace_back();
    // The bottom entry is the caller's colour and is never popped, so back() is valid even with
    // surplus closing font tags.
    std::vector<uint32_t> colours{colour};
    int underline = 0, bold = 0;
    std::string text;
    auto flush = [&] {
        if (text.empty()) return;
        // Entities are decoded only once the tags have been split off, so an escaped "<" stays
        // text and cannot open a tag.
        p.lines.back().push_back(Run{entities(text), colours.back(), underline > 0, bold > 0});
        text.clear();
    };
    for (size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            text.push_back(html[i++]);
            continue;
        }
        const size_t close = html.find('>', i);
        // A "<" with no ">" after it is kept as text, together with the rest of the input.
        if (close == std::string::npos) {
            text += html.substr(i);
            break;
        }
        const std::string tag = html.substr(i + 1, close - i - 1);
        i = close + 1;
        std::string name = lower(tag.substr(0, tag.find_first_of(" \t/")));
        const bool ending = !tag.empty() && tag[0] == '/';
        // The cut above stops at the leading slash and leaves an ending tag's name empty, so it is
        // taken again from behind the slash.
        if (ending) name = lower(tag.substr(1));
        // Must come before the state changes below: the text gathered so far belongs to the old
        // style.
        flush();
        if (name == "br") {
            p.lines.emplace_back();
        } else if (name == "p" && !ending) {
            const std::string align = lower(attribute(tag, "align"));
            if (align == "center" || align == "right" || align == "left") p.align = align;
        } else if (name == "font") {
            if (ending) {
                if (colours.size() > 1) colours.pop_back();
            } else {
                const std::string c = attribute(tag, "color");
                uint32_t value = colours.back();
                if (c.size() == 7 && c[0] == '#')
                    value = static_cast<uint32_t>(std::strtoul(c.c_str() + 1, nullptr, 16));
                // Pushed even when the colour is missing or malformed, repeating the current one,
                // so that the matching closing tag pops its own entry.
                colours.push_back(value);
            }
        } else if (name == "u") {
            underline += ending ? (underline > 0 ? -1 : 0) : 1;
        } else if (name == "b") {
            bold += ending ? (bold > 0 ? -1 : 0) : 1;
        }
    }
    flush();
    return p;
}

HtmlParagraph::HtmlParagraph(const std::string& html, const std::string& fontName, double size, uint32_t colour,
                             double width)
    : mParagraph(parse(html, colour)) {
    double y = 0;
    for (const auto& line : mParagraph.lines) {
        std::vector<std::shared_ptr<SimpleStaticTextField>> parts;
        // The minimum height keeps an empty line visible as a gap: at size 20 it still takes 24.
        double lineWidth = 0, lineHeight = size * 1.2;
        for (const Run& run : line) {
            auto field = std::make_shared<SimpleStaticTextField>(run.text, fontName, true, size, run.colour);
            lineWidth += field->width();
            lineHeight = std::max(lineHeight, field->height());
            parts.push_back(field);
        }
        // With width 300 and a line of 100, centre starts at 100 and right at 200. A centred line
        // wider than the width gets a negative x and overhangs both sides equally.
        double x = mParagraph.align == "center"  ? (width - lineWidth) / 2
                   : mParagraph.align == "right" ? width - lineWidth
                                                 : 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->setPosition(x, y);
            addChild(parts[i]);
            if (line[i].underline) {
                // The thickness grows with the type, 2 at size 28, but does not fall below 1.
                auto under = std::make_shared<rt::Quad>(parts[i]->width(), std::max(1.0, size / 14), line[i].colour);
                under->setPosition(x, y + parts[i]->height() - size * 0.2);
                addChild(under);
            }
            x += parts[i]->width();
        }
        y += lineHeight;
    }
}

}  // namespace app
