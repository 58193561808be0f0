/*
 * Builds one of two text sets from a language code cut down to its primary part, and moves the
 * environment into the set it builds. A repeated init swaps the shared pointer, while holders of
 * the earlier set keep it alive.
 */
#include "app/localisation/LanguageManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/localisation/EnTexts.h"
#include "app/localisation/RuTexts.h"

namespace app {

LanguageManager::LanguageManager() = default;

std::string LanguageManager::normaliseCode(std::string_view code) {
    // Without a "-", find gives npos and substr takes the whole code; "RU-ru" ends up as "ru".
    std::string out(code.substr(0, code.find('-')));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool LanguageManager::selectsRussian(std::string_view code) {
    const std::string normal = normaliseCode(code);
    return std::find(RUSSIAN_CODES.begin(), RUSSIAN_CODES.end(), normal) != RUSSIAN_CODES.end();
}

void LanguageManager::init(const std::optional<std::string>& languageCode, TextsEnvironment environment) {
    if (languageCode && selectsRussian(*languageCode)) {
        texts_ = std::make_shared<RuTexts>(std::move(environment));
    } else {
        texts_ = std::make_shared<EnTexts>(std::move(environment));
    }
}

}  // namespace app
