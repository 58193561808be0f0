#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/TextsEnvironment.h"
#include "runtime/core/Singleton.h"

namespace app {

// Chooses the lobby's text set once, from the device's first preferred language, and hands
// it to every part that shows a text.
class LanguageManager : public rt::Singleton<LanguageManager> {
public:
    // The language codes that select the Russian set, in this order.
    static constexpr std::array<std::string_view, 10> RUSSIAN_CODES = {"he", "uk", "ru", "uz", "tg",
                                                                       "ab", "kk", "mo", "be", "os"};

    // Chooses the set for a language code (absent or empty: English). The environment gives
    // the store name, the developer line and the support address to the set.
    void init(const std::optional<std::string>& languageCode, TextsEnvironment environment = {});
    // The chosen set; null before init.
    std::shared_ptr<const ILanguageTexts> getTexts() const { return texts_; }

    // The code as the choice reads it: lower case, cut before the first "-".
    static std::string normaliseCode(std::string_view code);
    static bool selectsRussian(std::string_view code);

    std::string toString() const { return "[object LanguageManager]"; }

private:
    friend class rt::Singleton<LanguageManager>;
    LanguageManager();

    std::shared_ptr<const ILanguageTexts> texts_;
};

}  // namespace app
