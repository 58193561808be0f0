/*
 * Gives the lobby's text interface its English wording: the constructor loads the texts, and four
 * overrides handle button names and plurals.
 */
#pragma once
#include "app/localisation/AbstractTexts.h"

namespace app {

// The English text set.
class EnTexts : public AbstractTexts {
public:
    static constexpr const char* ID = "en";

    explicit EnTexts(TextsEnvironment environment = {});

    std::optional<std::string> replaceZantrovaButtonText(const std::optional<std::string>& name,
                                                         uint32_t lineCount) const override;
    std::string getWheelRestTryCountText(uint32_t count) const override;
    std::string getTournamentPanelPointsText(const std::string& points) const override;

protected:
    // The noun alone; the number is not part of the result.
    std::string creditsValues(int32_t count) const override;
};

}  // namespace app
