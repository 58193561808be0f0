/*
 * Turns a tab-separated text into rows of strings that callers look up by row number and column
 * name. The first line kept names the columns and sets the field count for the rows after it. A
 * failure gives an empty optional, so no half-read table gets out. Numbers stay text until a
 * caller passes them to parseInt.
 */
#include "assets/generator/Table.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace assetgen {

// Empty fields are kept, so columns stay in place: "a\t\tb" gives "a", "", "b", and an empty line
// gives one empty field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

std::optional<int> parseInt(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // "12x" stops short of the end and a number too big for int sets ec; both give nothing.
    if (r.ec != std::errc() || r.ptr != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<Table> Table::read(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    Table t;
    std::string line;
    size_t lineNo = 0;
    bool header = false;
    size_t width = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Strip the carriage return first, so a blank line with a Windows ending is still skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = splitTabs(line);
        if (!header) {
            for (size_t i = 0; i < fields.size(); ++i) t.columns_[fields[i]] = i;
            width = fields.size();
            header = true;
            continue;
        }
        if (fields.size() != width) {
            std::fprintf(stderr, "%s:%zu: %zu fields, expected %zu\n", path.c_str(), lineNo, fields.size(), width);
            return std::nullopt;
        }
        t.rows_.push_back(std::move(fields));
    }
    if (!header) {
        std::fprintf(stderr, "%s: no header row\n", path.c_str());
        return std::nullopt;
    }
    return t;
}

const std::string& Table::get(size_t row, const std::string& column) const {
    static const std::string empty;
    const auto c = columns_.find(column);
    if (c == columns_.end() || row >= rows_.size()) return empty;
    return rows_[row][c->second];
}

}  // namespace assetgen
