#pragma once
#include <string_view>

#include "app/localisation/AbstractTexts.h"

namespace app {

// The Russian text set. Count words follow the last digit of the count.
class RuTexts : public AbstractTexts {
public:
    static constexpr const char* ID = "ru";

    explicit RuTexts(TextsEnvironment environment = {});

    std::optional<std::string> replaceZantrovaButtonText(const std::optional<std::string>& name,
                                                         uint32_t lineCount) const override;
    std::string getWheelRestTryCountText(uint32_t count) const override;
    std::string getSlotParadigm(uint32_t count) const override;
    std::string getTournamentPanelPointsText(const std::string& points) const override;

    // The form for a decimal text by its last character: "1" the first, "2" to "4" the
    // second, anything else (or nothing) the third.
    static std::string countForm(std::string_view digits, const char* one, const char* few, const char* many);

protected:
    std::string creditsValues(int32_t count) const override;

private:
    std::string tryValues(uint32_t count) const;
};

}  // namespace app
