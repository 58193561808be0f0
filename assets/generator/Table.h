#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// A tab-separated table with a header row; lines starting with '#' and blank lines are skipped.
class Table {
public:
    // Reads the file; nothing (with a message on stderr) when it cannot be read, has no header,
    // or a row has a different number of fields than the header.
    static std::optional<Table> read(const std::string& path);

    size_t size() const { return rows_.size(); }
    const std::string& get(size_t row, const std::string& column) const;
    bool hasColumn(const std::string& column) const { return columns_.count(column) != 0; }

private:
    std::map<std::string, size_t> columns_;
    std::vector<std::vector<std::string>> rows_;
};

std::vector<std::string> splitTabs(const std::string& line);
// A whole number from text; nothing for anything else.
std::optional<int> parseInt(const std::string& text);

}  // namespace assetgen
